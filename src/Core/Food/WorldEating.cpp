// The question "may I eat it?", the user's answer and the meal itself.

#include <cmath>

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Food/FoodReply.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Platform/Log.h"
#include "Services/Food/FoodMover.h"
#include "Storage/MemoryStore.h"

TARBIK_DEFINE_LOG(lcWorldEating, "WorldEating")

namespace {

constexpr double askingFeedDuration = 120;
constexpr double fileMealDuration = 1.6;
constexpr int foodHistoryLimit = 200;

std::optional<QString> eatingMove(QString path, FoodDestination destination) { return FoodMover::eatTo(path, destination); }

QCoro::Task<> eatFileRun(QPointer<World> world, PendingFile file, qint64 size, FoodDestination destination) {
    const std::optional<QString> error =
        co_await QtConcurrent::run(eatingMove, file.url.toLocalFile(), destination);
    if (!world) co_return;
    world->finishEatingFile(file, size, error);
}

}  // namespace

void World::enterAskingFeed(const QString& description) {
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(description, askingFeedDuration, false);
    pet.setState(PetState::askingFeed, askingFeedDuration);
}

void World::stepAskingFeed(double) {
    if (pet.stateTimer < pet.stateDuration) return;
    if (!pet.pendingFiles.empty()) pet.pendingFiles.erase(pet.pendingFiles.begin());
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(QStringLiteral("ok, lo lascio dov'è"), 1.6, false);
    pet.setState(PetState::walk, 0);
}

void World::userAnswers(bool yes) {
    if (pet.state != PetState::askingFeed || pet.pendingFiles.empty()) return;
    const PendingFile file = pet.pendingFiles.front();
    pet.pendingFiles.erase(pet.pendingFiles.begin());
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    const QString path = file.url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    const QString label = file.description.value_or(QStringLiteral("qualcosa"));

    if (!yes) {
        pet.showBubble(QStringLiteral("ok, lo lascio dov'è"), 1.8, false);
        memory.addFood(FoodEvent{clock().wallNow(), name, label, false}, foodHistoryLimit);
        MemoryStore::save(memory);
        pet.setState(PetState::walk, 0);
        return;
    }

    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : 0;
    // Moving the file can mean copying it to another disk: never on the main thread. The pet
    // waits with its mouth open; the meal counts only once the file is gone.
    pet.showBubble(QStringLiteral("gnam…"), 600, false);
    // Busy until the move ends (a frame never waits for it): no second answer, no other file.
    pet.setState(PetState::thinking, 600);
    eatFileRun(QPointer<World>(this), file, size, FoodDestinations::current(defaults()));
}

void World::finishEatingFile(const PendingFile& file, qint64 size, const std::optional<QString>& error) {
    const QString path = file.url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    const QString label = file.description.value_or(QStringLiteral("qualcosa"));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    if (error) {
        qCWarning(lcWorldEating).noquote() << QStringLiteral("FoodMover failed: ") + *error;
        pet.showBubble(QStringLiteral("non riesco a mangiarlo!"), 2, false);
        pet.setState(PetState::walk, 0);
        return;
    }
    pet.currentEatName = name;
    pet.setState(PetState::eat, fileMealDuration);
    memory.addFood(FoodEvent{clock().wallNow(), name, label, true}, foodHistoryLimit);
    MemoryStore::save(memory);
    if (!inAbbiocco()) handleFileEatenForDNA(name, file.dnaTag, file.contentSnippet);
    addDailyIntake(size);
    ++diary.interactionsSinceEvolution;
    if (diary.autoEvolveEnabled && diary.interactionsSinceEvolution >= 20) evolvePersonality(QStringLiteral("auto"));
}

void World::stepEat(double dt) {
    if (petSoundsEnabled()) {
        const double t = pet.stateTimer;
        const double crunch = std::sin(9 * t);
        // Once as the meal starts (not on each of its first frames), then the carrots' crunch.
        const bool firstFrame = t - dt <= 1e-9;
        if (firstFrame || (pet.eatingCarrot && crunch > 0.94 && crunch < 0.99)) playSystemSound(QStringLiteral("Pop"));
    }
    pet.openMouth = true;
    if (pet.stateTimer < pet.stateDuration) return;
    pet.openMouth = false;

    if (pet.eatingCarrot) {
        pet.eatingCarrot = false;
        pet.currentEatName.reset();
        pet.setState(PetState::walk, 0);
        return;
    }

    const QString name = pet.currentEatName.value_or(QStringLiteral("qualcosa"));
    pet.currentEatName.reset();
    PetStats& s = pet.stats;
    s.hunger = std::max(0.0, s.hunger - 30);
    s.happiness = std::min(100.0, s.happiness + 10);
    s.energy = std::min(100.0, s.energy + 5);
    s.xp += 1;
    s.filesEaten += 1;
    statsDirty = true;
    pet.showBubble(CannedPool::eatPhrase(FoodReply::fileNameForEatLine(name)), 2.6, false);

    const int stage = s.stage();
    if (stage > pet.lastAnnouncedStage) {
        const QString stageName = PetStats::stageName(stage);
        pet.bubbleQueue.push_back(
            SpeechBubble{QStringLiteral("sono cresciuto! ora sono ") + stageName, clock().now() + 2.6, 3.2, false});
        pet.lastAnnouncedStage = stage;
        if (!s.skinsUnlocked) {
            s.skinsUnlocked = true;
            services_.stats->save(s);
        }
        memory.addMilestone(Milestone{clock().wallNow(), QStringLiteral("cresciuto a ") + stageName}, 100);
        MemoryStore::save(memory);
    }
    if (metabolism.pendingAbbiocco) {
        metabolism.pendingAbbiocco = false;
        QPointer<World> weak(this);
        QTimer::singleShot(3200, this, [weak] {
            if (weak) weak->enterAbbiocco();
        });
    }
    pet.setState(PetState::walk, 0);
}
