/*
 * Gives the chat intents their access to the pet's world and to the computer. Most calls are
 * handed straight on: chat, pet and toy requests go to World, location and sun questions to
 * WorldRealWorld, and machine facts to helpers that need no world. An answer that is ready goes
 * out as an intercept reply at once, while slow work goes through replyWhenReady, which runs it on
 * another thread and delivers the text later under a token. A line that nothing local can answer
 * goes back to World::askLLMChat through passOn, at most once for each context object.
 */
#include "Core/Chat/WorldIntentContext.h"

#include <limits>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLocale>
#include <QStorageInfo>

#include "Core/RealWorld/WorldRealWorld.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/Evolution/EvolutionTelemetry.h"
#include "Core/World/World.h"
#include "Core/World/WorldServices.h"
#include "Platform/DesktopSource.h"
#include "Intents/CityTimezones.h"
#include "Core/Chat/HelpPickerChat.h"
#include "Core/Chat/WrappedReport.h"
#include "Services/System/MachineFacts.h"
#include "Services/System/VolumeControl.h"
#include "Services/Utilities/AppLauncher.h"
#include "Platform/Clock.h"


// Taken from the world's clock, the one that also stamps chat lines, so an intent's idea of the
// time agrees with the chat.
QDateTime WorldIntentContext::now() const { return world_.clock().wallNow(); }

std::optional<QTimeZone> WorldIntentContext::cityTimezoneLookup(const QString& city) const {
    return CityTimezones::lookupAnywhere(city);
}

void WorldIntentContext::handleIPInfo(const QString& userMessage) { world_.handleIPInfo(userMessage); }
void WorldIntentContext::handlePingInternet(const QString& userMessage) { world_.handlePingInternet(userMessage); }
void WorldIntentContext::handleTopProcesses(const QString& userMessage) { world_.handleTopProcesses(userMessage); }
void WorldIntentContext::handleNowPlaying(const QString& userMessage) { world_.handleNowPlaying(userMessage); }
void WorldIntentContext::handleTrashSize(const QString& userMessage) { world_.handleTrashSize(userMessage); }
void WorldIntentContext::handleDownloadsCountFromIntent(const QString& userMessage) {
    world_.handleDownloadsCountFromIntent(userMessage);
}

void WorldIntentContext::popAvoidListFromIntent() {
    // The fixed text "(intent)" stands where notYet and the card openers give userMessage_, so the
    // typed words do not reach this reply.
    world_.popInterceptReply(world_.avoidListReply(), QStringLiteral("avoid-list"), QStringLiteral("(intent)"), 6.0, false);
}

void WorldIntentContext::popLetGoConfirmation() {
    world_.popInterceptReply(World::resetRequestReply(), QStringLiteral("reset-request"), QStringLiteral("(intent)"), 6.0,
                             false);
}

// False does not mean the line is still to be dealt with: by then passOn has already sent it to
// the later stages. A caller that reacts to false by calling passOn again does no harm, since
// passedOn_ turns the second call into a no-op.
bool WorldIntentContext::tryQuickAction(const QString& message, const QString& lower) {
    if (world_.tryQuickAction(message, lower)) return true;
    // Nothing local knows it after all: the later stages answer.
    passOn(message);
    return false;
}

std::optional<int> WorldIntentContext::systemVolumePercent() { return VolumeControl::systemVolumePercent(); }
std::optional<int> WorldIntentContext::setSystemVolumePercent(int percent) {
    return VolumeControl::setSystemVolumePercent(percent);
}
QString WorldIntentContext::volumePhraseIT() { return VolumeControl::volumePhraseIT(); }

IntentContext::VolumeAccess WorldIntentContext::volumeAccess() {
    // The three functions capture nothing, neither this context nor the world. They can therefore
    // be moved into the work given to replyWhenReady and called on another thread after this
    // object is gone.
    return {[] { return VolumeControl::systemVolumePercent(); },
            [](int percent) { return VolumeControl::setSystemVolumePercent(percent); },
            [] { return VolumeControl::volumePhraseIT(); }};
}

