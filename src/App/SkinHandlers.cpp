#include "App/SkinHandlers.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Wrapped/TarbikWrapped.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "App/HandlerPrompts.h"
#include "Core/Evolution/DNAScorer.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "UI/Skins/SpriteSkin.h"

TARBIK_DEFINE_LOG(lcSkinHandlers, "SkinHandlers")

namespace {
const QString shSkinActiveKey = QStringLiteral("skin.active");
const QString shForcedRealmKey = QStringLiteral("pet.forcedRealm");
const QString shAlwaysLegacyKey = QStringLiteral("pet.alwaysLegacy");

QString shTooLargeLine(const QString& id, const QString& outcome) {
    return QStringLiteral("«") + SkinHandlers::skinDisplayName(id) +
           QStringLiteral("» è troppo grande per me: i suoi frame superano i %1 milioni di pixel, ")
               .arg(SpriteSkin::pixelBudget / 1'000'000) +
           outcome;
}

QString shCapitalised(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}
}  // namespace

SkinHandlers::SkinHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks)
    : world_(world), prompts_(std::move(prompts)), hooks_(std::move(hooks)), guard_(std::make_unique<QObject>()) {
    // The thread pool is waited for when the program ends: a running import must let go first.
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, guard_.get(), [cancel = cancel_] { cancel->store(true); });
}

SkinHandlers::~SkinHandlers() {
    cancel_->store(true);
    guard_.reset();
}

void SkinHandlers::say(const QString& text, double seconds) const { OwedAnswers::showNow(world_.pet, text, seconds); }

void SkinHandlers::refresh() const {
    if (hooks_.refreshPanel) hooks_.refreshPanel();
}

QString SkinHandlers::skinDisplayName(const QString& id) { return TarbikWrapped::skinDisplayName(id); }

QString SkinHandlers::realmDisplayName(int index) { return TarbikWrapped::realmDisplayName(index); }

QString SkinHandlers::gadgetLabel(const QString& id) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("wings"), QStringLiteral("🦋 ali")},          {QStringLiteral("halo"), QStringLiteral("😇 aureola")},
        {QStringLiteral("aura"), QStringLiteral("✨ aura")},          {QStringLiteral("face_extra"), QStringLiteral("😀 decoro viso")},
        {QStringLiteral("tail"), QStringLiteral("🐈 coda")},          {QStringLiteral("hat"), QStringLiteral("🎩 cappello")},
    };
    return labels.value(id, id);
}

bool SkinHandlers::wearable(const QString& id) {
    if (SpriteSkin::fitsPixelBudget(id)) return true;
    qCInfo(lcSkinHandlers).noquote() << "SkinHandlers: skin troppo grande, non la indosso:" << id;
    say(shTooLargeLine(id, QStringLiteral("resto come sono 🧩")), 4.0);
    // A radio button or a list that showed the choice goes back to the look worn.
    if (hooks_.reloadSettings) hooks_.reloadSettings();
    refresh();
    return false;
}

std::optional<QString> SkinHandlers::takeOffOversizedSkin(Defaults& d) {
    const QString worn = d.stringValue(shSkinActiveKey);
    if (worn.isEmpty() || SpriteSkin::fitsPixelBudget(worn)) return std::nullopt;
    qCInfo(lcSkinHandlers).noquote() << "SkinHandlers: la skin indossata è troppo grande, torno all'aspetto dal DNA:" << worn;
    d.remove(shSkinActiveKey);
    return shTooLargeLine(worn, QStringLiteral("così torno al mio aspetto di sempre 🧩"));
}

void SkinHandlers::pickAspetto(const QString& identifier) {
    Defaults& d = world_.defaults();
    QString name;
    if (identifier.isEmpty()) {
        d.remove(shForcedRealmKey);
        d.remove(shSkinActiveKey);
        name = QStringLiteral("me stesso (dal DNA)");
    } else if (identifier.startsWith(QLatin1String("realm:"))) {
        const int index = identifier.mid(6).toInt();  // 0 when empty or not a number
        d.setInt(shForcedRealmKey, index);
        d.remove(shSkinActiveKey);
        name = realmDisplayName(index);
    } else if (identifier.startsWith(QLatin1String("skin:"))) {
        const QString id = identifier.mid(5);
        if (!wearable(id)) return;
        d.setString(shSkinActiveKey, id);
        d.remove(shForcedRealmKey);
        name = skinDisplayName(id);
    } else {
        return;
    }
    if (hooks_.redrawPet) hooks_.redrawPet();
    say(QStringLiteral("ora sono ") + name + QStringLiteral(" ✨"), 2.2);
    refresh();
}

