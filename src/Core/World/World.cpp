/*
 * Builds the simulation from its saved records and keeps its geometry and statistics current
 * afterwards. The constructor loads the identity first, places the pet in the air, then brings in
 * the statistics and sets up the first waits. Later calls refresh the desktop, credit time spent
 * out of sight and save. They meet in pet.stats and statsDirty: creditBackgroundTime raises the
 * flag, and flushStatsNow clears it as it writes.
 */
#include "Core/World/World.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/FileUtil.h"
#include "Model/ClipboardEntry.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/Space/PetZone.h"
#include "Core/World/FileNotices.h"
#include "Core/World/Services/DiaryStore.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/Pasteboard.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/Voice.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Core/Space/DockTracker.h"
#include "Services/Trackers/WindowTracker.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"
#include "Storage/PersonalityStore.h"

TARBIK_DEFINE_LOG(lcWorld, "world")

namespace {

constexpr double minimumZoneSide = 250;
constexpr double spawnDropBelowTop = 80;
constexpr double worldSkinBodyRadius = 33;

}  // namespace

QString World::moodWord(Mood mood) {
    switch (mood) {
    case Mood::affamato: return QStringLiteral("affamato");
    case Mood::stanco: return QStringLiteral("stanco");
    case Mood::inquieto: return QStringLiteral("inquieto");
    case Mood::giocoso: return QStringLiteral("giocoso");
    case Mood::curioso: return QStringLiteral("curioso");
    case Mood::felicissimo: return QStringLiteral("felicissimo");
    case Mood::triste: return QStringLiteral("triste");
    case Mood::sereno: return QStringLiteral("sereno");
    }
    // The switch has no default, so a compiler can warn when a new mood lacks a word; this line
    // catches a value outside the enum.
    return QStringLiteral("sereno");
}

