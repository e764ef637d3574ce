// The self-update and the user installation as the shell wires them: the controller's sentences
// go to the pet's bubble, a newer release is announced in the bubble and the chat and offered on
// the yes/no overlay, and the tray menu checks now, switches the daily check and installs a
// release folder for the user.

#include <QAction>
#include <QDir>
#include <QMenu>

#include "App/AppDelegate.h"
#include "App/HandlerPrompts.h"
#include "App/UserInstallOffer.h"
#include "Core/World/World.h"
#include "Model/ChatMessage.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/SingleInstance.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppVersion.h"
#include "Services/Update/UpdateController.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"


void AppDelegate::setupUpdates() {
    UpdateController& updates = UpdateController::shared();
    const QPointer<AppDelegate> self(this);
    updates.hooks.onMessage = [self](const QString& text) {
        if (self && self->world_) self->world_->pet.showBubble(text, 5.0, false);
    };
    updates.hooks.onAvailable = [self](const UpdateManifest& m) {
        if (!self || !self->world_) return;
        World& w = *self->world_;
        const QString bubble = QStringLiteral("c'è un Tarbik nuovo, la versione ") + m.version +
                               QStringLiteral("! premi «aggiorna» quando vuoi");
        w.pet.showBubble(bubble, 10.0, false);
        QString text = bubble + QStringLiteral(" (oppure da Impostazioni → Avanzate).");
        if (m.notes_it && !m.notes_it->isEmpty()) text += QStringLiteral("\n\n") + *m.notes_it;
        w.memory.addChat(ChatMessage{w.clock().wallNow(), false, text, QStringLiteral("update")}, 300);
        MemoryStore::save(w.memory);
        ChatUpdates::shared().post();
        self->updateOfferUntil_ = Clock::system().now() + 120;
    };
    updates.hooks.confirm = [self](const QString& message, const QString& informative) {
        if (!self) return false;
        HandlerAlert alert;
        alert.message = message;
        alert.informative = informative;
        alert.buttons = {QStringLiteral("Aggiorna"), QStringLiteral("Più tardi")};
        return self->prompts()->confirm(alert);
    };
    updates.hooks.alert = [self](const QString& message, const QString& informative) {
        if (!self) return;
        HandlerAlert alert;
        alert.message = message;
        alert.informative = informative;
        alert.buttons = {QStringLiteral("OK")};
        self->prompts()->run(alert);
    };
    updates.start(30);
    // A release folder started beside this pet passes on the user's "Non chiedermelo più" here.
    if (auto* single = SingleInstance::current())
        single->onDontAskInstall = [] { Defaults::shared().setBool(QStringLiteral("appMover.dontAsk"), true); };
}

void AppDelegate::checkForUpdatesNow() { UpdateController::shared().checkForUpdatesNow(); }

void AppDelegate::toggleUpdateAutoCheck(bool on) { Defaults::shared().setBool(QStringLiteral("update.autoCheck"), on); }

void AppDelegate::offerUserInstallIfNeeded() {
    Defaults& d = Defaults::shared();
    const auto dontAskAgain = [&d] { d.setBool(QStringLiteral("appMover.dontAsk"), true); };
    if (UserInstallOffer::offer(*prompts(), d.boolValue(QStringLiteral("appMover.dontAsk")), dontAskAgain) ==
        UserInstallOffer::Result::relaunch)
        quitApp();
}

void AppDelegate::installForUser() {
    if (!AppVersion::installRoot()) {
        if (world_) world_->pet.showBubble(QStringLiteral("questa è una versione di sviluppo: non la installo"), 4.0, false);
        return;
    }
    const auto here = [] { return QStringLiteral("Intanto continuo da qui."); };
    if (UserInstallOffer::install(*prompts(), here) == UserInstallOffer::Result::relaunch) quitApp();
}

void AppDelegate::installUpdatesMenu() {
    if (!appMenu_) return;
    QMenu* menu = appMenu_->addMenu(QStringLiteral("⬆️ Aggiornamenti"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        menu->addAction(QStringLiteral("Versione ") + AppVersion::display())->setEnabled(false);
        QAction* now = menu->addAction(UpdateController::shared().pending ? QStringLiteral("Installa l'aggiornamento…")
                                                                          : QStringLiteral("Controlla aggiornamenti"));
        connect(now, &QAction::triggered, this, &AppDelegate::checkForUpdatesNow);
        QAction* daily = menu->addAction(QStringLiteral("Controlla ogni giorno"));
        daily->setCheckable(true);
        daily->setChecked(Defaults::shared().optionalBool(QStringLiteral("update.autoCheck")).value_or(true));
        connect(daily, &QAction::toggled, this, &AppDelegate::toggleUpdateAutoCheck);
        const auto root = AppVersion::installRoot();
        if (root && QDir::cleanPath(*root) != QDir::cleanPath(AppMover::userInstallRoot())) {
            QAction* install = menu->addAction(QStringLiteral("Installa per questo utente…"));
            connect(install, &QAction::triggered, this, &AppDelegate::installForUser);
        }
    });
}