void SkinHandlers::pickSkinInSettings(const QString& identifier) {
    Defaults& d = world_.defaults();
    if (!identifier.isEmpty() && !wearable(identifier)) return;
    if (identifier.isEmpty()) d.remove(shSkinActiveKey);
    else d.setString(shSkinActiveKey, identifier);
    if (hooks_.redrawPet) hooks_.redrawPet();
    say(QStringLiteral("ora sono ") +
            (identifier.isEmpty() ? QStringLiteral("il mio aspetto classico") : skinDisplayName(identifier)) +
            QStringLiteral(" ✨"),
        2.2);
    refresh();
}

void SkinHandlers::toggleAlwaysPrimaryForm(bool on) {
    world_.defaults().setBool(shAlwaysLegacyKey, on);
    if (hooks_.redrawPet) hooks_.redrawPet();
    say(on ? QStringLiteral("forma primaria sempre attiva 🐰") : QStringLiteral("forme regno V3 attive ✨"), 2.5);
    refresh();
}

void SkinHandlers::saveAccessories(const QStringList& list) {
    world_.pet.stats.equippedAccessories = list;
    world_.flushStatsNow();
    refresh();
}

void SkinHandlers::toggleGadgetFromSettings(const QString& id) {
    if (id.isEmpty()) return;
    QStringList list = world_.pet.stats.equippedAccessories;
    if (list.contains(id)) list.removeAll(id);
    else list.append(id);
    saveAccessories(list);
}

void SkinHandlers::toggleGadget(const QVariant& represented) {
    if (represented.typeId() != QMetaType::QString) return;
    const QString id = represented.toString();
    QStringList list = world_.pet.stats.equippedAccessories;
    const QString label = gadgetLabel(id);
    if (list.contains(id)) {
        list.removeAll(id);
        say(label + QStringLiteral(" tolto"), 1.8);
    } else {
        const int slotCount = world_.pet.stats.accessorySlots;
        const bool fits = list.size() < slotCount;
        list.append(id);
        if (fits)
            say(label + QStringLiteral(" addosso"), 1.8);
        else
            say(label + QStringLiteral(" addosso (slot pieni: %1/%2)").arg(list.size()).arg(slotCount), 2.2);
    }
    saveAccessories(list);
}

void SkinHandlers::clearGadgetsAction() {
    saveAccessories({});
    say(QStringLiteral("accessori rimossi 🧹"), 2.0);
}

void SkinHandlers::importSkinDialog() {
    if (!hooks_.choosePackage) return;
    const auto path = hooks_.choosePackage(QStringLiteral("Importa una skin"),
                                           QStringLiteral("Scegli una cartella-skin, un file .zip o .tarbikskin."),
                                           QStringLiteral("Importa"));
    if (path && !path->isEmpty()) performSkinImport(*path);
}

QStringList SkinHandlers::importReportLines(const UserSkins::ImportReport& report) {
    QStringList lines;
    if (report.installedSkinName)
        lines << QStringLiteral("✅ Skin «") + skinDisplayName(*report.installedSkinName) +
                     QStringLiteral("» importata e già selezionabile.");
    if (report.cameoInstalled) lines << QStringLiteral("✅ Asset cameo installato.");
    if (!report.fallbackWarnings.isEmpty()) {
        lines << QString() << QStringLiteral("Azioni mancanti (degradano con garbo, mostrano 'idle'):");
        for (const QString& w : report.fallbackWarnings.mid(0, 6)) lines << QStringLiteral("· ") + w;
        if (report.fallbackWarnings.size() > 6)
            lines << QStringLiteral("· …e altre %1.").arg(report.fallbackWarnings.size() - 6);
    }
    if (!report.frameWarnings.isEmpty()) {
        lines << QString() << QStringLiteral("Alcuni frame erano illeggibili e sono stati scartati:");
        for (const QString& w : report.frameWarnings.mid(0, 4)) lines << QStringLiteral("· ") + w;
    }
    return lines;
}

