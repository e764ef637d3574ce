// The "Crescita" and "Aspetto" sections: the evolution rhythm, the pet's life, its visual form and
// accessories; its realm or skin and the import of new skins.

#include <optional>

#include <QFileInfo>
#include <QScrollArea>

#include "Core/Evolution/AscensionOffer.h"
#include "Core/Evolution/EvolutionConfig.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Paths.h"
#include "UI/Skins/UserSkins.h"
#include "UI/Windows/Settings/SettingsAction.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace {

// The guide's file name without a folder. It has to match the name under which the file is
// installed, or the lookup below finds nothing and the hint falls back to the README.
const QString lookTabSkinGuideName = QStringLiteral("guida-crea-la-tua-skin.md");

// The skin guide as installed beside the program's resources, or in a development tree the one
// in the sources' docs folder.
std::optional<QString> lookTabSkinGuidePath() {
    // An empty resources folder has to stop here. Otherwise the first candidate would become
    // "/docs", a folder at the root of the file system that has nothing to do with the program.
    const QString resources = Paths::resourcesDir();
    if (resources.isEmpty()) return std::nullopt;
    // The order matters: the installed copy wins over the one in the sources when both exist.
    for (const QString& dir : {resources + QStringLiteral("/docs"), resources + QStringLiteral("/../docs")}) {
        const QFileInfo guide(dir + QLatin1Char('/') + lookTabSkinGuideName);
        // The path is shown to the user, so it is made canonical: "/a/res/../docs/x.md" becomes
        // "/a/docs/x.md" and symbolic links are resolved. canonicalFilePath() returns an empty
        // string for a missing file, which the isFile() test has ruled out by then.
        if (guide.isFile() && guide.isReadable()) return guide.canonicalFilePath();
    }
    return std::nullopt;
}

}  // namespace

