// Dice, coins and numbers asked in chat: the pick is drawn at once, the answer comes after the
// moment a throw takes to land.

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

QCoro::Task<> randomPickLand(QPointer<World> world, double delay, QString bubble, QString spoken, QString userMessage) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(int(delay * 1000));
    co_await timer;
    if (!world) co_return;
    world->pet.bubble.reset();
    world->pet.showBubble(bubble, 7.0, false);
    if (world->services().voice->enabled()) world->services().voice->speakInternal(spoken);
    world->memory.addChat(ChatMessage{world->clock().wallNow(), false, bubble, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(world->memory);
    ChatUpdates::shared().post();
    world->services().eventLog->event(QStringLiteral("random"),
                                      QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + bubble);
}

}  // namespace

void World::handleRandomAnimated(const RandomKind& kind, const QString& userMessage) {
    memory.addChat(ChatMessage{clock().wallNow(), true, userMessage, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    applyAffinityGain(0.5, QStringLiteral("gioco"));
    slow.funghiPlayAccum += 1;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    services_.chat->traceAwaitAsync(QStringLiteral("random"));

    QString bubble, spoken;
    double delay = 2.0;
    switch (kind.kind) {
    case RandomKind::Kind::dice: {
        const int n = std::max(1, kind.count);
        const int sides = std::max(2, kind.sides);
        QStringList results;
        qint64 sum = 0;
        for (int i = 0; i < n; ++i) {
            const int r = random().intIn(1, sides);
            results << QString::number(r);
            sum += r;
        }
        if (n == 1) {
            bubble = QStringLiteral("🎲 è uscito ") + results.first();
            spoken = QStringLiteral("è uscito ") + results.first();
        } else {
            bubble = QStringLiteral("🎲 ") + results.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + QString::number(sum);
            spoken = QStringLiteral("totale ") + QString::number(sum);
        }
        break;
    }
    case RandomKind::Kind::number: {
        const int value = random().intIn(kind.min, kind.max);
        bubble = QStringLiteral("🤔 ho pensato a %1 (%2–%3)").arg(value).arg(kind.min).arg(kind.max);
        spoken = QString::number(value);
        delay = 1.7;
        break;
    }
    case RandomKind::Kind::coin: {
        const QString word = random().chance(0.5) ? QStringLiteral("testa") : QStringLiteral("croce");
        bubble = QStringLiteral("🪙 ho deciso che è ") + word + QLatin1Char('!');
        spoken = QStringLiteral("ho deciso che è ") + word;
        break;
    }
    }
    randomPickLand(QPointer<World>(this), delay, bubble, spoken, userMessage);
}
