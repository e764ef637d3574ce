// The application delegate's small windows beside the pet: the one-line chat field and the speech
// bubble's text panel, made once at start-up, and the chat history window, made on first use.

#include <QApplication>
#include <QLabel>

#include "App/AppDelegate.h"
#include "Storage/ChatUpdates.h"
#include "Core/World/World.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Clock.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/Windows/BubbleLayout.h"
#include "UI/Windows/BubbleWindow.h"
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"
#include "UI/Windows/ChatWindow.h"
#include "UI/Windows/OverlayWindow.h"

void AppDelegate::createCompanionWindows() {
    chatWindow_ = new ChatWindow();
    QPointer<World> world(world_.get());
    chatWindow_->chatView()->onSend = [world](const QString& text) {
        if (world) world->sendUserChat(text);
    };
    chatWindow_->hide();

    bubbleWindow_ = new BubbleWindow();
    bubbleWindow_->textView()->onHover = [self = QPointer<AppDelegate>(this)](bool entered) {
        if (self) self->bubbleHover(entered);
    };
    bubbleWindow_->hide();
    // The bubble's words lie over the balloon the overlay draws; the chat field over the pet.
    overlayWindow_->addCompanion(bubbleWindow_);
    overlayWindow_->addCompanion(chatWindow_);

    connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, this, &AppDelegate::chatUpdated);
}

void AppDelegate::openChat() {
    if (!world_ || !chatWindow_) return;
    const Pet& pet = world_->pet;
    const auto origin = ChatWindow::placement({pet.x, pet.y}, pet.orientation == Orientation::ceiling,
                                              world_->petBodyRadius(), world_->geometry.fullBounds);
    chatWindow_->open(origin, ScreenMapping::primaryHeight());
    // The intent table is built on first use: start it now, while the user types.
    IntentRegistry::shared().prepareInBackground();
}

void AppDelegate::openChatHistory() {
    if (!world_) return;
    ChatHistoryWindow::show(world_.get());
    IntentRegistry::shared().prepareInBackground();
}

void AppDelegate::chatUpdated() {
    // The pet has answered once its line is in the chat memory: the field is ready for the next.
    if (!world_ || !chatWindow_) return;
    const auto& chat = world_->memory.chat;
    if (!chat.empty() && !chat.back().isUser) chatWindow_->chatView()->helpLabel()->setText(ChatView::idleHint());
}

void AppDelegate::repositionBubbleWindow() {
    if (!world_ || !bubbleWindow_) return;
    const Pet& pet = world_->pet;
    if (!pet.bubble) {
        bubbleWindow_->sync(std::nullopt, {}, 0);
        return;
    }
    QString text = pet.bubble->text;
    const bool dots = pet.state.is(PetState::Kind::thinking) &&
                      (text == QStringLiteral("…") || text == QStringLiteral("..."));
    if (dots) text = BubbleWindow::thinkingDots(Clock::system().now());
    bubbleWindow_->sync(text, BubbleLayout::compute(text, pet), ScreenMapping::primaryHeight());
}

void AppDelegate::bubbleHover(bool entered) {
    if (world_) world_->pet.setBubbleFrozen(entered);
}
