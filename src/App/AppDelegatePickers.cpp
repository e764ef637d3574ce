// The pickers beside the pet: recent clipboard entries.

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "App/AppDelegate.h"
#include "Core/Chat/ClipboardHistoryChat.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/Pet/Pet.h"
#include "Core/World/World.h"
#include "Core/World/Services/Pasteboard.h"
#include "Platform/Clock.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "UI/Windows/Pickers/ClipboardPicker.h"
#include "UI/Windows/Pickers/HelpPicker.h"

namespace {
// Each size is used twice, for the panel and for its placement; if the two differed, the clamping
// would no longer keep the whole card inside the play area.
constexpr int kClipboardPickerW = 380, kClipboardPickerH = 240;
constexpr int kHelpPickerW = 420, kHelpPickerH = 360;

// Centred on the pet 80 points above its body, kept 8 points inside the play area; the Qt top-left.
QPoint pickerTopLeft(const World& world, double w, double h) {
    const Pet& pet = world.pet;
    const double r = Pet::skinIsActive() ? 33 : pet.stats.stageRadius();
    // On the ceiling pet.y itself counts as the top; elsewhere the top is two radii higher, so
    // with an active skin it is pet.y + 66.
    const double top = pet.orientation == Orientation::ceiling ? pet.y : pet.y + 2 * r;
    const Rect& b = world.geometry.fullBounds;
    // The max is applied last, so in an area too narrow for the picker the left margin wins. With
    // bounds from 0 to 1000, a width of 380 and the pet at 900, centring gives 710, the right
    // limit is 612, and x becomes 612.
    const double x = std::max(b.minX() + 8, std::min(pet.x - w / 2, b.maxX() - w - 8));
    const double y = std::max(b.minY() + 8, std::min(top + 80, b.maxY() - h - 8));
    // y is the lower edge, as heights grow upwards here; adding h gives the top edge that Qt
    // positions by.
    return ScreenMapping::toQt(Point{x, y + h}, ScreenMapping::primaryHeight()).toPoint();
}
}  // namespace

void AppDelegate::openClipboardPicker() {
    if (!world_) return;
    // View and panel are made together on the first opening and kept, as closing only hides the
    // panel. Code that finds clipboardPicker_ set can therefore use clipboardView_ as well.
    if (!clipboardPicker_) {
        clipboardView_ = new ClipboardPickerView;
        clipboardView_->world = world_.get();
        clipboardPicker_ = new PickerPanel(clipboardView_, QSize(kClipboardPickerW, kClipboardPickerH));
        clipboardView_->onClose = [panel = QPointer<PickerPanel>(clipboardPicker_)] {
            if (panel) panel->hide();
        };
        clipboardView_->onPick = [self = QPointer<AppDelegate>(this)](const ClipboardEntry& e) {
            if (self) self->pasteFromHistory(e);
        };
    }
    // A kept view still holds the entries of its last showing, so it is refreshed before it
    // appears.
    clipboardView_->refresh();
    clipboardPicker_->presentAt(pickerTopLeft(*world_, kClipboardPickerW, kClipboardPickerH),
                                TypingFocus::input(clipboardPicker_));
}

void AppDelegate::openHelpPicker() {
    if (!world_) return;
    if (!helpPicker_) {
        helpView_ = new HelpPickerView;
        helpView_->setObjectName(QStringLiteral("helpPicker"));
        helpView_->world = world_.get();
        helpPicker_ = new PickerPanel(helpView_, QSize(kHelpPickerW, kHelpPickerH));
        helpPicker_->setWindowTitle(QStringLiteral("cosa puoi chiedermi"));
        helpView_->onClose = [panel = QPointer<PickerPanel>(helpPicker_)] {
            if (panel) panel->hide();
        };
        helpView_->answerBorrowedKeys(helpPicker_->keys());
    }
    // Asked for again from within the card, it stays with the chat it answered.
    QWidget* typing = TypingFocus::input(helpPicker_);
    if (QWidget* f = QApplication::focusWidget(); !f || f->window() != helpPicker_) helpView_->setTypingTarget(typing);
    helpView_->reset();
    helpPicker_->presentAt(pickerTopLeft(*world_, kHelpPickerW, kHelpPickerH), typing);
    // Only with no input to leave the keyboard to does the card take the focus itself.
    if (!typing) helpView_->setFocus();
}

void AppDelegate::pasteFromHistory(const ClipboardEntry& entry) {
    if (!world_) return;
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) {
        OwedAnswers::showNow(world_->pet, QStringLiteral("non riesco a scrivere negli appunti"), 3.0);
        return;
    }
    clip->setText(entry.text);
    // The pet's own paste is neither added to the history again nor remarked on.
    world_->clipboard.clipboardSelfPasteUntil = world_->clock().now() + 1.5;
    // Read after setText, so that the stored count can include the pet's own write; a count taken
    // before it would make that write look like a new copy.
    if (world_->services().pasteboard) world_->clipboard.clipboardLastChangeCount = world_->services().pasteboard->changeCount();
    ClipboardHistoryChat::confirmPaste(*world_, entry.text);
}
