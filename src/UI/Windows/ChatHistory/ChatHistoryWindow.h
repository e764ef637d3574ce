#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class BubbleRow;
class GrowingTextView;
class RoundedPanelView;
class SpinningRegnoView;
class World;

// The conversation the pet keeps in memory, a composer for longer messages, the working indicator,
// the queued message and the work-mode switch. One per process.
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
    int rowCount() const;
    bool workingRowShown() const;
    QWidget* workingRow() const { return workingRow_; }
    bool queuedRowShown() const { return queuedRow_ != nullptr; }
    QCheckBox* workModeSwitch() const { return workSwitch_; }
    int composerHeight() const;

    void sendMessage(const QString& text);
    void handleChatUpdate();
    void updateWorkingIndicator();
    void updateQueuedRow();

protected:
    void moveEvent(QMoveEvent* e) override;

private:
    void buildLayout();
    void buildWorkingRow();
    void hideWorkingRow();
    void restorePosition();
    void centerOnDefaultPosition();
    void reloadFromMemory();
    void syncWorkMode();
    void workModeSwitchChanged();
    void scrollToBottom();
    void removeQueuedRow();
    void updateComposerHeight();
    void appendToStack(QWidget* row);

    QPointer<World> world_;
    QScrollArea* scroll_ = nullptr;
    QWidget* stackHost_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
    GrowingTextView* input_ = nullptr;
    RoundedPanelView* composer_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QWidget* workingRow_ = nullptr;
    SpinningRegnoView* workingSpinner_ = nullptr;
    QLabel* workingLabel_ = nullptr;
    QTimer* spinnerTimer_ = nullptr;
    QCheckBox* workSwitch_ = nullptr;
    QLabel* workModeLabel_ = nullptr;
    QDateTime lastRenderedDate_;
    BubbleRow* queuedRow_ = nullptr;
    QString queuedRowText_;
    int messageRows_ = 0;
    bool restoring_ = false;
};
