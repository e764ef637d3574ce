/*
 * Builds and drives a chat window over the pet's memory: messages reach the list only by syncing
 * its model with world_->memory.chat, so the memory stays the single source of what is shown. Two
 * inputs keep it current: the chat-updated signal, which reloads the rows, and a repeating timer
 * that polls the pet for the working indicator and the waiting marks. Text goes the other way,
 * from the composer through sendMessage to the world. The world is held weakly, so the methods
 * that use it check it first. Position and unsent text outlive the window, in the defaults and in
 * a file-level variable.
 */
#include "UI/Windows/ChatHistory/ChatHistoryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Core/Pet/OwedAnswers.h"
#include "Storage/ChatUpdates.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/Skins/RealmIcon.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Windows/ChatHistory/ChatBubbleDelegate.h"
#include "UI/Windows/ChatHistory/ChatHistoryModel.h"
#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "UI/Windows/ChatHistory/SpinningRegnoView.h"
#include "UI/Windows/ChatWindow.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/WindowFront.h"

namespace {
// Turns null by itself when the closed window is deleted, which is how show() knows to build a new
// one.
QPointer<ChatHistoryWindow> g_current;
// What the user was typing when the window closed, given back when it opens again.
QString g_chatHistoryDraft;
// Limits of the composer's height in pixels, applied by updateComposerHeight.
constexpr int kMinComposer = 38;
constexpr int kMaxComposer = 120;
const QString kFrameX = QStringLiteral("chatHistory.frameX");
const QString kFrameY = QStringLiteral("chatHistory.frameY");

// The height that flips y between Qt's y-down coordinates and the stored y-up ones. Saving and
// restoring must both use it, or the window would come back elsewhere. Without a screen it is 0.
double primaryHeight() {
    const auto* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}
}  // namespace

ChatHistoryWindow* ChatHistoryWindow::current() { return g_current.data(); }

ChatHistoryWindow* ChatHistoryWindow::show(World* world) {
    if (!g_current) g_current = new ChatHistoryWindow(world);
    // Fitted only while hidden, so calling show() for a window already on screen does not fit it
    // again under the user.
    if (!g_current->isVisible()) ScreenFit::fit(g_current);
    WindowFront::present(g_current);
    return g_current.data();
}

// The order matters: buildLayout creates the widgets the later steps use, and the clock is set
// before the first rows are loaded. The signal is connected last, so the first load and the work
// mode are synced by hand.
ChatHistoryWindow::ChatHistoryWindow(World* world)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), world_(world) {
    // Closed, the window gives its memory back (its drawing surface, the laid-out rows); it is built
    // again from the chat memory when it next opens.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString name = world ? world->personality.name : QStringLiteral("Tarbik");
    setWindowTitle(QStringLiteral("Chat con ") + name);
    resize(380, 460);
    setMinimumSize(320, 320);
    setMaximumSize(600, 900);
    buildLayout();
    // The captions tell the time by the world's clock, the one its lines are dated by.
    if (world) {
        list_->setClock(&world->clock());
        // The clock belongs to the world, so the list must let go of it when the world goes. With
        // the list as context, the connection ends if the list is destroyed first.
        connect(world, &QObject::destroyed, list_, [list = list_] { list->setClock(nullptr); });
    }
    restorePosition();
    reloadFromMemory();
    syncWorkMode();
    scrollToBottom();
    if (!g_chatHistoryDraft.isEmpty()) {
        // Taking the draft also empties the stored copy, so it is given back once; closing the
        // window stores whatever is in the input then.
        input_->setPlainText(std::exchange(g_chatHistoryDraft, QString()));
        input_->moveCursor(QTextCursor::End);
    }
    input_->setFocus();

    connect(&ChatUpdates::shared(), &ChatUpdates::tarbikChatUpdated, this, &ChatHistoryWindow::handleChatUpdate);
    spinnerTimer_ = new QTimer(this);
    spinnerTimer_->setInterval(400);
    // Both calls are cheap to repeat: the indicator acts only when its state changes. A change in
    // the pet that sends no chat update shows up at about the next tick, 400 ms at most.
    connect(spinnerTimer_, &QTimer::timeout, this, [this] {
        updateWorkingIndicator();
        updateQueuedRow();
    });
    spinnerTimer_->start();
}

