#include "App/PlaceHandlers.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "App/HandlerPrompts.h"
#include "App/PetActionMenu.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/RealWorld/OpenMeteo.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/RealWorld/PlaceCommands.h"
#include "Services/RealWorld/ZoneGuess.h"
#include "Services/Trackers/DesktopIconTracker.h"

namespace {
QString quotedQuery(const QString& q) { return QStringLiteral("\"") + q + QStringLiteral("\""); }
QString searchingLine(const QString& q) { return QStringLiteral("🔎 cerco ") + quotedQuery(q) + QStringLiteral("…"); }
const QString kLocatingLine = QStringLiteral("📍 cerco dove sei…");
const QString kAskingCalendarLine = QStringLiteral("📆 chiedo accesso al calendario…");

// The outcome takes the place of its waiting line at once, wherever that line still is (on show,
// queued, or kept while the pet hides), and of any line of the pet's own on show; an answer on
// show, such as an earlier search's outcome, keeps its time and the outcome follows it.
void replaceWaiting(Pet& pet, const QString& waiting) {
    std::erase_if(pet.bubbleQueue, [&waiting](const SpeechBubble& b) { return b.text == waiting; });
    if (pet.bubble && (pet.bubble->text == waiting || !OwedAnswers::owed(*pet.bubble))) pet.bubble.reset();
}
}  // namespace

PlaceHandlers::PlaceHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, std::function<void()> refreshPanel,
                             std::function<void()> reloadSettings)
    : world_(world), prompts_(std::move(prompts)), refreshPanel_(std::move(refreshPanel)),
      reloadSettings_(std::move(reloadSettings)) {}

// What the user just asked for is confirmed at once, not behind older lines.
void PlaceHandlers::say(const QString& text, double seconds) const { OwedAnswers::showNow(world_.pet, text, seconds); }
void PlaceHandlers::sayWaiting(const QString& text) const { OwedAnswers::showWaitingNow(world_.pet, text, 6.0); }
void PlaceHandlers::reload() const {
    if (reloadSettings_) reloadSettings_();
}

QString PlaceHandlers::weatherServiceDomain() {
    const QString host = QUrl(OpenMeteoClient::configuredGeocodingBase()).host();
    // The public service's geocoding host names the service by its site.
    if (host.endsWith(QStringLiteral("open-meteo.com"))) return QStringLiteral("open-meteo.com");
    return host.isEmpty() ? QStringLiteral("open-meteo.com") : host;
}

QCoro::Task<void> PlaceHandlers::requestCalendarAccess() {
    CalendarService& calendar = CalendarService::shared();
    using A = CalendarService::Authorization;
    switch (calendar.authorizationStatus()) {
    case A::restricted:
    case A::denied: {
        // The calendar is a folder here: what blocks it is the folder's permissions, so the pet
        // shows where it is rather than a settings page that does not exist.
        const QString parent = QFileInfo(calendar.root()).absolutePath();
        if (openFolder && openFolder(parent))
            say(QStringLiteral("non riesco a leggere la cartella del calendario: ti ho aperto dove si trova, "
                               "controlla i permessi"),
                5.0);
        else
            say(QStringLiteral("non riesco a leggere la cartella del calendario: controlla i permessi di ") +
                    QDir::toNativeSeparators(calendar.root()),
                6.0);
        co_return;
    }
    case A::writeOnly:
        say(QStringLiteral("posso solo scrivere nella cartella del calendario: dammi anche il permesso di lettura"), 4.0);
        co_return;
    case A::fullAccess:
        say(QStringLiteral("📆 ho già accesso al calendario! Chiedimi 'eventi oggi'"), 3.5);
        co_return;
    case A::notDetermined: break;
    }
    sayWaiting(kAskingCalendarLine);
    auto task = askCalendarAccess(QPointer<World>(&world_), refreshPanel_);
    co_await task;
}

QCoro::Task<void> PlaceHandlers::askCalendarAccess(QPointer<World> world, std::function<void()> refreshPanel) {
    const bool granted = co_await CalendarService::shared().requestAccess();
    if (!world) co_return;
    if (refreshPanel) refreshPanel();
    replaceWaiting(world->pet, kAskingCalendarLine);
    world->pet.showBubble(granted ? QStringLiteral("📆 fatto, ora posso leggere i tuoi eventi!")
                                  : QStringLiteral("🚫 niente accesso: controlla i permessi della cartella del calendario"),
                          3.5, false);
}

void PlaceHandlers::useMyLocationForWeather() {
    sayWaiting(kLocatingLine);
    auto* requester = new LocationRequester(&world_);
    requester->request(kLocationTimeoutMs, [world = QPointer<World>(&world_), reload = reloadSettings_](
                                               LocationRequester::Result result) {
        if (!world) return;
        // The answer takes the place of "cerco dove sei…" at once.
        replaceWaiting(world->pet, kLocatingLine);
        if (const auto* place = std::get_if<PetPlace>(&result)) {
            applyWeatherLocation(*world, *place,
                                 QStringLiteral("📍 ti ho trovato (%1, %2): userò questa posizione per meteo e sole.")
                                     .arg(place->latitude, 0, 'f', 2)
                                     .arg(place->longitude, 0, 'f', 2),
                                 reload);
            return;
        }
        onLocationFailed(*world, std::get<LocationRequestError>(result), reload);
    });
}

