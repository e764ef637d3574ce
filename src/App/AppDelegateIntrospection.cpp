// The windows that look inside the pet, and the growth commands: speed presets, the ascension offered
// at the last era, rejuvenation and letting the pet go.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include "App/AppDelegate.h"
#include "Core/Pet/OwedAnswers.h"
#include "App/EvolutionHandlers.h"
#include "App/GrowthMenu.h"
#include "App/HandlerPrompts.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Core/Wrapped/TarbikWrapped.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Storage/TarbikMDStore.h"
#include "Core/Chat/WrappedReport.h"
#include "Services/Pages/PagesHost.h"
#include "UI/Windows/Introspection/BrainExplorerWindow.h"
#include "UI/Windows/Wrapped/TarbikWrappedWindow.h"
#include "UI/Windows/Wrapped/WrappedPictures.h"
#include "UI/Windows/Introspection/DNAStatsWindow.h"
#include "UI/Windows/Introspection/DiaryWindow.h"
#include "UI/Windows/Introspection/MemoryPickerWindow.h"
#include "UI/Windows/Introspection/PetStatusWindow.h"
#include "UI/Windows/Settings/SettingsWindow.h"

TARBIK_DEFINE_LOG(lcWrappedDump, "AppDelegate")

void AppDelegate::installIntrospection() {
    // Era changes are followed only if the world already exists when this runs.
    if (world_) connect(world_.get(), &World::eraChanged, this, &AppDelegate::handleEraChanged);
    // "fammi vedere il mio wrapped" in chat opens the same window as the panel.
    WrappedReport::opener() = [self = QPointer<AppDelegate>(this)] {
        // The returned value tells the chat whether the report could be shown: false without a
        // world, otherwise whether the pages host is available once the opening has been tried.
        if (!self || !self->world_) return false;
        self->openTarbikWrapped();
        return PagesHost::shared().available();
    };
    // The pages program could not start or answer: the pet says so.
    connect(&PagesHost::shared(), &PagesHost::failed, this, [this](const QString& reason) {
        if (world_) OwedAnswers::showNow(world_->pet, reason, 4.0);
    });
    // The report written to a folder without clicking through the program, then the end of the run.
    if (qEnvironmentVariableIsSet("TARBIK_WRAPPED_DUMP")) {
        const QString folder = qEnvironmentVariable("TARBIK_WRAPPED_DUMP");
        // The wait lets the event loop run for 1.2 s before the dump. The quit follows in the same
        // callback, so the files are written before the program is asked to end.
        QTimer::singleShot(1200, this, [this, folder] {
            dumpWrappedForDebug(folder);
            quitApp();
        });
    }
    // Only the menus need the application menu; the connections and the chat opener above are in
    // place without it.
    if (!appMenu_) return;
    // Both submenus go in front of this action. If it is null, Qt appends them at the end of the
    // menu instead.
    QAction* before = terminalAction_;
    auto* windows = new QMenu(QStringLiteral("Dentro tarbik"), appMenu_);
    // Takes a pointer to a member function, so each entry below needs just a title and the method
    // it triggers.
    const auto item = [this](QMenu* menu, const QString& title, void (AppDelegate::*slot)()) {
        connect(menu->addAction(title), &QAction::triggered, this, slot);
    };
    item(windows, QStringLiteral("🧬 Stats DNA"), &AppDelegate::openDNAStats);
    item(windows, QStringLiteral("🧠 Esplora cervello"), &AppDelegate::openBrainExplorer);
    item(windows, QStringLiteral("📖 Diario di Tarbik"), &AppDelegate::openDiario);
    item(windows, QStringLiteral("🔎 Ricordi (F4)"), &AppDelegate::openMemoryPicker);
    item(windows, QStringLiteral("🎁 Tarbik Wrapped"), &AppDelegate::openTarbikWrapped);

    const auto self = QPointer<AppDelegate>(this);
    // Turns a member function into a plain callback for the growth menu, guarded by a QPointer so
    // that it does nothing once the delegate is gone.
    const auto run = [self](void (AppDelegate::*slot)()) {
        return [self, slot] {
            // QPointer has no ->* operator, hence the call through data().
            if (self) (self.data()->*slot)();
        };
    };
    // The menu receives a function that fetches the pet rather than a pointer to it, so each
    // request checks again that the delegate and its world exist, and gets null if not.
    QMenu* growth = GrowthMenu::create(
        appMenu_,
        [self]() -> const Pet* { return self && self->world_ ? &self->world_->pet : nullptr; },
        {.setPreset = [self](const QString& name) { if (self) self->setEvolutionPresetAction(name); },
         .chooseAscension = run(&AppDelegate::presentAscensionDialog),
         .rejuvenate = run(&AppDelegate::rejuvenateAction),
         .showTelemetry = run(&AppDelegate::showEvolutionTelemetry),
         .letGo = run(&AppDelegate::letTarbikGo)});

    // Both are inserted before the same action, so they keep the order of the calls: the windows
    // first, then growth, then the terminal entry.
    appMenu_->insertMenu(before, windows);
    appMenu_->insertMenu(before, growth);
}