void SkinHandlers::importRefused(const QString& why) {
    HandlerAlert alert;
    alert.message = QStringLiteral("Import annullato");
    alert.informative = why;
    alert.buttons = {QStringLiteral("OK")};
    prompts_->run(alert);
}

void SkinHandlers::performSkinImport(const QString& path) {
    if (importing_) {
        importRefused(QStringLiteral("sto già importando un'altra skin: aspetta che finisca, poi riprova 🧩"));
        return;
    }
    importing_ = true;
    say(QStringLiteral("sto importando la skin, un attimo… 🧩"), 2.0);
    UserSkins::ImportOptions options;
    options.cancel = cancel_.get();
    options.dropCaches = false;  // the caches belong to this thread
    auto* watcher = new QFutureWatcher<UserSkins::ImportResult>(guard_.get());
    QObject::connect(watcher, &QFutureWatcherBase::finished, guard_.get(), [this, watcher] {
        const UserSkins::ImportResult result = watcher->result();
        watcher->deleteLater();
        importing_ = false;
        finishSkinImport(result);
    });
    // The worker keeps the flag alive even when the handlers are gone before it ends.
    watcher->setFuture(QtConcurrent::run([path, options, cancel = cancel_] { return UserSkins::importPackage(path, options); }));
}

void SkinHandlers::finishSkinImport(const UserSkins::ImportResult& result) {
    if (const auto* error = std::get_if<UserSkins::ImportError>(&result)) {
        qCInfo(lcSkinHandlers).noquote() << "SkinHandlers: import annullato:" << error->description();
        importRefused(error->description());
        return;
    }
    const auto& report = std::get<UserSkins::ImportReport>(result);
    if (report.installedSkinName) SkinPackage::invalidateCache(*report.installedSkinName);
    const QStringList lines = importReportLines(report);
    HandlerAlert alert;
    alert.message = QStringLiteral("🧩 Import riuscito");
    alert.informative = lines.isEmpty() ? QStringLiteral("Fatto.") : lines.join(QLatin1Char('\n'));
    alert.buttons = {QStringLiteral("OK")};
    prompts_->run(alert);
    if (hooks_.reloadSettings) hooks_.reloadSettings();
    refresh();
    if (report.installedSkinName)
        say(QStringLiteral("una nuova skin, «") + skinDisplayName(*report.installedSkinName) + QStringLiteral("» 🧩"), 2.4);
}

void SkinHandlers::manageImportedSkinsDialog() {
    const QStringList names = UserSkins::listNames();
    if (names.isEmpty()) {
        HandlerAlert alert;
        alert.message = QStringLiteral("Nessuna skin importata");
        alert.informative = QStringLiteral("Non hai ancora importato nessuna skin utente da rimuovere.");
        alert.buttons = {QStringLiteral("OK")};
        prompts_->run(alert);
        return;
    }
    if (!hooks_.chooseFromList) return;
    HandlerAlert alert;
    alert.message = QStringLiteral("🗑️ Rimuovi skin importata");
    alert.informative = QStringLiteral("Va nel Cestino, non viene cancellata subito.");
    alert.buttons = {QStringLiteral("Rimuovi"), QStringLiteral("Annulla")};
    QStringList titles;
    for (const QString& n : names) titles << skinDisplayName(n);
    const auto row = hooks_.chooseFromList(alert, titles);
    if (!row || *row < 0 || *row >= names.size()) return;
    const QString name = names.at(*row);
    const bool worn = world_.defaults().optionalString(shSkinActiveKey) == name;
    if (!UserSkins::remove(name)) return;
    if (worn) world_.defaults().remove(shSkinActiveKey);
    if (hooks_.reloadSettings) hooks_.reloadSettings();
    refresh();
    if (hooks_.redrawPet) hooks_.redrawPet();
}