namespace {
// The parameters are taken by value because the coroutine outlives the call that starts it: a
// reference to the caller's category or token would dangle once the coroutine is suspended.
QCoro::Task<> worldIntentContextReplyLater(QPointer<World> world, QFuture<QString> work, QString category,
                                           QString token) {
    const QString text = co_await work;
    // The world may have been destroyed while the work ran. The QPointer is null then and the text
    // is dropped, so this test has to stay after the co_await and before the first use of world.
    if (!world) co_return;
    world->finishDeferredLocalAnswer(text, text, 6.0, category, text, token);
}
}  // namespace

// The work runs on a thread of Qt's pool, so it must own the values it needs and must not touch
// the World, the pet or this context. The token is obtained before the work starts and travels
// with it: if two questions of the same category overlap, each result comes back with the token of
// its own question, whichever finishes first.
void WorldIntentContext::replyWhenReady(std::function<QString()> work, const QString& category,
                                        const QString& userMessage) {
    // A hung mixer program costs its own thread, never the frame.
    const QString token = world_.beginDeferredLocalAnswer(userMessage, QStringLiteral("un attimo…"), 4.0, category);
    // The returned Task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The coroutine resumes on the thread that called it, so the world is touched there
    // and not from the pool.
    worldIntentContextReplyLater(QPointer<World>(&world_), QtConcurrent::run(std::move(work)), category, token);
}
bool WorldIntentContext::launchApp(const QString& name) {
    // Every outcome other than launched becomes false, so the caller cannot tell from the result
    // why an app did not start.
    return AppLauncher::launch(name) == AppLauncher::Outcome::launched;
}

void WorldIntentContext::popInterceptReplyPublic(const QString& reply, const QString& category,
                                                 const QString& user, bool speak) {
    world_.popInterceptReplyPublic(reply, category, user, speak);
}

void WorldIntentContext::event(const QString& tag, const QString& text) {
    world_.services().eventLog->event(tag, text);
}

// Writes only the user's side of the exchange; the answer has to come from another call. The
// change is announced after the line is added, so that whoever reacts to it finds the line there.
void WorldIntentContext::addUserChatTurn(const QString& text) {
    world_.memory.addChat(ChatMessage{world_.clock().wallNow(), true, text, std::nullopt}, PetMemory::chatLimit);
    world_.chatMemoryChanged();
}

// The first call wins: if tryQuickAction has passed a line on and the intent then calls this too,
// the second call returns at once and the line is not answered twice. The flag is set before
// askLLMChat, so a call that comes back here during the answer is stopped as well.
void WorldIntentContext::passOn(const QString& userMessage) {
    if (passedOn_) return;
    passedOn_ = true;
    // The true is bypassRegistry. If the pet is busy, askLLMChat parks the line together with this
    // flag, so it still holds when the line is taken from the queue later.
    world_.askLLMChat(userMessage, true, false, std::nullopt);
}

void WorldIntentContext::tellCurrentActivityFromIntent(const QString& userMessage) {
    world_.tellCurrentActivityFromIntent(userMessage);
}
void WorldIntentContext::tellPersonalityFromIntent(const QString& userMessage) {
    world_.tellPersonalityFromIntent(userMessage);
}
void WorldIntentContext::enableLocationSharingFromIntent(const QString& userMessage) {
    WorldRealWorld::enableLocationSharingFromIntent(world_, userMessage);
}
void WorldIntentContext::disableLocationSharingFromIntent(const QString& userMessage) {
    WorldRealWorld::disableLocationSharingFromIntent(world_, userMessage);
}
void WorldIntentContext::tellLocationKnowledgeFromIntent(const QString& userMessage) {
    WorldRealWorld::tellLocationKnowledgeFromIntent(world_, userMessage);
}
// An empty wantsSunrise is a third case beside true and false, so the optional is handed on as it
// is; giving it a default here would lose that case.
void WorldIntentContext::tellSunTimesFromIntent(const QString& userMessage, std::optional<bool> wantsSunrise) {
    WorldRealWorld::tellSunTimesFromIntent(world_, userMessage, wantsSunrise);
}
void WorldIntentContext::tellDiaryFromIntent(const QString& userMessage) { world_.tellDiaryFromIntent(userMessage); }

