// The "Comportamento" section: the look of the windows, where eaten files go, every behaviour
// switch, the pin and the zone, the permissions and the place for weather and daylight.

#include <QPointer>
#include <QScrollArea>

#include "Core/Space/PetSpaceLines.h"
#include "Core/Space/PetSpaceStore.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Services/Food/FoodMover.h"
#include "Services/RealWorld/PetLocation.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/Settings/SettingsTabs.h"
#include "UI/Windows/Settings/ZoneGridView.h"

namespace SettingsTabs {

// The grid's answer to a new zone: applied, unchanged, or refused with the reason shown on it.
ZoneGridView* makeZoneGrid(World* world) {
    // `world` is dereferenced here, before any check, so the caller must pass a live one; the tab
    // below calls this only inside its `if (w)`. The cells come from the world's own defaults, and
    // the screen bounds are those at the time of building.
    auto* grid = new ZoneGridView(PetZone::filled(PetSpaceStore::zoneCells(world->defaults())), world->geometry.fullBounds);
    // The callback is kept by the grid and may run after the world is gone. A QPointer turns null
    // then, where a plain pointer would dangle.
    QPointer<World> w(world);
    // Guarded as well, because applyZone runs between the click and the warning, and the grid is
    // checked again only after it.
    QPointer<ZoneGridView> g(grid);
    // Returns true when the choice stands and false when it does not. Every kind except tooSmall
    // counts as standing, an unchanged zone included. With the world gone it returns false without
    // a warning; when the zone is too small it first shows the width and height that applyZone
    // measured, then returns false.
    grid->onChange = [w, g](const PetZone::CellSet& cells) {
        if (!w) return false;
        const World::ZoneChange change = w->applyZone(cells, false);
        if (change.kind != World::ZoneChange::Kind::tooSmall) return true;
        if (g) g->showWarning(PetSpaceLines::zoneTooSmallUI(change.width, change.height));
        return false;
    };
    // Returned without a parent: the caller has to put it among the rows, whose owner becomes
    // makeScrollableStack.
    return grid;
}

// Builds the column in three stretches: rows that are always there, the pin and zone cards that
// need a living world, then the remaining cards, ending with weather and place. Each stretch but
// the last closes with a separator, so the middle one can be left out without merging its
// neighbours. The weather card is finished row by row, since some of its rows depend on whether a
// place is known.
QScrollArea* makeTabComportamento(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    // May be null. Every use below is behind a test of `w`, and the pointer is not kept beyond
    // this call except through the grid's QPointer.
    World* w = ctx.world.data();
    const Defaults& d = Defaults::shared();
    // The switches read as off when the world is gone, as their getters would.
    const auto on = [&](const char* key, bool fallback = true) { return w && d.boolValue(QLatin1String(key), fallback); };
    // Two states only: any destination other than the workspace is shown as the bin.
    const bool foodInWorkspace = FoodDestinations::current(d) == FoodDestination::workspace;
    // Read once for the label, the sharing switch and the forget button, so these rows agree with
    // each other.
    const std::optional<PetPlace> place = PetLocation::current(d);

    // A pop-up's current choice is matched by identifier, the second of each pair, and two of them
    // differ by one letter: "chiara" is the system look, "chiaro" the fixed light one. Swapping
    // them would show the wrong theme. The sounds switch reads its stored value directly, so it
    // keeps its state without a world, while those going through `on` show unticked.
    std::vector<QWidget*> rows{
        k.header(QStringLiteral("Tema")),
        k.popUp({{QStringLiteral("Come il sistema"), QStringLiteral("chiara")},
                 {QStringLiteral("Chiaro"), QStringLiteral("chiaro")},
                 {QStringLiteral("Scuro"), QStringLiteral("vetroScuro")}},
                DesignKit::rawValue(DesignKit::currentPalette()), "pickStatusPanelPalette:", 280),
        k.sectionHint(QStringLiteral("Vale per tutte le finestre di Tarbik: chat, impostazioni, menu. «Come il sistema» "
                                     "segue il chiaro/scuro del desktop; «Chiaro» e «Scuro» restano fissi.")),
        k.separator(),
        k.header(QStringLiteral("Cibo")),
        k.popUp({{QStringLiteral("🗑️ Sposta nel cestino (consigliato)"), QStringLiteral("trash")},
                 {QStringLiteral("📁 Sposta nel workspace tarbik"), QStringLiteral("workspace")}},
                foodInWorkspace ? QStringLiteral("workspace") : QStringLiteral("trash"), "pickFoodDestInSettings:", 280),
        k.separator(),
        k.header(QStringLiteral("Reazioni hardware")),
        k.checkbox(QStringLiteral("Reazioni hardware (sweat, exercise, drinking, collapse)"), on("HardwareReactions.enabled"),
                   "toggleHardwareReactions"),
        k.sectionHint(QStringLiteral("Disattivando, tarbik non suda né fa esercizio. Il sampling CPU/RAM e Era "
                                     "progression restano sempre attivi.")),
        k.checkbox(QStringLiteral("Suoni del tarbik"), d.boolValue(QStringLiteral("PetSounds.enabled"), true), "togglePetSounds"),
        k.separator(),
        k.header(QStringLiteral("Mangiare")),
        k.checkbox(QStringLiteral("Auto-snack quando troppi log"), on("AutoSnack.enabled"), "toggleAutoSnack"),
        k.separator(),
        k.header(QStringLiteral("Movimenti")),
        k.checkbox(QStringLiteral("Salta sulla finestra in focus"), on("WindowJumps.enabled"), "toggleWindowJumps"),
        k.checkbox(QStringLiteral("Reazioni a idleness (5/20/60min)"), on("Idleness.enabled"), "toggleIdleness"),
        k.checkbox(QStringLiteral("Lazo + nascondino + carote + relax (movimenti giocosi)"), on("PlayfulMoves.enabled"),
                   "togglePlayfulMoves"),
        k.checkbox(QStringLiteral("Carote da deep-work"), on("Carrots.enabled"), "toggleCarrots"),
        k.separator(),
    };
    // Both cards ask the world for live data, the pin state and the zone, so without one they are
    // omitted, not shown disabled.
    if (w) {
        // Appended here to stand between the movement cards and the thoughts card. In the zone
        // hint one arg() call fills both %1 marks, so a minimum side of 200 would read "200×200";
        // int() drops any fraction.
        rows.insert(rows.end(), {
            k.header(QStringLiteral("📌 Sta fermo dove lo posi")),
            k.checkbox(QStringLiteral("Tienilo inchiodato al punto in cui si trova"), w->isPinned(), "togglePetPin"),
            k.sectionHint(QStringLiteral(
                "Inchiodato non cammina, non salta, non si arrampica, niente lazo né nascondino — ma continua a "
                "respirare, sbadigliare, sedersi, dormire e sognare, a parlare, a fare pensieri spontanei e a mangiare "
                "i file che gli trascini addosso. Le carote gli spawnano a portata invece che lontano. Puoi inchiodarlo "
                "anche dalla chat («stai fermo» / «liberati»), dal menu a torta (doppio click su di lui) o tenendo Alt "
                "mentre lo lasci dopo averlo trascinato. Se lo pianti a mezz'aria cade e si pianta dove atterra. Il "
                "punto resta anche dopo un riavvio.")),
            k.separator(),
            k.header(QStringLiteral("🗺️ Usa solo una parte dello schermo")),
            makeZoneGrid(w),
            k.sectionHint(QStringLiteral(
                "Clicca le caselle per dire a Tarbik quale pezzo di schermo può usare. La zona è sempre il RETTANGOLO "
                "che contiene le caselle scelte: se ne selezioni un paio in diagonale, le caselle in mezzo si accendono "
                "in tinta tenue — quella è la zona vera. Dentro la zona il bordo basso diventa il suo pavimento (ci "
                "cammina come su un davanzale) e le finestre contano solo se la toccano. Se lo trascini fuori, ci "
                "rientra camminando. Minimo %1×%1 punti: sotto, non ci sta. Funziona anche a voce: «resta in basso a "
                "destra», «usa tutto lo schermo».")
                              .arg(int(ZoneGridGeometry::minZoneSide))),
            k.button(QStringLiteral("↺ Ridagli tutto lo schermo"), "resetPetZone"),
            k.separator(),
        });
    }
    // `w &&` must come first in the spontaneous switch, as it keeps a null world from being
    // dereferenced. The terminal switch passes false as its fallback, so with nothing stored it
    // shows unticked where its neighbours show ticked. No separator ends this list, because the
    // rows pushed below still belong to the weather card.
    rows.insert(rows.end(), {
        k.header(QStringLiteral("Pensieri spontanei")),
        k.checkbox(QStringLiteral("Comportamenti spontanei (pensa e parla da solo)"), w && w->personality.spontaneousEnabled,
                   "toggleSpontaneous"),
        k.separator(),
        k.header(QStringLiteral("Bubble")),
        k.checkbox(QStringLiteral("Kaomoji bubble durante walk"), on("Kaomoji.enabled"), "toggleKaomoji"),
        k.separator(),
        k.header(QStringLiteral("Clipboard")),
        k.checkbox(QStringLiteral("Sneak peek del clipboard"), on("ClipboardPeek.enabled"), "toggleClipboardPeek"),
        k.checkbox(QStringLiteral("Storia clipboard (max 5)"), on("ClipboardHistory.enabled"), "toggleClipboardHistory"),
        k.row({k.button(QStringLiteral("📋 Appunti recenti"), "showClipboardHistory"),
               k.button(QStringLiteral("🧹 Dimentica tutti gli appunti"), "clearClipboardHistory")}),
        k.separator(),
        k.header(QStringLiteral("Comandi terminale")),
        k.checkbox(QStringLiteral("Abilita comandi terminale via chat (rischioso!)"), on("Terminal.enabled", false),
                   "toggleTerminal"),
        k.sectionHint(QStringLiteral("Permette di lanciare comandi shell tramite 'terminal: ls -la' nella chat. Off di "
                                     "default per sicurezza.")),
        k.separator(),
        k.header(QStringLiteral("Calendario")),
        k.button(QStringLiteral("📅 Richiedi accesso calendario…"), "requestCalendarAccess"),
        k.separator(),
        k.header(QStringLiteral("Accessibilità")),
        k.button(QStringLiteral("🛡️ Stato permesso Accessibility…"), "promptAccessibility"),
        k.sectionHint(QStringLiteral("Serve per leggere le finestre e le icone del desktop e per accorgersi quando sei "
                                     "via. Su Linux si attiva col servizio di accessibilità del desktop (AT-SPI), per "
                                     "esempio in GNOME da Impostazioni → Accessibilità.")),
        k.separator(),
        k.header(QStringLiteral("🌍 Meteo e posizione")),
        k.plain(place ? QStringLiteral("Posizione: ") + place->name + QStringLiteral(" ✓")
                      : QStringLiteral("Nessuna posizione impostata")),
        k.button(QStringLiteral("📍 Usa la mia posizione"), "useMyLocationForWeather"),
        k.button(QStringLiteral("🔎 Scrivi la tua città…"), "searchCityForWeather"),
    });
    // Kept in a variable because it needs one more step before joining the rows. It is ticked only
    // with both a place and a stored yes: a stored yes without a place shows unticked, and the
    // stored value is left as it is.
    auto* share = k.checkbox(QStringLiteral("Condividi la posizione col cervello (per risposte più contestuali)"),
                             place && d.boolValue(QStringLiteral("RealWorld.location.shareWithBrain"), false),
                             "toggleShareLocationWithBrain");
    // The action has no colon, so a click flips the stored value whatever the box shows. Without a
    // place the box may show unticked over a stored yes, and disabling it keeps a click from
    // turning that yes into a no.
    share->setEnabled(place.has_value());
    rows.push_back(share);
    rows.push_back(k.sectionHint(QStringLiteral(
        "Spenta (default), il cervello sa solo che tempo fa da te, a che ora sorge e tramonta il sole e in che stagione "
        "sei — mai dove sei. Accesa, riceve anche le coordinate arrotondate a due decimali (~1 km: la zona, non la via) "
        "e il nome della città se lo conosce. Puoi accenderla e spegnerla anche dalla chat.")));
    // Present only when there is something to forget; without a place the two hints follow each
    // other directly.
    if (place) rows.push_back(k.destructiveButton(QStringLiteral("Dimentica la posizione"), "forgetWeatherLocation"));
    // Pushed with or without a place, so what the position is used for can be read before one is
    // given.
    rows.push_back(k.sectionHint(QStringLiteral(
        "La posizione serve solo a due cose: l'alba e il tramonto (calcolati sul computer, senza internet) e il meteo "
        "(da un servizio di previsioni gratuito che non chiede un account). Non viaggiano chiavi, IA o dati personali; "
        "senza posizione non parlo affatto di queste cose.")));
    rows.push_back(k.separator());
    // Ownership of every row passes on here, the optional ones included, and the markers are
    // deleted, so `share` and the grid must be set up before this call.
    return SettingsRowKit::makeScrollableStack(rows);
}

}  // namespace SettingsTabs
