// The application delegate's side of the pet's voice, sounds, notifications and yes/no buttons.

#include <QPointer>

#include "App/AppDelegate.h"
#include "App/CompanionPlacement.h"
#include "Core/World/Services/SoundPlayer.h"
#include "Core/World/World.h"
#include "Core/World/WorldServices.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "Services/Food/Desktop/ImageThumbnail.h"
#include "Core/World/Services/DesktopNotifier.h"
#include "Services/Voice/Desktop/QtSoundPlayer.h"
#include "Services/Voice/Desktop/VoiceModule.h"
#include "Core/World/Services/PetVoice.h"
#include "UI/Windows/OverlayWindow.h"
#include "UI/Windows/YesNoWindow.h"

namespace {

// Adapts QtSoundPlayer to the interface the world's services expect. The player is a member, so it
// lives exactly as long as the adapter, which services.sounds owns.
class AppSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& name) override { player_.play(name); }

private:
    QtSoundPlayer player_;
};

}  // namespace

// Fills in the voice, sounds and notifier of the given services. The delegate keeps its own shared
// reference to the voice and the notifier, while the sound player is held through the services
// alone.
void AppDelegate::createVoiceAndSounds(WorldServices& services) {
    ImageThumbnail::install();
    // The engines load with the voice module when the pet first speaks or plays (at once when the voice is on).
    VoiceModule::setMissingHandler([this] {
        // voiceHandlers() may give null, in which case the missing module is not reported.
        if (auto* h = voiceHandlers()) h->handleVoiceModuleMissing();
    });
    // A PetVoice.enabled that was never stored counts as off.
    voice_ = std::make_shared<PetVoice>(Clock::system(), Defaults::shared(), VoiceModule::speechSynth(Defaults::shared().boolValue(QStringLiteral("PetVoice.enabled"), false)),
                                        VoiceModule::audioOutput());
    // A refused cloud key is worth one warning per run.
    connect(voice_.get(), &PetVoice::googleTTSForbidden, this, &AppDelegate::handleGoogleTTSForbidden);
    services.voice = voice_;
    services.sounds = std::make_shared<AppSoundPlayer>();
    notifier_ = std::make_shared<DesktopNotifier>(Clock::system(), Defaults::shared());
    notifier_->requestPermission();
    services.notifier = notifier_;
}

// Sends one click to whichever question is open. The pet's own questions come before the update
// offer, so a yes given while it asks about food never starts an update. With nothing open the
// click is ignored.
void AppDelegate::routeYesNoClick(bool yes) {
    if (!world_) return;
    const auto& state = world_->pet.state;
    if (state.is(PetState::Kind::askingFeed)) world_->userAnswers(yes);
    else if (state.is(PetState::Kind::askingSelfSnack)) world_->userAnswersLogSnack(yes);
    else if (Clock::system().now() < updateOfferUntil_) {
        // Either answer ends the offer: with the deadline at zero, the repositioning below no
        // longer sees it as running. The test is strict, so with a deadline of 120 a click at 119
        // counts and one at 120 does not.
        updateOfferUntil_ = 0;
        if (yes) checkForUpdatesNow();  // a known release: the confirmation, then the installation
    }
    // The answer may have changed the pet's state, so the buttons are hidden or relabelled at
    // once.
    repositionYesNo();
}

// Decides from the pet's state and the offer's deadline whether the buttons are due, then places
// or hides them. It can be called repeatedly: the window is created at the first question and
// reused afterwards.
void AppDelegate::repositionYesNo() {
    if (!world_) return;
    const Pet& pet = world_->pet;
    const auto labels = CompanionPlacement::yesNoLabels(pet.state.kind(), Clock::system().now(), updateOfferUntil_);
    // No labels means that there is nothing to ask.
    if (!labels) {
        if (yesNoWindow_ && yesNoWindow_->isVisible()) yesNoWindow_->hide();
        return;
    }
    if (!yesNoWindow_) {
        yesNoWindow_ = new YesNoWindow();
        QPointer<AppDelegate> self(this);
        yesNoWindow_->yesBtn()->onClick = [self] {
            if (self) self->routeYesNoClick(true);
        };
        yesNoWindow_->noBtn()->onClick = [self] {
            if (self) self->routeYesNoClick(false);
        };
        if (overlayWindow_) overlayWindow_->addCompanion(yesNoWindow_);
    }
    const CompanionPlacement::PetPose pose{{pet.x, pet.y}, pet.orientation == Orientation::ceiling,
                                           world_->petBodyRadius()};
    const auto visible = ScreenMapping::primaryVisibleFrame();
    // Without a known primary screen the placement works with an empty rectangle.
    const Point origin = CompanionPlacement::yesNo(pose, visible.value_or(Rect{}));
    yesNoWindow_->present(labels->yes, labels->no, QPointF(origin.x, origin.y), ScreenMapping::primaryHeight());
}