void WorldIntentContext::notYet() {
    world_.popInterceptReply(QStringLiteral("questo non lo so ancora fare, arriverà presto 🌱"), QStringLiteral("not-yet"),
                             userMessage_, 6.0, true);
}

// A card or window opened from the chat is the answer to the line that asked for it: the line
// stays in the chat with the pet's word about it under it, as any other answer.
void WorldIntentContext::openHelpPicker() {
    // When nothing opened, notYet is the whole answer. Without the return the line would also get
    // the reply saying that the list is open.
    if (!HelpPickerChat::open()) {
        notYet();
        return;
    }
    world_.popInterceptReply(QStringLiteral("📚 ti ho aperto la lista di cosa puoi chiedermi"), QStringLiteral("help"),
                             userMessage_, 6.0, false);
}

void WorldIntentContext::openTarbikWrapped() {
    if (!WrappedReport::open()) {
        notYet();
        return;
    }
    world_.popInterceptReply(QStringLiteral("🎁 ti apro il mio Wrapped…"), QStringLiteral("wrapped"), userMessage_, 2.5,
                             false);
}

void WorldIntentContext::pinFromIntent(const QString& userMessage) { world_.pinFromIntent(userMessage); }
void WorldIntentContext::unpinFromIntent(const QString& userMessage) { world_.unpinFromIntent(userMessage); }
void WorldIntentContext::setZoneFromIntent(const QString& userMessage) { world_.setZoneFromIntent(userMessage); }
void WorldIntentContext::mouseChaseOnFromIntent(const QString& userMessage) {
    world_.mouseChaseOnFromIntent(userMessage);
}
void WorldIntentContext::mouseChaseOffFromIntent(const QString& userMessage) {
    world_.mouseChaseOffFromIntent(userMessage);
}
void WorldIntentContext::laserOnFromIntent(const QString& userMessage) { world_.laserOnFromIntent(userMessage); }
void WorldIntentContext::laserOffFromIntent(const QString& userMessage) { world_.laserOffFromIntent(userMessage); }


QString WorldIntentContext::evolutionTelemetryReply(EvolutionTelemetryKind kind) {
    using K = EvolutionTelemetryKind;
    using E = EvolutionTelemetry::EvoTelemetryIntent;
    // There is no default case, so the compiler can warn when a new kind is added without a branch
    // here.
    switch (kind) {
    case K::full: return EvolutionTelemetry::evolutionTelemetryReply(world_, E::full);
    case K::evolutionsCount: return EvolutionTelemetry::evolutionTelemetryReply(world_, E::evolutionsCount);
    case K::diaryUpdates: return EvolutionTelemetry::evolutionTelemetryReply(world_, E::diaryUpdates);
    case K::personalitySyncs: return EvolutionTelemetry::evolutionTelemetryReply(world_, E::personalitySyncs);
    }
    // Reached only by a value outside the listed kinds, which gets the full report.
    return EvolutionTelemetry::evolutionTelemetryReply(world_, E::full);
}

// Counts the logs that World lists, whereas logsEaten comes from the pet's own stats; the two
// numbers need not agree.
int WorldIntentContext::logFileCount() { return int(World::listLogsByDateAscending().size()); }
qint64 WorldIntentContext::logsEaten() const { return world_.pet.stats.logsEaten; }
qint64 WorldIntentContext::filesEaten() const { return world_.pet.stats.filesEaten; }
qint64 WorldIntentContext::carrots() const { return world_.pet.stats.carrots; }

QString WorldIntentContext::friendlyModelName() { return MachineFacts::modelName(); }

// No sysctl is called: the name is only a key, and "hw.model" is the one text key known here.
// Other names, "hw.memsize" included, give nullopt, so a new key needs its own branch.
std::optional<QString> WorldIntentContext::sysctlString(const QString& name) {
    if (name == QLatin1String("hw.model")) return MachineFacts::modelCode();
    return std::nullopt;
}
std::optional<quint64> WorldIntentContext::sysctlUInt64(const QString& name) {
    if (name == QLatin1String("hw.memsize")) return MachineFacts::memoryBytes();
    return std::nullopt;
}