// services_ is declared first in the class, so it is filled in before pet borrows the clock from
// it.
World::World(const Rect& frame, WorldServices services, QObject* parent)
    : QObject(parent), services_(services.withDefaults()), pet(*services_.clock) {
    const double now = clock().now();

    // Initial values that read something.
    tracker = std::make_unique<WindowTracker>(*services_.desktop);
    iconTracker = std::make_unique<DesktopIconTracker>(services_.desktop, clock());
    dockTracker = std::make_unique<DockTracker>(services_.desktop, clock(), defaults());
    // Takes the pasteboard's present count as the baseline instead of 0.
    clipboard.clipboardLastChangeCount = services_.pasteboard->changeCount();
    clipboard.clipboardHistory = ClipboardHistoryStore::load();
    // Between 2 and 5 hours, in seconds.
    toys.toySpontaneousWait = random().uniform(7200, 18000);
    spontaneous.lastSpontaneousFire = now;

    // The play area: the saved zone when it is big enough to live in.
    geometry.fullBounds = frame;
    geometry.gameBounds = frame;
    const Rect zone = savedZoneRect(frame);
    // Both sides must reach the minimum: a zone of 240 x 600 is refused and the pet keeps the
    // whole frame.
    if (zone.width() >= minimumZoneSide && zone.height() >= minimumZoneSide) geometry.gameBounds = zone;

    pid = QCoreApplication::applicationPid();

    std::optional<QString> personalityError;
    // Personality comes before the diary, which is loaded or created from it.
    loadPersonality(personalityError);
    memory = MemoryStore::load();
    // Works on the memory loaded just above, so it must stay after that line.
    restoreWaitingLines();
    std::tie(evolutionConfig, evolutionPreset) = EvolutionConfig::load(defaults());
    tarbikMD = services_.diary->loadOrCreate(personality);
    ensureDefaultsSnapshot();

    pet.x = geometry.gameBounds.midX();
    // y grows upwards: with a top edge at 1000 the pet starts at 920 and falls from there.
    pet.y = geometry.gameBounds.maxY() - spawnDropBelowTop;
    pet.state = PetState::fall;

    // Runs after the spawn point is set, because a valid pin overwrites x and y. The state stays
    // fall.
    if (defaults().boolValue(QStringLiteral("space.pinned"))) restorePin();

    // The pet does not talk over its own thinking; once the world is gone nothing is vetoed.
    QPointer<World> weak(this);
    services_.voice->setSuppressPredicate([weak] { return weak && weak->pet.state == PetState::thinking; });

    services_.sysMon->sample();

    // The key is asked of the router at each call, not copied here, and a world already gone
    // yields none.
    services_.voice->setApiKeyProvider([weak]() -> std::optional<QString> {
        if (!weak) return std::nullopt;
        return weak->services_.router->speechApiKey();
    });

    // Statistics.
    if (auto saved = services_.stats->load()) {
        // The saved statistics go in before the greeting and the sync check, which would otherwise
        // find the defaults.
        pet.stats = std::move(*saved);
        handleBootGreetingsAndRituals();
        scheduleFirstPersonalitySyncIfNeeded();
    } else {
        pet.showBubble(QStringLiteral("ciao! sono ") + personality.name, 2.5, false);
        pet.stats.lastRunAt = clock().wallNow();
    }
    // Mirrors the path into the settings. Removing the key when there is no path keeps an earlier
    // pet's choice from lingering.
    if (pet.stats.ascensionPath) defaults().setString(QStringLiteral("pet.ascensionPath"), *pet.stats.ascensionPath);
    else defaults().remove(QStringLiteral("pet.ascensionPath"));

    // The lambda below borrows these two locals by reference, so it has to run before the
    // constructor returns.
    const QString name = personality.name;
    const int carrots = pet.stats.carrots;
    services_.router->updateZero([&](ModelRouter::ZeroBrainView& z) {
        z.petName = name;
        z.carrotCount = carrots;
    });

    // A broken personality file is worth a warning, after whatever the pet says first. It goes
    // straight to the queue, past the cap, and counts its time from 3 s after start.
    if (personalityError) {
        pet.bubbleQueue.push_back(SpeechBubble{
            QStringLiteral("occhio: il JSON personalità è rotto (") + *personalityError +
                QStringLiteral("). Uso i default — apri il file e correggi."),
            now + 3, 7, false});
    }

    pet.lastAnnouncedStage = pet.stats.stage();
    // Grants skins to a loaded pet that already qualifies: stage 1 in era 1 does, stage 0 in era 1
    // does not. It is saved at once because statsDirty is not raised here.
    if (!pet.stats.skinsUnlocked && (pet.lastAnnouncedStage > 0 || pet.stats.currentEra >= 2)) {
        pet.stats.skinsUnlocked = true;
        services_.stats->save(pet.stats);
    }

    scheduleNextSpontaneous();
    scheduleNextMouseChase();
    refreshStomach(true);
    // With this as the context object, Qt drops the call if the world is destroyed within the 5
    // seconds.
    QTimer::singleShot(5000, this, [this] { maybeMigrateVectorMemory(); });
    checkEraTransition(false);
}

// Defined here, where the tracker headers are included: the class header only forward-declares
// those types, and unique_ptr needs them complete to delete them.
World::~World() = default;

// decodeError is set only when the file was read but could not be decoded; the constructor turns
// it into a bubble.
void World::loadPersonality(std::optional<QString>& decodeError) {
    // No file yet: the defaults, quietly. One that cannot be read is logged and held by FileUtil.
    // One far beyond any real size is set aside unread, like every record.
    const auto bytes = FileUtil::read(PersonalityStore::url(), PersonalityStore::maxFileBytes);
    if (!bytes) return;
    try {
        const auto j = Json::parse(*bytes);
        // Throwing sends unparsable text into the same handler as a field that fails to convert.
        if (!j) throw std::runtime_error("not JSON, or nested too deep");
        personality = j->get<PersonalitySettings>();
    } catch (const std::exception& e) {
        // The user's file is left as it is, for them to mend.
        personality = PersonalitySettings();
        // Shortened because the text ends up in a speech bubble.
        decodeError = QString::fromUtf8(e.what()).left(140);
        qCWarning(lcWorld) << "World: personality.json does not decode:" << *decodeError;
    }
}