void AppDelegate::openPetStatusWindow() {
    if (world_) PetStatusWindow::show(world_.get());
}

void AppDelegate::openDNAStats() {
    if (world_) DNAStatsWindow::show(world_.get());
}

void AppDelegate::openDiario() {
    if (world_) DiaryWindow::show(world_.get());
}

void AppDelegate::openMemoryPicker() {
    if (world_) MemoryPickerWindow::show(world_.get());
}

void AppDelegate::openBrainExplorer() {
    if (world_) BrainExplorerWindow::show(world_.get());
}

// Creates the window once and shows its page again on later calls.
void AppDelegate::openTarbikWrapped() {
    if (!world_) return;
    if (!wrappedWindow_) {
        wrappedWindow_ = new TarbikWrappedWindow(PagesHost::shared(), this);
        // The window asks for its HTML through this callback, so a reload renders the pet as it is
        // at that moment. It receives an empty string if the delegate is gone.
        wrappedWindow_->reloadProvider = [self = QPointer<AppDelegate>(this)] {
            return self ? self->renderWrappedPage() : QString();
        };
    }
    wrappedWindow_->showPage();
}

void AppDelegate::handleEraChanged() {
    refreshStatusPanel();
    // The panel is refreshed at every era change, but the offer needs both an ascension that is
    // due and era 4.
    if (!world_ || !EvolutionHandlers::ascensionDue(world_->pet.stats) || world_->pet.stats.currentEra != 4) return;
    // The dialog comes two seconds after the change instead of inside the signal's handler. The
    // timer belongs to the delegate, so it is cancelled if the delegate is destroyed first.
    QTimer::singleShot(2000, this, [self = QPointer<AppDelegate>(this)] {
        if (self) self->presentAscensionDialog();
    });
}