ChatHistoryWindow::~ChatHistoryWindow() = default;

void ChatHistoryWindow::closeEvent(QCloseEvent* e) {
    // Stored untrimmed, and also when empty, so a text the user deleted does not come back.
    g_chatHistoryDraft = input_->toPlainText();
    QWidget::closeEvent(e);
}

void ChatHistoryWindow::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 10);
    root->setSpacing(0);

    placeholder_ = new QLabel(QStringLiteral("📭 nessuna conversazione ancora.\nscrivi qui sotto per iniziare!"), this);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->setWordWrap(true);
    placeholder_->setContentsMargins(8, 14, 8, 0);
    QFont pf = placeholder_->font();
    pf.setPointSizeF(13);
    placeholder_->setFont(pf);
    placeholder_->hide();
    root->addWidget(placeholder_);
    list_ = new ChatHistoryList(this);
    root->addWidget(list_, 1);
    root->addSpacing(10);

    tooLongHint_ = new QLabel(ChatView::tooLongHint(), this);
    tooLongHint_->setWordWrap(true);
    tooLongHint_->setContentsMargins(16, 0, 16, 6);
    QFont hf = tooLongHint_->font();
    hf.setPointSizeF(11);
    tooLongHint_->setFont(hf);
    tooLongHint_->hide();
    root->addWidget(tooLongHint_);
    tooLongHintTimer_ = new QTimer(this);
    tooLongHintTimer_->setSingleShot(true);
    tooLongHintTimer_->setInterval(6000);
    connect(tooLongHintTimer_, &QTimer::timeout, tooLongHint_, &QWidget::hide);

    composer_ = new RoundedPanelView(this);
    composer_->setCornerRadius(19);
    // The colours are read from the application palette inside the callback, not captured here, so
    // each call sees the current theme.
    composer_->resolve = [](RoundedPanelView& p) {
        p.backgroundColor = QApplication::palette().color(QPalette::Base);
        p.borderWidth = 1;
        p.borderColor = QApplication::palette().color(QPalette::Mid);
    };
    composer_->setFixedHeight(kMinComposer);
    auto* composerLayout = new QHBoxLayout(composer_);
    // The input takes the composer's whole height, which is its text's height plus its insets, so a
    // text that fits shows no scroll bar; only the send button keeps off the bottom edge.
    composerLayout->setContentsMargins(12, 0, 5, 0);
    composerLayout->setSpacing(6);
    input_ = new GrowingTextView(composer_);
    input_->setPlaceholderText(QStringLiteral("scrivi a Tarbik…"));
    input_->onSubmit = [this](const QString& t) { sendMessage(t); };
    // Goes through close() rather than hiding, so Escape also saves the draft and frees the
    // window.
    input_->onEscape = [this] { close(); };
    input_->onContentChange = [this] { updateComposerHeight(); };
    input_->onTextCut = [this] {
        tooLongHint_->show();
        // Starting a running timer restarts it: a second cut 4 seconds after the first keeps the
        // hint up for 6 more seconds, 10 in all.
        tooLongHintTimer_->start();
    };
    composerLayout->addWidget(input_, 1);
    auto* send = new QToolButton(composer_);
    send->setText(QStringLiteral("⬆"));
    send->setAccessibleName(QStringLiteral("Invia"));
    send->setAutoRaise(true);
    send->setFixedSize(28, 28);
    connect(send, &QToolButton::clicked, this, [this] { sendMessage(input_->toPlainText()); });
    auto* sendColumn = new QVBoxLayout;
    sendColumn->setContentsMargins(0, 0, 0, 5);
    sendColumn->addStretch(1);
    sendColumn->addWidget(send);
    composerLayout->addLayout(sendColumn);
    auto* composerRow = new QHBoxLayout;
    composerRow->setContentsMargins(12, 0, 12, 0);
    composerRow->addWidget(composer_);
    root->addLayout(composerRow);
    root->addSpacing(8);

    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(14, 0, 14, 0);
    modeRow->setSpacing(8);
    workModeLabel_ = new QLabel(QStringLiteral("🛠️ modalità lavoro"), this);
    QFont mf = workModeLabel_->font();
    mf.setPointSizeF(11);
    workModeLabel_->setFont(mf);
    workSwitch_ = new QCheckBox(this);
    // Bound to clicked, which setChecked does not emit, so syncWorkMode can set the box without
    // running the handler for a change the user did not make.
    connect(workSwitch_, &QCheckBox::clicked, this, [this] { workModeSwitchChanged(); });
    modeRow->addWidget(workModeLabel_);
    modeRow->addWidget(workSwitch_);
    modeRow->addStretch(1);
    root->addLayout(modeRow);
}

