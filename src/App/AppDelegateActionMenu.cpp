// The pie menu's opener and the small commands it shares with the tray: feeding files, pinning,
// the status line and bringing the pet back to the top.

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include "App/AppDelegate.h"
#include "App/PetActionMenu.h"
#include "App/StatusLine.h"
#include "Core/Pet/Pet.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "Platform/Log.h"
#include "UI/Windows/ActionMenu/ActionMenuView.h"
#include "UI/Windows/ActionMenu/ActionMenuWindow.h"
#include "UI/Windows/DialogStacking.h"
#include "UI/Windows/OverlayWindow.h"

TARBIK_DEFINE_LOG(lcPieMenu, "AppDelegate")

void AppDelegate::showPetActionMenu() {
    if (!world_) return;
    if (!actionMenuWindow_) {
        actionMenuWindow_ = new ActionMenuWindow();
        // The pet's bubble often floats across the ring's lower buttons: the ring stays above it.
        if (overlayWindow_) overlayWindow_->setFrontmost(actionMenuWindow_);
    }
    ActionMenuView* view = actionMenuWindow_->view();
    view->theme = PetActionMenu::theme(*world_);
    view->items = PetActionMenu::items(*world_, QPointer<AppDelegate>(this));
    view->hoverIdx.reset();
    view->requestRedraw();

    const Pet& pet = world_->pet;
    const double rho = Pet::skinIsActive() ? 33 : pet.stats.stageRadius();
    const double side = ActionMenuWindow::side;
    const Point origin = PetActionMenu::windowOrigin(pet.x, pet.y, pet.orientation == Orientation::ceiling, rho, side,
                                                     side, world_->geometry.fullBounds);
    const QPointF topLeft = ScreenMapping::toQt(Point{origin.x, origin.y + side}, ScreenMapping::primaryHeight());
    qCInfo(lcPieMenu).noquote() << "AppDelegate: showPetActionMenu," << view->items.size() << "buttons";
    actionMenuWindow_->present(topLeft.toPoint());
}

void AppDelegate::openFilePickerForFeed() {
    if (!world_) return;
    // It opens where the user keeps their files, not wherever the program was started from.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
    // Qt's own dialog, so that it can be stacked above the pet's floating windows (a desktop's
    // native chooser is a window of another toolkit, out of reach).
    QFileDialog dialog(nullptr, QStringLiteral("Dai un file al tarbik"), start);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    DialogStacking::prepare(&dialog);
    if (dialog.exec() != QDialog::Accepted || !world_) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    world_->feedFiles(urls);
}

void AppDelegate::togglePetPin() {
    if (!world_) return;
    if (world_->defaults().boolValue(QStringLiteral("space.pinned"), false))
        world_->unpin(QStringLiteral("ui"), true);
    else
        world_->pinHere(QStringLiteral("ui"), true);
    refreshStatusPanel();
}

void AppDelegate::showStatus() {
    if (world_) StatusLine::show(*world_);
}

void AppDelegate::resetPet() {
    if (!world_) return;
    Pet& pet = world_->pet;
    const Rect& b = world_->geometry.gameBounds;
    pet.x = b.midX();
    pet.y = b.maxY() - 80;
    pet.vx = pet.vy = 0;
    pet.surface.reset();
    pet.wall.reset();
    pet.orientation = Orientation::floor;
    pet.zParticles.clear();
    pet.perching = false;
    pet.pendingPerch = false;
    pet.heroLandingPreplayStart.reset();
    pet.setState(PetState::fall);
    pet.stateTimer = 0;
    pet.stateDuration = 0;
}