void AppDelegate::presentAscensionDialog() {
    if (!world_) return;
    EvolutionHandlers::presentAscensionDialog(*world_, *prompts(), [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
    // Chosen, deferred or already taken: the growth tab shows the offer only while it still stands.
    SettingsWindow::reloadCurrent();
}

// Refreshing is left to the callback given to the handler, as in the reset and rejuvenation
// commands below, and not done here after the call.
void AppDelegate::setEvolutionPresetAction(const QString& storedName) {
    if (!world_) return;
    EvolutionHandlers::setEvolutionPreset(*world_, storedName, 3.0, [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
}

void AppDelegate::resetEvolutionPresetAction() {
    if (!world_) return;
    EvolutionHandlers::resetEvolutionPreset(*world_, [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
}

void AppDelegate::rejuvenateAction() {
    if (!world_) return;
    EvolutionHandlers::rejuvenate(*world_, *prompts(), [self = QPointer<AppDelegate>(this)] {
        if (self) self->refreshStatusPanel();
    });
}

void AppDelegate::letTarbikGo() {
    if (!world_) return;
    // The place of the saved Gemini key is looked up as an argument, so it is known before the
    // reset begins.
    EvolutionHandlers::letTarbikGo(*world_, *prompts(), {}, KeyPlace::ofSavedGeminiKey());
    // The reset reports its own failure; the panel shows what is there either way.
    refreshStatusPanel();
}

void AppDelegate::showEvolutionTelemetry() {
    if (world_) EvolutionHandlers::showEvolutionTelemetry(*world_);
}

// Renders the report from the current state, or gives an empty string without a world. The time is
// read once and used for both the snapshot and the page, so the two cannot disagree around
// midnight.
QString AppDelegate::renderWrappedPage() {
    if (!world_) return {};
    const QDateTime now = world_->clock().wallNow();
    const TarbikWrapped::Pictures pictures = WrappedPictures::capture(*world_, petView_ != nullptr);
    return TarbikWrapped::renderHTML(TarbikWrapped::snapshot(*world_, pictures, now), now);
}

// Applies the overrides from the environment first and only then takes the snapshot, so the
// pictures and the page show them. The overrides change the shared settings and the live pet, not
// a copy made for the report.
void AppDelegate::dumpWrappedForDebug(const QString& folder) {
    if (!world_) return;
    Defaults& defaults = Defaults::shared();
    // Unset and empty differ: an unset variable keeps the current skin, while an empty one removes
    // the setting.
    if (qEnvironmentVariableIsSet("TARBIK_WRAPPED_SKIN")) {
        const QString skin = qEnvironmentVariable("TARBIK_WRAPPED_SKIN");
        if (skin.isEmpty())
            defaults.remove(QStringLiteral("skin.active"));
        else
            defaults.setString(QStringLiteral("skin.active"), skin);
    }
    if (qEnvironmentVariableIsSet("TARBIK_WRAPPED_AFFINITY")) {
        bool ok = false;
        const double affinity = qEnvironmentVariable("TARBIK_WRAPPED_AFFINITY").toDouble(&ok);
        // Text that is not a number leaves the affinity alone, and the peak is then not read
        // either.
        if (ok) {
            world_->pet.stats.affinity = affinity;
            static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
            const QString peak = qEnvironmentVariable("TARBIK_WRAPPED_PEAK");
            bool peakOk = false;
            // The pattern admits only an optional sign and digits, so " 3 ", which toLongLong()
            // alone would accept, is refused. Without a match peakOk stays false and the stored
            // peak is kept.
            const qint64 value = whole.match(peak).hasMatch() ? peak.toLongLong(&peakOk) : 0;
            // Values beyond the range of int are clamped rather than wrapped: 5000000000 becomes
            // 2147483647. A number too large even for 64 bits fails the conversion and is ignored.
            if (peakOk) world_->pet.stats.affinityTierPeak = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
        }
    }
    const QString note = qEnvironmentVariable("TARBIK_WRAPPED_NOTE");
    if (!note.isEmpty()) {
        // The diary is replaced only when a new text comes back; an empty result keeps the current
        // one.
        if (auto diary = TarbikMDStore::addRelationshipNote(note, world_->tarbikMD, 8)) world_->tarbikMD = *diary;
    }
    // Creates missing parent folders too, and must come before the writes below.
    QDir().mkpath(folder);
    const QDateTime now = world_->clock().wallNow();
    const TarbikWrapped::Pictures pictures = WrappedPictures::capture(*world_, petView_ != nullptr);
    const WrappedSnapshot snap = TarbikWrapped::snapshot(*world_, pictures, now);
    const QDir dir(folder);
    FileUtil::writeAtomically(dir.filePath(QStringLiteral("wrapped.html")), TarbikWrapped::renderHTML(snap, now).toUtf8());
    // The snapshot carries its pictures as base64 text, so they are decoded back to PNG bytes
    // here. A missing picture becomes an empty array, which means no file.
    const QByteArray hero = snap.heroPNGBase64 ? QByteArray::fromBase64(snap.heroPNGBase64->toLatin1()) : QByteArray();
    if (!hero.isEmpty()) {
        FileUtil::writeAtomically(dir.filePath(QStringLiteral("hero.png")), hero);
        qCInfo(lcWrappedDump).noquote() << QStringLiteral("🐞 wrapped dump: hero.png = %1 bytes").arg(hero.size());
    } else {
        // A missing hero picture is only logged; the page has already been written and the dump
        // goes on.
        qCInfo(lcWrappedDump).noquote() << QStringLiteral("🐞 wrapped dump: hero.png MANCANTE (heroPNGBase64 nil)");
    }
    // Unlike the hero, an absent skin picture is passed over without a log line.
    const QByteArray skin = snap.skinPNGBase64 ? QByteArray::fromBase64(snap.skinPNGBase64->toLatin1()) : QByteArray();
    if (!skin.isEmpty()) {
        FileUtil::writeAtomically(dir.filePath(QStringLiteral("skin.png")), skin);
        qCInfo(lcWrappedDump).noquote() << QStringLiteral("🐞 wrapped dump: skin.png = %1 bytes (skin=%2)")
                                               .arg(skin.size())
                                               .arg(snap.skinName.value_or(QStringLiteral("-")));
    }
    qCInfo(lcWrappedDump).noquote() << QStringLiteral("🐞 wrapped dump COMPLETO in ") + folder;
}