void PlaceHandlers::onLocationFailed(World& world, const LocationRequestError& error,
                                     const std::function<void()>& reloadSettings) {
    // A place the user gave stays: a failed request never replaces it with a guess.
    if (const auto saved = PetLocation::current(world.defaults())) {
        world.pet.showBubble(error.friendlyMessage() + QStringLiteral(" Per ora tengo ") + saved->name +
                                 QStringLiteral("."),
                             6.0, false);
        return;
    }
    if (const auto guess = ZoneGuess::systemGuess()) {
        const QString why = error.kind == LocationRequestError::Kind::serviceMissing
                                ? QStringLiteral("📍 su questo computer non c'è il servizio di localizzazione (GeoClue): ")
                                : QStringLiteral("📍 non riesco a rilevare la posizione: ");
        applyWeatherLocation(world, *guess,
                             why + QStringLiteral("tiro a indovinare dal fuso orario, ") +
                                 guess->name.left(guess->name.size() - ZoneGuess::guessSuffix().size()) +
                                 QStringLiteral(". È solo una stima: scrivi la tua città per essere preciso."),
                             reloadSettings);
        return;
    }
    world.pet.showBubble(error.friendlyMessage(), 6.0, false);
}

QCoro::Task<void> PlaceHandlers::searchCityForWeather() {
    const auto saved = PetLocation::current(world_.defaults());
    HandlerAlert alert;
    alert.message = QStringLiteral("La tua città");
    alert.informative = QStringLiteral("Scrivi il nome della tua città: serve solo a calcolare alba e tramonto e a "
                                       "leggere il meteo.\nLa cerco su ") +
                        weatherServiceDomain() +
                        QStringLiteral(" — gratis, senza account e senza dare via nessun dato tuo.");
    alert.buttons = {QStringLiteral("Cerca"), QStringLiteral("Annulla")};
    alert.field = saved ? saved->name : QString();
    alert.placeholder = QStringLiteral("Es. Giacarta");
    alert.fieldWidth = 320;
    const HandlerAnswer answer = prompts_->run(alert);
    if (answer.button != 0) co_return;
    const QString query = answer.field.trimmed();
    if (query.isEmpty()) co_return;
    sayWaiting(searchingLine(query));
    auto task = lookUpCity(QPointer<World>(&world_), query, reloadSettings_);
    co_await task;
}

QCoro::Task<void> PlaceHandlers::lookUpCity(QPointer<World> world, QString query, std::function<void()> reloadSettings) {
    OpenMeteoClient client;
    const CitySearchResult result = co_await client.searchCity(query);
    if (!world) co_return;
    replaceWaiting(world->pet, searchingLine(query));
    if (result.place) {
        applyWeatherLocation(*world, *result.place,
                             QStringLiteral("📍 ok: ") + result.place->name +
                                 QStringLiteral(". Da qui in poi so che ore fa il sole."),
                             reloadSettings);
        co_return;
    }
    // The saved place stays either way; only a service that answered "no such city" is the
    // user's spelling.
    world->pet.showBubble(citySearchFailureLine(query, result.error), 7.0, false);
}

QString PlaceHandlers::citySearchFailureLine(const QString& query, const std::optional<OpenMeteoError>& error) {
    if (!error)
        return QStringLiteral("🚫 non ho trovato ") + quotedQuery(query) +
               QStringLiteral(". Controlla come l'hai scritta, o riprova col nome in italiano o in inglese.");
    if (error->kind == OpenMeteoError::Kind::transport)
        return QStringLiteral("📡 non riesco a raggiungere ") + weatherServiceDomain() +
               QStringLiteral(" per cercare ") + quotedQuery(query) +
               QStringLiteral(": sembra che manchi la rete. Riprova quando sei di nuovo online.");
    return QStringLiteral("⚠️ ") + weatherServiceDomain() + QStringLiteral(" non ha risposto bene alla ricerca di ") +
           quotedQuery(query) + QStringLiteral(": riprova tra un po'.");
}

void PlaceHandlers::applyWeatherLocation(World& world, const PetPlace& place, const QString& confirmation,
                                         const std::function<void()>& reloadSettings) {
    PlaceCommands::savePlace(place, world.defaults());
    if (reloadSettings) reloadSettings();
    world.pet.showBubble(confirmation, 5.0, false);
}

void PlaceHandlers::forgetWeatherLocation() {
    PlaceCommands::forgetPlace(world_.defaults());
    reload();
    say(QStringLiteral("🗑️ posizione dimenticata. Torno a non sapere che tempo fa."), 4.0);
}

void PlaceHandlers::toggleShareLocationWithBrain() {
    Defaults& d = world_.defaults();
    if (!PetLocation::current(d)) {
        reload();
        say(QStringLiteral("📍 prima dammi una posizione, poi decidiamo con chi condividerla."), 4.0);
        return;
    }
    const bool wasOn = d.boolValue(QString::fromLatin1(PetLocation::shareWithBrainKey), false);
    PlaceCommands::setShareWithBrain(d, !wasOn);
    reload();
    const bool nowOn = PetLocation::shareWithBrain(d);
    say(nowOn ? QStringLiteral("📍 ok, il cervello saprà anche dove sei — coordinate arrotondate, la zona non la via.")
              : QStringLiteral("📍 spento: il cervello torna a sapere solo che tempo fa e quando tramonta il sole."),
        4.5);
}

void PlaceHandlers::promptAccessibility() {
    bool trusted = false;
    if (world_.iconTracker) trusted = world_.iconTracker->recheckAccessibility();
    if (refreshPanel_) refreshPanel_();
    if (trusted)
        say(QStringLiteral("permesso ok! ora vedo le icone"), 2.5);
    else
        say(QStringLiteral("accendi l'accessibilità del desktop (in GNOME: Impostazioni → Accessibilità) e riprova"), 4.0);
}