namespace SettingsTabs {

// Builds the growth section from the stored evolution preset and, when there is a world, from the
// pet's own state. The world pointer is used during the build only; no click handler captures it.
QScrollArea* makeTabCrescita(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const World* w = ctx.world.data();
    // load() returns a pair, and its second part is the preset. Its raw value must be one of the
    // ids listed in the popup below, such as "mayfly" or "standard", for the right row to be
    // selected.
    const auto preset = EvolutionConfig::rawValue(EvolutionConfig::load(Defaults::shared()).second);
    std::vector<QWidget*> rows{
        k.header(QStringLiteral("Ritmo di crescita")),
        k.sectionHint(QStringLiteral("Determina quanto velocemente tarbik invecchia e accumula DNA. Cambio a runtime, "
                                     "applicazione immediata.")),
        k.popUp({{QStringLiteral("🦋 Effimera — nasce, vive e muore in 24h (×24)"), QStringLiteral("mayfly")},
                 {QStringLiteral("⚡ Veloce — 1 settimana per arrivare a Era 4 (×7)"), QStringLiteral("fast")},
                 {QStringLiteral("🌱 Standard — spec originale: 3/11/31 giorni (×1)"), QStringLiteral("standard")},
                 {QStringLiteral("🐢 Lenta — vita lunga, ~3 mesi a Era 4 (×0.33)"), QStringLiteral("slow")},
                 {QStringLiteral("♾️ Eterna — praticamente immortale (×0.083)"), QStringLiteral("eternal")}},
                preset, "pickEvolutionPresetInSettings:", 460),
        k.button(QStringLiteral("🔄 Ripristina ritmo Standard"), "resetEvolutionPresetAction"),
        k.separator(),
        k.header(QStringLiteral("Vita del tarbik")),
        k.button(QStringLiteral("🍼 Ringiovanisci tarbik (mantieni ricordi)"), "rejuvenateAction"),
    };
    // The ascension button exists only if the pet is being offered one at the moment the tab is
    // built.
    if (w && AscensionOffer::offered(w->pet))
        rows.push_back(k.button(QStringLiteral("✨ Scegli ascensione…"), "presentAscensionDialog"));
    // Without a world the hint shows 2 slots and no accessory is ticked. The number goes into the
    // hint text alone: the boxes below are neither limited nor disabled by it.
    const int slotCap = w ? w->pet.stats.accessorySlots : 2;
    const QStringList worn = w ? w->pet.stats.equippedAccessories : QStringList();
    rows.insert(rows.end(), {
        k.separator(),
        k.header(QStringLiteral("Forma visiva")),
        k.checkbox(QStringLiteral("🐰 Mostra sempre forma primaria (arancione classico)"),
                   Defaults::shared().boolValue(QStringLiteral("pet.alwaysLegacy"), false), "toggleAlwaysPrimaryForm:"),
        k.sectionHint(QStringLiteral("Disabilita il cambio visivo del regno V3. Tarbik resta arancione anche se Era ≥2. "
                                     "I marker DNA secondari restano visibili.")),
        k.separator(),
        k.header(QStringLiteral("🎁 Accessori")),
        k.sectionHint(QStringLiteral("Toggle multipli — tarbik li indossa contemporaneamente. Slot soft cap a ") +
                      QString::number(slotCap) + QLatin1Char('.')),
    });
    // Pairs of visible title and accessory id. The ids are compared with the pet's
    // equippedAccessories and sent to the handler, so they are data and must not be translated or
    // reworded along with the titles.
    static const std::pair<const char*, const char*> gadgets[] = {
        {"🦋 Ali", "wings"}, {"😇 Aureola", "halo"}, {"✨ Aura", "aura"},
        {"😀 Decoro viso", "face_extra"}, {"🐈 Coda", "tail"}, {"🎩 Cappello", "hat"}};
    // A guarded pointer, since the boxes may outlive the object that handles their clicks. It
    // turns null when that object is destroyed, and a click then does nothing.
    QPointer<QObject> target = ctx.appDel;
    // The accessory boxes are made by hand instead of through the kit, so the name of their action
    // is noted here, once for all of them.
    SettingsRowKit::noteAction("toggleGadgetFromSettings:");
    for (const auto& [title, id] : gadgets) {
        // A plain checkbox that hands the handler the accessory's identifier.
        auto* c = new QCheckBox(QString::fromUtf8(title));
        c->setObjectName(QString::fromLatin1(id));
        c->setChecked(worn.contains(QString::fromLatin1(id)));
        const QString ident = QString::fromLatin1(id);
        // clicked fires for the user's action and not for setChecked(), so ticking the worn
        // accessories above sends nothing. The id is captured by value because the loop moves on,
        // and the box itself is the context, so the connection ends with it.
        QObject::connect(c, &QCheckBox::clicked, c, [target, ident] {
            if (target) SettingsAction::send(target, "toggleGadgetFromSettings:", ident);
        });
        rows.push_back(c);
    }
    rows.push_back(k.button(QStringLiteral("🧹 Togli tutti gli accessori"), "clearGadgetsAction"));
    return SettingsRowKit::makeScrollableStack(rows);
}

// Each look is one radio row whose value carries its kind as a prefix: "realm:3" for a forced
// realm, "skin:" plus an id for a skin, and an empty value for the automatic look. The current
// choice has to be composed in the same form to match a row.
QScrollArea* makeTabAspetto(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const Defaults& d = Defaults::shared();
    QString current;
    const QString skin = d.stringValue(QStringLiteral("skin.active"));
    // An active skin wins over a forced realm when both are stored. For the realm, contains() is
    // needed because 0 is a valid realm: reading the number alone could not tell "realm 0 forced"
    // from "nothing forced", which must stay automatic.
    if (!skin.isEmpty()) current = QStringLiteral("skin:") + skin;
    else if (d.contains(QStringLiteral("pet.forcedRealm")))
        current = QStringLiteral("realm:") + QString::number(d.intValue(QStringLiteral("pet.forcedRealm"), 0));
    SettingsOptions looks{{QStringLiteral("Automatico (dal DNA)"), QString()}};
    // Both ends are included, so this adds seventeen rows, "realm:0" to "realm:16".
    for (int i = 0; i <= 16; ++i) looks.push_back({SettingsRowKit::realmDisplayName(i), QStringLiteral("realm:") + QString::number(i)});
    const QStringList imported = UserSkins::listNames();
    const QStringList skins = UserSkins::choosableSkins(imported);
    for (const QString& id : skins) {
        QString title = SettingsRowKit::skinDisplayName(id);
        // The imported mark is tested first, so a skin of the user's whose id is also a beta id is
        // shown as imported and not as beta.
        if (imported.contains(id)) title += QStringLiteral(" · importata");
        else if (SkinPackage::isBetaSkin(id)) title += QStringLiteral(" · beta");
        looks.push_back({title, QStringLiteral("skin:") + id});
    }
    QPointer<QObject> target = ctx.appDel;
    // The drop zone further down sends this action from a lambda of its own, so its name is noted
    // by hand, as with the accessory boxes.
    SettingsRowKit::noteAction("performSkinImport:");
    std::vector<QWidget*> rows{
        k.header(QStringLiteral("Aspetto del tarbik")),
        k.radioGroup(looks, current, "pickAspetto:"),
        k.sectionHint(QStringLiteral(
            "«Automatico» segue il DNA di Tarbik (il regno dominante). Forzare un regno cambia SOLO il suo aspetto — "
            "DNA, umore ed evoluzione restano intatti. Le skin a sprite (in fondo) sono disegni a pixel. Il cambio è "
            "immediato, senza riavviare. 🐉 Drago è il primo dei regni nuovi.")),
    };
    // The credit names only the cat skins this copy really carries (not the user's own).
    QStringList cats;
    // Each entry ties one credited name to the skin ids that earn it. The inner loop stops at the
    // first match, so "pink_neko" and "neko" together credit "Neko" once.
    for (const auto& [ids, name] : {std::pair{QStringList{QStringLiteral("pink_neko"), QStringLiteral("neko")}, "Neko"},
                                    std::pair{QStringList{QStringLiteral("nekarota")}, "Nekarota"},
                                    std::pair{QStringList{QStringLiteral("notturna")}, "Notturna"}}) {
        for (const QString& id : ids)
            if (skins.contains(id) && !imported.contains(id)) {
                cats << QString::fromUtf8(name);
                break;
            }
    }
    // With no cat skin there is no credit line at all. One name gets the singular sentence; with
    // more, the last is joined by "e", so three names read "Neko, Nekarota e Notturna".
    if (cats.size() == 1)
        rows.push_back(k.sectionHint(QStringLiteral("La skin gatto ") + cats.first() +
                                     QStringLiteral(" viene dai disegni del progetto originale, con i loro autori.")));
    else if (cats.size() > 1)
        rows.push_back(k.sectionHint(QStringLiteral("Le skin gatto (") + cats.mid(0, cats.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" e ") + cats.last() +
                                     QStringLiteral(") vengono dai disegni del progetto originale, con i loro autori.")));
    // When no readable guide is found, the hint points to the README section instead of showing a
    // path that does not exist.
    const auto guide = lookTabSkinGuidePath();
    auto* importHint = k.sectionHint(
        QStringLiteral("Importa una skin creata da te (o scaricata): una cartella, uno .zip o un .tarbikskin. Deve avere "
                       "almeno «camminare» e «stare fermo/a» — le altre pose che mancano vengono sostituite con garbo. "
                       "Guida completa: ") +
        (guide ? *guide : QStringLiteral("la sezione «Skins of your own» del README")) + QLatin1Char('.'));
    // The path is there to be copied.
    importHint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows.insert(rows.end(), {
        k.separator(),
        k.header(QStringLiteral("🧩 Inserisci la tua skin")),
        importHint,
        k.makeSkinImportDropZone([target](const QString& path) {
            // Forwards the dropped path to the same object that handles the other actions, and
            // does nothing if that object is already gone.
            if (target) SettingsAction::send(target, "performSkinImport:", path);
        }),
        k.row({k.button(QStringLiteral("🧩 Importa skin…"), "importSkinDialog"),
               k.button(QStringLiteral("🗑️ Rimuovi skin importata…"), "manageImportedSkinsDialog")}),
    });
    return SettingsRowKit::makeScrollableStack(rows);
}

}  // namespace SettingsTabs
