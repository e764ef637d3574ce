#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTimer;
class ChatHistoryList;
class GrowingTextView;
class RoundedPanelView;
class SpinningRegnoView;
class World;
struct ChatMessage;

// The conversation the pet keeps in memory, a composer for longer messages, the working indicator,
// the lines waiting for the pet (dimmed) and the work-mode switch. One per process.
class ChatHistoryWindow : public QWidget {
    Q_OBJECT
public:
    // Creates the window once and brings it to the front; an existing window keeps its world.
    static ChatHistoryWindow* show(World* world);
    static ChatHistoryWindow* current();

    explicit ChatHistoryWindow(World* world);
    ~ChatHistoryWindow() override;

    GrowingTextView* inputField() const { return input_; }
    QLabel* placeholder() const { return placeholder_; }
    // Shown for a while above the composer when a paste did not fit whole.
    QLabel* tooLongHint() const { return tooLongHint_; }
    int rowCount() const;
    bool workingRowShown() const;
    // The user's lines shown as still waiting for the pet.
    int waitingRowCount() const;
    ChatHistoryList* list() const { return list_; }
    QCheckBox* workModeSwitch() const { return workSwitch_; }
    int composerHeight() const;

    void sendMessage(const QString& text);
    void handleChatUpdate();
    void updateWorkingIndicator();
    void updateQueuedRow();

protected:
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    QWidget* buildWorkingRow();
    void restorePosition();
    void centerOnDefaultPosition();
    void reloadFromMemory();
    void syncWorkMode();
    void workModeSwitchChanged();
    void scrollToBottom();
    // The user's line still waits in the pet's queue.
    bool lineWaits(const ChatMessage& m) const;
    void updateComposerHeight();

    QPointer<World> world_;
    ChatHistoryList* list_ = nullptr;
    GrowingTextView* input_ = nullptr;
    RoundedPanelView* composer_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QLabel* tooLongHint_ = nullptr;
    QTimer* tooLongHintTimer_ = nullptr;
    // The list owns the working row while it shows and deletes it when it goes.
    QPointer<SpinningRegnoView> workingSpinner_;
    QTimer* spinnerTimer_ = nullptr;
    QCheckBox* workSwitch_ = nullptr;
    QLabel* workModeLabel_ = nullptr;
    bool restoring_ = false;
};
