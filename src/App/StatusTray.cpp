#include "App/StatusTray.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include "Core/Pet/Pet.h"
#include "Platform/Log.h"
#include "UI/Bodies/BodyStyle.h"
#include "UI/Bodies/LegacyBody.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"

TARBIK_DEFINE_LOG(lcStatusTray, "StatusTray")

namespace {

// The pet itself, standing, at icon size.
QIcon petIcon() {
    QIcon icon;
    for (int side : {16, 22, 32, 48}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const double scale = side / 48.0;
        p.scale(scale, scale);
        p.translate(0, 48);
        p.scale(1, -1);
        Pet pet;
        pet.x = 24;
        pet.y = 2;
        pet.state = PetState::idle(IdleAction::lookAround);
        pet.idleBlink = 1;
        LegacyBodyInputs in;
        in.radius = 18;
        in.colors = BodyStyle::computeBodyColors(pet, BodyEnvironment{});
        LegacyBody::drawPet(p, pet, in);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

StatusTray::StatusTray(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
    icon_->setIcon(petIcon());
    icon_->setToolTip(QStringLiteral("Tarbik"));
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        lastClick_ = QCursor::pos();
        if (r == QSystemTrayIcon::Trigger) emit clicked();
        if (r == QSystemTrayIcon::Context) emit contextClicked();
    });
}

StatusTray::~StatusTray() = default;

void StatusTray::show() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCInfo(lcStatusTray).noquote() << "StatusTray: no notification area on this desktop";
    }
    icon_->show();
}

bool StatusTray::isVisible() const { return icon_->isVisible(); }

void StatusTray::popUp(QMenu* menu) {
    const QRect g = icon_->geometry();
    menu->popup(g.isValid() ? g.bottomLeft() : QCursor::pos());
}

QPoint StatusTray::anchor() const {
    const QRect g = icon_->geometry();
    return g.isValid() ? QPoint(g.center().x(), g.bottom() + 1) : QCursor::pos();
}

bool StatusTray::covers(QPoint global) const {
    const QRect g = icon_->geometry();
    if (g.isValid()) return g.contains(global);
    // A panel icon is 24 points square.
    return lastClick_ && QRect(*lastClick_ - QPoint(12, 12), QSize(24, 24)).contains(global);
}

void StatusTray::takeRightClicksFrom(StatusPanelController* panel) {
    connect(panel, &StatusPanelController::rightPressOutside, this, [this](QPoint at) {
        if (covers(at)) QTimer::singleShot(0, this, [this] { emit contextClicked(); });
    });
}