// Returns a row without a parent; the caller must hand it to the list at once. It also sets
// workingSpinner_, which the caller uses right after.
QWidget* ChatHistoryWindow::buildWorkingRow() {
    auto* row = new QWidget;
    row->setFixedHeight(ChatBubbleDelegate::kWorkingHeight);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(2, 0, 0, 0);
    l->setSpacing(8);
    workingSpinner_ = new SpinningRegnoView(row);
    workingSpinner_->setFixedSize(18, 18);
    const QString name = world_ ? world_->personality.name : QStringLiteral("Tarbik");
    auto* label = new QLabel(name + QStringLiteral(" sta lavorando…"), row);
    QFont f = label->font();
    f.setPointSizeF(13);
    label->setFont(f);
    l->addWidget(workingSpinner_);
    l->addWidget(label);
    l->addStretch(1);
    return row;
}

// Counts messages only; the working row is left out.
int ChatHistoryWindow::rowCount() const { return list_->historyModel()->messageCount(); }
bool ChatHistoryWindow::workingRowShown() const { return list_->historyModel()->working(); }
int ChatHistoryWindow::waitingRowCount() const { return list_->historyModel()->waitingCount(); }
int ChatHistoryWindow::composerHeight() const { return composer_->height(); }

void ChatHistoryWindow::restorePosition() {
    const auto& d = Defaults::shared();
    const auto x = d.optionalDouble(kFrameX), y = d.optionalDouble(kFrameY);
    // Both coordinates are needed; with one missing the default position is used.
    if (x && y) {
        // Stored as the frame's bottom-left corner in y-up screen points.
        const QRect frame(int(*x), int(primaryHeight() - *y - height()), width(), height());
        for (const auto* s : QGuiApplication::screens()) {
            // Touching any screen is enough. A position saved on a monitor since unplugged touches
            // none, and the window falls back to the default place.
            if (s->geometry().intersects(frame)) {
                restoring_ = true;
                move(frame.topLeft());
                restoring_ = false;
                return;
            }
        }
    }
    centerOnDefaultPosition();
}

void ChatHistoryWindow::centerOnDefaultPosition() {
    const auto* s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect v = s->availableGeometry();
    restoring_ = true;
    // QRect::right() is the last pixel inside, hence the + 1. With an available area 1920 wide
    // from 0 and a window 380 wide, x is 1919 + 1 - 380 - 24 = 1516, a 24-pixel margin.
    move(v.right() + 1 - width() - 24, v.center().y() - height() / 2);
    restoring_ = false;
}

void ChatHistoryWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // Moves made by this class, or while hidden, are not the user's choice and are not saved.
    if (restoring_ || !isVisible()) return;
    // The event's position is the inside of the frame, while move() places the frame itself: saving
    // the former and restoring with the latter shifted the window by its title bar at every start.
    Defaults::shared().setDouble(kFrameX, pos().x());
    // Inverse of restorePosition: on a 1080-high screen, a window at y 420 and 460 high stores
    // 200, and 1080 - 200 - 460 gives 420 again. As the bottom edge is what is stored, a window
    // reopened at another height keeps its bottom, not its top.
    Defaults::shared().setDouble(kFrameY, primaryHeight() - pos().y() - height());
}

void ChatHistoryWindow::reloadFromMemory() {
    if (!world_) return;
    const auto& chat = world_->memory.chat;
    // New lines go in above the working row, which stays where it is: after the messages. Lines the
    // memory forgot leave the list. The waiting marks are set again on the way.
    auto* model = list_->historyModel();
    const int added = model->sync(chat, [this](const ChatMessage& m) { return lineWaits(m); });
    placeholder_->setVisible(chat.empty());
    // With nothing new the scroll position is left alone, so an update does not pull a user
    // reading older lines to the end.
    if (added == 0) return;
    // Deferred to the next turn of the event loop, so the list can take in the new rows before it
    // scrolls.
    QTimer::singleShot(0, this, [w = QPointer<ChatHistoryWindow>(this)] {
        if (w) w->scrollToBottom();
    });
}

