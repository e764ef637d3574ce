// Dice, coins and numbers asked in chat: the pick is drawn at once, the answer comes after the
// moment a throw takes to land.

#include <algorithm>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

#include "Core/Pet/OwedAnswers.h"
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

QCoro::Task<> randomPickLand(QPointer<World> world, double delay, QString bubble, QString spoken, QString userMessage,
                             QString tag) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(int(delay * 1000));
    co_await timer;
    if (!world) co_return;
    // Stored under the line it answers, wherever that line stands by now.
    std::optional<PetMemory::TurnScope> answering;
    if (const auto id = world->takeDeferredAnswer(tag)) answering.emplace(world->memory, *id);
    OwedAnswers::showNow(world->pet, bubble, 7.0);
    if (world->services().voice->enabled()) world->services().voice->speakInternal(spoken);
    world->memory.addChat(ChatMessage{world->clock().wallNow(), false, bubble, std::nullopt}, PetMemory::chatLimit);
    MemoryStore::save(world->memory);
    ChatUpdates::shared().post();
    world->services().eventLog->event(QStringLiteral("random"),
                                      QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + bubble);
}

}  // namespace

void World::handleRandomAnimated(const RandomKind& kind, const QString& userMessage) {
    if (kind.kind == RandomKind::Kind::numberTooLarge) {
        // Nothing is thrown or thought of: the pet says why at once.
        popInterceptReply(QStringLiteral("🤔 numeri così grandi non mi stanno in testa: scegli un intervallo più piccolo"),
                          QStringLiteral("random"), userMessage, 6.0, true);
        return;
    }
    // A number thought of lands sooner than a die thrown before it: each answer finds its own line.
    const QString answerTag = keepLineForLaterAnswer(QStringLiteral("random"), userMessage);
    applyAffinityGain(0.5, QStringLiteral("gioco"));
    slow.funghiPlayAccum += 1;
    OwedAnswers::dropOwnLines(pet);
    services_.chat->traceAwaitAsync(QStringLiteral("random"));

    // The toys leave from just ahead of the pet, above it (below it on the ceiling), and land where
    // it stands.
    const double f = pet.facingRight ? 1 : -1;
    const double r = Pet::skinIsActive(clock(), defaults()) ? 33 : pet.stats.stageRadius();
    const double x0 = pet.x + f * r * 0.6;
    const double y0 = pet.orientation == Orientation::ceiling ? pet.y - 1.6 * r : pet.y + 1.6 * r;
    const double landing = pet.surface ? pet.surface->y : pet.y;
    Random& rng = random();

    QString bubble, spoken;
    double delay = 2.0;
    switch (kind.kind) {
    case RandomKind::Kind::dice: {
        const int n = std::max(1, kind.count);
        const int sides = std::max(2, kind.sides);
        QStringList results;
        std::vector<int> faces;
        qint64 sum = 0;
        for (int i = 0; i < n; ++i) {
            const int face = rng.intIn(1, sides);
            faces.push_back(face);
            results << QString::number(face);
            sum += face;
        }
        const int shown = std::clamp(n, 1, 6);
        for (int i = 0; i < shown; ++i) {
            DiceThrow d;
            d.x = x0 + 30.0 * i - 15.0 * (shown - 1);
            d.y = y0;
            d.vx = f * rng.uniform(60, 140);
            d.vy = rng.uniform(380, 520);
            d.spinSpeed = rng.uniform(12, 22) * (rng.chance(0.5) ? 1 : -1);
            d.floorY = landing;
            d.faceShown = rng.intIn(1, sides);
            d.sides = sides;
            d.finalFace = faces[size_t(i)];
            d.size = 18;
            pet.diceThrows.push_back(d);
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
        const int lo = std::min(kind.min, kind.max), hi = std::max(kind.min, kind.max);
        const int value = rng.intIn(lo, hi);
        ThoughtNumber t;
        t.startTime = clock().now();
        t.low = lo;
        t.high = hi;
        t.current = rng.intIn(lo, hi);
        t.finalValue = value;
        pet.thoughtNumber = t;
        bubble = QStringLiteral("🤔 ho pensato a %1 (%2–%3)").arg(value).arg(kind.min).arg(kind.max);
        spoken = QString::number(value);
        delay = 1.7;
        break;
    }
    case RandomKind::Kind::coin: {
        const bool heads = rng.chance(0.5);
        CoinThrow c;
        c.x = x0;
        c.y = y0;
        c.vx = f * rng.uniform(40, 90);
        c.vy = rng.uniform(480, 600);
        c.spinSpeed = rng.uniform(18, 26);
        c.floorY = landing;
        c.isHeads = heads;
        c.size = 16;
        pet.coinThrow = c;
        const QString word = heads ? QStringLiteral("testa") : QStringLiteral("croce");
        bubble = QStringLiteral("🪙 ho deciso che è ") + word + QLatin1Char('!');
        spoken = QStringLiteral("ho deciso che è ") + word;
        break;
    }
    case RandomKind::Kind::numberTooLarge: return;  // answered above
    }
    randomPickLand(QPointer<World>(this), delay, bubble, spoken, userMessage, answerTag);
}
