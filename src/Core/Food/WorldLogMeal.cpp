// The pet's own old logs as food: the answer to its offer, its time-out and the purge asked in chat.

#include <cmath>

#include <QFile>
#include <QFileInfo>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Random.h"
#include "Platform/Log.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

TARBIK_DEFINE_LOG(lcWorldLogMeal, "WorldLogMeal")

namespace {

constexpr int logSnackBaseThreshold = 30;

}  // namespace

double World::logBatchScale(int eaten) {
    return 1.0 / std::max(1.0, 1.5 * std::log(double(std::max(eaten, 1))));
}

std::optional<QString> World::eatLogBatch(const QStringList& paths, bool fromOffer) {
    QStringList eaten;
    for (const QString& path : paths) {
        const auto failure = FileUtil::moveToTrash(path);
        if (!failure) {
            eaten << QFileInfo(path).fileName();
            continue;
        }
        qCWarning(lcWorldLogMeal).noquote()
            << (fromOffer ? QStringLiteral("Self-snack trash failed for ") : QStringLiteral("Manual log purge: trash failed for ")) +
                   QFileInfo(path).fileName() + QStringLiteral(": ") + *failure;
    }
    const int n = int(eaten.size());
    const double scale = logBatchScale(n);
    const double effective = evolutionConfig.dnaLogWeightFactor * scale;
    services_.eventLog->event(QStringLiteral("v11-log-batch"),
                              (fromOffer ? QStringLiteral("auto ") : QString()) + QStringLiteral("N=") +
                                  QString::number(n) + QStringLiteral(" batchScale=") + QString::asprintf("%.3f", scale) +
                                  QStringLiteral(" effective=") + QString::asprintf("%.3f", effective));
    // Nothing left the folders: no meal to reward and nothing to say it ate.
    if (n == 0) return std::nullopt;

    pet.stats.filesEaten += n;
    pet.stats.logsEaten += n;
    pet.stats.happiness = std::min(100.0, pet.stats.happiness + 4);
    for (const QString& name : eaten) scoreEatenLogIntoDNA(name, effective);
    const QDateTime now = clock().wallNow();
    for (int i = 0; i < n; ++i)
        memory.addFood(FoodEvent{now, QStringLiteral("old_log.log"), QStringLiteral("log vecchio auto-purgato"), true}, 200);
    statsDirty = true;

    pet.currentEatName = QStringLiteral("log_old_x") + QString::number(n);
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    // The eat state's first frame plays the "Pop".
    pet.setState(PetState::eat, 1.6);
    QString line = random().pick(CannedPool::selfSnackEatLines);
    line.replace(QStringLiteral("{n}"), QString::number(n));
    pet.showBubble(line, 3, false);
    Voice& voice = *services_.voice;
    if (fromOffer ? voice.maySpeak() : voice.enabled()) voice.speakInternal(line);
    return line;
}

void World::userAnswersLogSnack(bool yes) {
    if (pet.state != PetState::askingSelfSnack) return;
    std::vector<QUrl> offered;
    offered.swap(pet.pendingLogSnack);
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    if (yes && !offered.empty()) {
        QStringList paths;
        for (const QUrl& url : offered) paths << url.toLocalFile();
        if (eatLogBatch(paths, true)) {
            logSnack.snackThreshold = logSnackBaseThreshold;
            return;
        }
        pet.showBubble(QStringLiteral("non riesco a buttarli nel cestino"), 2.5, false);
        pet.setState(PetState::walk, 0);
        return;
    }
    const QString line = random().pick(CannedPool::selfSnackDeclinedLines);
    pet.showBubble(line, 2, false);
    if (services_.voice->maySpeak()) services_.voice->speakInternal(line);
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::walk, 0);
    logSnack.snackThreshold += 20;
}

void World::stepAskingSelfSnack(double) {
    if (pet.stateTimer < pet.stateDuration) return;
    pet.pendingLogSnack.clear();
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.setState(PetState::walk, 0);
    logSnack.snackThreshold += 20;
}

void World::performManualLogPurge() {
    const QStringList logs = listLogsByDateAscending();
    if (logs.isEmpty()) {
        pet.showBubble(QStringLiteral("non ho log vecchi da mangiare!"), 2.5, false);
        if (services_.voice->enabled()) services_.voice->speakInternal(QStringLiteral("non ho log vecchi da mangiare"));
        return;
    }
    const qsizetype count = logs.size() == 1 ? 1 : logs.size() / 2;
    const auto line = eatLogBatch(logs.mid(0, count), false);
    if (!line) {
        pet.showBubble(QStringLiteral("non riesco a buttarli nel cestino"), 2.5, false);
        return;
    }
    memory.addChat(ChatMessage{clock().wallNow(), false, *line, std::nullopt}, 300);
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
    logSnack.snackThreshold = logSnackBaseThreshold;
}