QString WorldIntentContext::cpuBrand() { return MachineFacts::cpuBrand(); }
QString WorldIntentContext::macOSVersion() { return MachineFacts::systemName(); }
QString WorldIntentContext::uptimeFormattedIT() { return MachineFacts::uptimeFormattedIT(); }

std::optional<IntentContext::StorageBytes> WorldIntentContext::storageBytes() {
    // Asks about the root path only, so a home folder on a separate partition is not counted. A
    // failed reading gives nullopt and not zeros, which would look like a full disk.
    const auto disk = MachineFacts::diskSpace(QStringLiteral("/"));
    if (!disk) return std::nullopt;
    return StorageBytes{disk->total, disk->free, disk->used};
}

QString WorldIntentContext::currentLanguageIT() { return MachineFacts::currentLanguageIT(); }
std::optional<QString> WorldIntentContext::serialNumber() { return MachineFacts::serialNumber(); }
std::optional<double> WorldIntentContext::batteryTemperatureCelsius() { return MachineFacts::batteryTemperatureCelsius(); }
int WorldIntentContext::thermalState() { return MachineFacts::thermalState(); }
QString WorldIntentContext::computerName() { return MachineFacts::computerName(); }
std::optional<IntentContext::BatteryDetails> WorldIntentContext::batteryDetails() {
    const auto d = MachineFacts::batteryDetails();
    if (!d) return std::nullopt;
    // Filled by position, so the order must follow the fields of BatteryDetails. Swapping design
    // and maximum capacity could compile and still give wrong figures.
    return BatteryDetails{d->cycleCount, d->designCapacityMAh, d->maxCapacityMAh, d->healthPercent, d->temperatureCelsius};
}
QString WorldIntentContext::batteryStatusPhraseIT() { return MachineFacts::batteryStatusPhraseIT(); }
QString WorldIntentContext::batteryTimeRemainingIT() { return MachineFacts::batteryTimeRemainingIT(); }
QString WorldIntentContext::wifiPhraseIT() { return MachineFacts::wifiPhraseIT(); }
QString WorldIntentContext::connectionTypeIT() { return MachineFacts::connectionTypeIT(); }
QString WorldIntentContext::installedLanguagesPhraseIT() { return MachineFacts::installedLanguagesPhraseIT(); }
QString WorldIntentContext::timezoneInfoPhraseIT() { return MachineFacts::timezoneInfoPhraseIT(); }

double WorldIntentContext::cpuPercent() const {
    const SystemMonitor& mon = *world_.services().sysMon;
    // Tells "not measured yet" from a true zero. Unmeasured with 0 gives NaN, measured with 0
    // gives 0, and 12 is returned as 12 in both cases. NaN compares false with every number,
    // itself included, so callers must test it with std::isnan.
    return mon.cpuMeasured || mon.cpuPercent > 0 ? mon.cpuPercent : std::numeric_limits<double>::quiet_NaN();
}
double WorldIntentContext::ramPercent() const { return world_.services().sysMon->ramPercent; }
std::optional<double> WorldIntentContext::batteryPercent() const { return world_.services().sysMon->batteryPercent; }

QString WorldIntentContext::screenInfoPhraseIT() {
    std::vector<std::pair<int, int>> sizes;
    // Without a desktop source the list stays empty and the phrase is still asked for. The casts
    // cut off fractions, so a width of 1706.67 is passed as 1706.
    if (const auto& desktop = world_.services().desktop)
        for (const auto& screen : desktop->screens())
            sizes.emplace_back(int(screen.frame.width()), int(screen.frame.height()));
    return MachineFacts::screenInfoPhraseIT(sizes);
}

QString WorldIntentContext::runningAppsPhraseIT() {
    // Stays nullopt without a desktop source, which keeps "cannot know" apart from an empty list,
    // meaning that no window was found.
    std::optional<std::vector<int>> owners;
    if (const auto& desktop = world_.services().desktop) owners = desktop->applicationWindowOwners();
    return MachineFacts::runningAppsPhraseIT(owners);
}
QString WorldIntentContext::macAgePhraseIT() { return MachineFacts::computerAgePhraseIT(); }
