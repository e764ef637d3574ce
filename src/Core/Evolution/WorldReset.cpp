// Letting the pet go: it forgets what it lived and starts again from the seed snapshot in
// defaults/, written on the first run; the user's own settings and keys stay.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "Brain/Router/ModelRouter.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Model/JsonAdapters.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/ChatUpdates.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/MemoryStore.h"
#include "Storage/Persistence.h"
#include "Storage/PersonalityStore.h"
#include "Storage/StomachStore.h"
#include "Storage/TarbikMDStore.h"

TARBIK_DEFINE_LOG(lcWorldReset, "world.reset")

namespace {

QString resetDefaultsDir() { return Paths::dataDir() + QStringLiteral("/defaults"); }

QByteArray seedPersonalityJSON() {
    const nlohmann::json j = PersonalitySettings();
    return QByteArray::fromStdString(j.dump(2));
}

QByteArray freshStatsJSON(const QDateTime& now) {
    const nlohmann::json j = PetStats(now);
    return QByteArray::fromStdString(j.dump());
}

// Deleting a missing file or folder is no failure here. A record the program could not read this
// run (a folder or something else in its place) is not the program's to delete: it stays.
void removeQuietly(const QString& path) {
    if (FileUtil::isHeld(path)) return;
    const QFileInfo info(path);
    if (info.isDir()) QDir(path).removeRecursively();
    else QFile::remove(path);
}

}  // namespace

void World::ensureDefaultsSnapshotFiles() {
    // A snapshot that lost a file (an interrupted first run, a hand edit) gets it back from the
    // seed, so a reset always has all it needs.
    const QString dir = resetDefaultsDir();
    const bool fresh = !QFile::exists(dir + QStringLiteral("/personality.json"));
    FileUtil::makePrivateDir(dir);
    if (!QFile::exists(dir + QStringLiteral("/personality.json")))
        FileUtil::writeAtomically(dir + QStringLiteral("/personality.json"), seedPersonalityJSON());
    if (!QFile::exists(dir + QStringLiteral("/tarbik.md")))
        FileUtil::writeAtomically(dir + QStringLiteral("/tarbik.md"),
                                  TarbikMDStore::generateFrom(PersonalitySettings()).toUtf8());
    if (fresh && !QFile::exists(dir + QStringLiteral("/state.json")))
        FileUtil::writeAtomically(dir + QStringLiteral("/state.json"),
                                  freshStatsJSON(QDateTime::currentDateTimeUtc()));
    if (fresh) qCInfo(lcWorldReset) << "ensureDefaultsSnapshot: created defaults/ from seed (fresh install)";
}

void World::ensureDefaultsSnapshot() { ensureDefaultsSnapshotFiles(); }

void World::resetToDefaults() {
    const QString base = Paths::dataDir();
    const QString snap = resetDefaultsDir();
    ensureDefaultsSnapshotFiles();

    for (const char* name : {"memory.json", "state.json", "clipboard-history.json"})
        removeQuietly(base + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : {"tarbik.md.backups", "diary-backups", "llm-logs", "local-logs", "zero-logs"})
        removeQuietly(base + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : {"llm-logs", "local-logs", "zero-logs"})
        FileUtil::makePrivateDir(base + QLatin1Char('/') + QLatin1String(name));
    for (const char* name : {"personality.json", "tarbik.md", "state.json", "personality.en.json"}) {
        const QString from = snap + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::exists(from)) continue;
        const QString to = base + QLatin1Char('/') + QLatin1String(name);
        if (FileUtil::isHeld(to)) continue;
        QFile::remove(to);
        // Through the door: the snapshot folder is the user's to fill, and a pipe there must not hold the reset.
        FileUtil::copy(from, to);
    }

    GeneratedPhrasingsStore::shared().wipe();
    CannedGrowthStore::shared().wipe();
    StomachStore::shared().wipe();
    services().semantic->wipe();
    defaults().remove(QStringLiteral("f4.migrated.gemini"));
    defaults().remove(QStringLiteral("f4.migrated.nomic"));

    memory = PetMemory();
    MemoryStore::save(memory);

    // Answers to requests sent before now belong to the life that was let go.
    evolution.lifeGeneration += 1;
    evolution.personalitySyncInFlight = false;
    evolution.spontaneousToken = 0;

    const QDateTime now = clock().wallNow();
    PetStats stats(now);
    if (const auto bytes = FileUtil::read(snap + QStringLiteral("/state.json"), Persistence::maxFileBytes)) {
        try {
            stats = nlohmann::json::parse(bytes->constBegin(), bytes->constEnd()).get<PetStats>();
            stats.ensureDNADimensions();
        } catch (const std::exception&) {
            stats = PetStats(now);
        }
    }
    stats.bornAt = now;
    stats.lastIntakeResetAt = now;
    stats.affinityGainResetAt = now;
    pet.stats = stats;
    services().stats->save(pet.stats);
    statsDirty = false;

    pet.carrots.clear();
    pet.juiceBubbles.clear();
    pet.diceThrows.clear();
    pet.coinThrow.reset();
    pet.thoughtNumber.reset();
    pet.pendingFiles.clear();
    pet.pendingLogSnack.clear();
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.queuedUserMessages.clear();
    pet.queuedChatDelayTold = false;

    clipboard.clipboardHistory.clear();
    ClipboardHistoryStore::save(clipboard.clipboardHistory);

    personality = PersonalitySettings();
    if (const auto bytes = FileUtil::read(base + QStringLiteral("/personality.json"), PersonalityStore::maxFileBytes)) {
        try {
            personality = nlohmann::json::parse(bytes->constBegin(), bytes->constEnd()).get<PersonalitySettings>();
        } catch (const std::exception&) {
            personality = PersonalitySettings();
        }
    }
    const auto diaryBytes = FileUtil::read(TarbikMDStore::url());
    tarbikMD = diaryBytes ? QString::fromUtf8(*diaryBytes) : TarbikMDStore::loadOrCreate(personality);

    diary.interactionsSinceEvolution = 0;
    defaults().setInt(QStringLiteral("World.diaryEvolutionsSinceSync"), 0);
    spontaneous.lastSpontaneousText.reset();

    const QString name = personality.name;
    services().router->updateZero([&](ModelRouter::ZeroBrainView& z) {
        z.petName = name;
        z.carrotCount = 0;
        z.logCount = 0;
    });
    pet.setState(PetState::walk, 0);
    services().eventLog->event(QStringLiteral("reset"), QStringLiteral("tarbik has been let go and reborn from defaults"));
    pet.showBubble(QStringLiteral("ho dimenticato tutto. ricomincio da zero. 🌱"), 5.0, true);
    if (services().voice->maySpeak()) services().voice->speakInternal(QStringLiteral("ho dimenticato tutto, ricomincio"));
    // An open chat window lets the forgotten conversation go at once.
    ChatUpdates::shared().post();
}
