// The copilot's idea panel beside the pet: shown when the world posts a new proposal, placed next
// to the pet, hidden by its answers, by switching the copilot off, or 30 s later when the same idea
// is still unanswered.

#include <QPointer>
#include <QTimer>

#include "App/AppDelegate.h"
#include "App/CompanionPlacement.h"
#include "Core/World/World.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/Windows/AmbientPanel.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/OverlayWindow.h"

void AppDelegate::createAmbientPanel() {
    ambientPanel_ = new AmbientPanel;
    const QPointer<AppDelegate> self(this);
    ambientPanel_->onProceed = [self] {
        if (!self || !self->world_) return;
        self->ambientPanel_->hide();
        self->world_->ambientProceed();
        self->openChatHistory();
    };
    ambientPanel_->onExplore = [self] {
        if (!self || !self->world_) return;
        self->ambientPanel_->hide();
        self->world_->ambientExplore();
        self->openChatHistory();
    };
    ambientPanel_->onDismiss = [self] {
        if (!self || !self->world_) return;
        self->ambientPanel_->hide();
        self->world_->ambientDismiss();
    };
    if (overlayWindow_) overlayWindow_->addCompanion(ambientPanel_);
    connect(world_.get(), &World::ambientIdeaPosted, this, &AppDelegate::showAmbientPanel);
}

void AppDelegate::showAmbientPanel() {
    if (!world_ || !ambientPanel_ || !world_->ambient.pendingAmbientIdea) return;
    const QString teaser = world_->ambient.pendingAmbientIdea->teaser;
    ambientPanel_->configure(teaser);
    ambientPanel_->setProperty("teaser", teaser);
    positionAmbientPanel();
    ambientPanel_->show();
    ambientPanel_->raise();
    QTimer::singleShot(ambientPanelTimeoutMs, this, [self = QPointer<AppDelegate>(this), teaser] {
        if (!self || !self->world_ || !self->ambientPanel_) return;
        const auto& idea = self->world_->ambient.pendingAmbientIdea;
        // A newer idea has its own time-out; an idea dropped elsewhere (the copilot switched off)
        // leaves no card behind.
        if (!idea) {
            if (self->ambientPanel_->property("teaser").toString() == teaser) self->ambientPanel_->hide();
            return;
        }
        if (idea->teaser != teaser) return;
        self->ambientPanel_->hide();
        self->world_->ambientDismiss();
    });
}

void AppDelegate::positionAmbientPanel() {
    if (!world_ || !ambientPanel_) return;
    const Pet& pet = world_->pet;
    const CompanionPlacement::PetPose pose{{pet.x, pet.y}, pet.orientation == Orientation::ceiling,
                                           world_->petBodyRadius()};
    const Size size{double(ambientPanel_->width()), double(ambientPanel_->height())};
    const Point origin = CompanionPlacement::ambientPanel(pose, size, screenFrame_);
    ambientPanel_->move(
        ScreenMapping::toQt(Point{origin.x, origin.y + size.height}, ScreenMapping::primaryHeight()).toPoint());
}

void AppDelegate::hideAmbientPanel() {
    if (ambientPanel_) ambientPanel_->hide();
    if (world_) world_->ambientDismiss();
}