void World::tellAboutFileNotices() {
    const QStringList lines = FileNotices::lines(FileUtil::takeNotices());
    if (lines.isEmpty()) return;
    // After the greeting (two lines of 6.5 s after a long absence), and in the chat window too,
    // where it stays however busy the pet's bubble was.
    for (const QString& line : lines) {
        pet.showBubbleAfterCurrent(line, 7);
        memory.addChat(ChatMessage{clock().wallNow(), false, line, QStringLiteral("zero")}, PetMemory::chatLimit);
    }
    // One save and one notice cover all the lines. Saving first means a listener that reads the
    // stored memory finds them.
    MemoryStore::save(memory);
    ChatUpdates::shared().post();
}

void World::restorePin() {
    auto& d = defaults();
    const double r = petBodyRadius();
    const Rect& area = geometry.gameBounds;
    const auto pinX = d.optionalDouble(QStringLiteral("space.pinX"));
    const auto pinY = d.optionalDouble(QStringLiteral("space.pinY"));
    // The radius is kept clear at the sides but not in height: in an area from 0 to 1000 with
    // radius 33, x must lie in 33 to 967, while y may touch either edge.
    if (pinX && pinY && *pinX >= area.minX() + r && *pinX <= area.maxX() - r && *pinY >= area.minY() &&
        *pinY <= area.maxY()) {
        pet.x = *pinX;
        pet.y = *pinY;
        return;
    }
    // A missing or outlying position drops the whole pin, so the next start does not try it again.
    // The pet keeps its spawn point.
    d.setBool(QStringLiteral("space.pinned"), false);
    d.remove(QStringLiteral("space.pinX"));
    d.remove(QStringLiteral("space.pinY"));
}

Rect World::savedZoneRect(const Rect& frame) const {
    return PetZone::rect(PetSpaceStore::zoneCells(defaults()), frame);
}

// Worked out at each call, since a change of skin or stage alters it; a stored copy would go
// stale.
double World::petBodyRadius() const {
    return Pet::skinIsActive(clock(), defaults()) ? worldSkinBodyRadius : pet.stats.stageRadius();
}

void World::refreshWindows(const Rect& screenFrame) {
    geometry.screenFrame = screenFrame;
    // The order matters: the old rectangles are copied before refreshDesktop replaces them,
    // surfaces are built from the new ones, the pet's footing is checked against those surfaces,
    // and movement is looked for last.
    geometry.previousRects = geometry.windowRects;
    refreshDesktop(screenFrame);
    rebuildSurfaces();
    revalidatePetAnchor();
    detectMovementAndAlert();
}

// Writes even when nothing is marked as changed, so lastRunAt is brought up to date on disk too.
void World::flushStatsNow() {
    statsDirty = false;
    pet.stats.lastRunAt = clock().wallNow();
    services_.stats->save(pet.stats);
}

bool World::saveStatsIfDirty() {
    if (!statsDirty) return false;
    flushStatsNow();
    return true;
}

void World::creditBackgroundTime(double dt) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    auto& s = pet.stats;
    s.age += dt;
    // Ten minutes (600 s) add 24 hunger and take 12 happiness. Energy rises only in sleep, where
    // 600 s would give 720 and the cap holds it at 100.
    s.hunger = std::min(100.0, s.hunger + 0.04 * dt);
    if (pet.state == PetState::sleep) s.energy = std::min(100.0, s.energy + 1.2 * dt);
    s.happiness = std::max(0.0, s.happiness - 0.02 * dt);
    // These fire on the next visible frame as if the time had been stepped.
    slow.agingAccum += dt;
    slow.dnaDecayAccum += dt;
    slow.metaRegnoAccum += dt;
    slow.carrotWiltingAccum += dt;
    // Leaves the writing to the next saveStatsIfDirty.
    statsDirty = true;
}

void World::scheduleNextSpontaneous() {
    const double lo = personality.spontaneousMinIntervalSec;
    // Keeps the range at least 30 s wide even if the settings are reversed: a minimum of 300 with
    // a maximum of 200 draws from 300 to 330.
    const double hi = std::max(personality.spontaneousMaxIntervalSec, lo + 30);
    spontaneous.nextSpontaneousDelay = random().uniform(lo, hi);
    // The wait counts from this moment, so calling again restarts it.
    spontaneous.lastSpontaneousFire = clock().now();
}