void ChatHistoryWindow::scrollToBottom() { list_->scrollToBottom(); }

void ChatHistoryWindow::updateComposerHeight() {
    // A content height of 20 gives 38, 75 stays 75, and 300 stops at 120.
    const int target = std::clamp(input_->contentHeight(), kMinComposer, kMaxComposer);
    if (std::abs(composer_->height() - target) > 0) composer_->setFixedHeight(target);
}

void ChatHistoryWindow::sendMessage(const QString& text) {
    const QString trimmed = text.trimmed();
    // Blank text is dropped before the input is cleared, so nothing typed is lost when there is no
    // world to send to.
    if (trimmed.isEmpty() || !world_) return;
    input_->clear();
    updateComposerHeight();
    world_->sendUserChat(trimmed);
    updateQueuedRow();
    updateWorkingIndicator();
}

// Compares what should show with what does and acts only on a difference, so it can run on every
// tick. A hidden window never wants the row, so the spinner stops there too. If the pet thinks
// while the last line is its own and no reply is in flight, no row appears.
void ChatHistoryWindow::updateWorkingIndicator() {
    if (!world_) return;
    const auto& chat = world_->memory.chat;
    // Also while a model writes an answer and the pet, asking its own question, does not think.
    const bool wanted = isVisible() && ((world_->pet.state.is(PetState::Kind::thinking) && !chat.empty() &&
                                         chat.back().isUser) ||
                                        world_->chatReplyInFlight());
    if (wanted && !workingRowShown()) {
        std::optional<QImage> icon = SpriteSkin::activeIconImage();
        if (!icon && !world_->pet.stats.dna.empty())
            icon = RealmIcon::image(RealmIcon::visualIndex(world_->pet.stats.dna));
        auto* model = list_->historyModel();
        // The model must have the row first: until then workingRow() is -1 and there is no index
        // to attach the widget to.
        model->setWorking(true);
        list_->setIndexWidget(model->index(model->workingRow()), buildWorkingRow());
        workingSpinner_->setIcon(icon.value_or(QImage()));
        workingSpinner_->startSpinning();
        QTimer::singleShot(0, this, [w = QPointer<ChatHistoryWindow>(this)] {
            if (w) w->scrollToBottom();
        });
    } else if (!wanted && workingRowShown()) {
        // Stopped before the row is removed, since the list deletes the spinner along with it.
        if (workingSpinner_) workingSpinner_->stopSpinning();
        list_->historyModel()->setWorking(false);
    }
}

// A line without an id cannot be matched to the queue and counts as not waiting.
bool ChatHistoryWindow::lineWaits(const ChatMessage& m) const {
    return world_ && m.id && world_->pet.isQueuedUserMessage(*m.id);
}

void ChatHistoryWindow::updateQueuedRow() {
    if (!world_) return;
    list_->historyModel()->updateWaiting([this](const ChatMessage& m) { return lineWaits(m); });
}

void ChatHistoryWindow::syncWorkMode() {
    if (!world_) return;
    workSwitch_->setChecked(world_->worker.workMode);
    input_->setPlaceholderText(world_->worker.workMode ? QStringLiteral("scrivi al worker…")
                                                       : QStringLiteral("scrivi al tarbik…"));
}

void ChatHistoryWindow::workModeSwitchChanged() {
    if (!world_) return;
    world_->worker.workMode = workSwitch_->isChecked();
    if (!world_->worker.workMode) {
        // Switching off drops the worker's session, so it is not carried into the next time the
        // mode is on; switching on leaves the session as it is.
        world_->worker.workerSession.reset();
        OwedAnswers::showNow(world_->pet, QStringLiteral("modalità lavoro off — torno io 🙂"), 2.0);
    } else {
        OwedAnswers::showNow(world_->pet, QStringLiteral("🛠️ modalità lavoro ON — ti rispondo come worker"), 2.5);
    }
    syncWorkMode();
}

// Does in one pass what the timer would otherwise catch up with, so a new answer and the end of
// the indicator can show together.
void ChatHistoryWindow::handleChatUpdate() {
    reloadFromMemory();
    syncWorkMode();
    updateWorkingIndicator();
}
