#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QHash>
#include <QListView>

#include "Model/ChatMessage.h"

// The conversation as a list model: the messages in the chat's order (each answer under the line
// it answers), then the working indicator when it shows. A user's line still waiting for the pet is
// its own row, dimmed, with a caption saying so. Rows are drawn by ChatBubbleDelegate, so a history
// of thousands of lines costs no widget per line.
class ChatHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { message, working };
    struct Item {
        Kind kind = Kind::message;
        ChatMessage message;
        std::optional<QString> footer;
        // What names the row for as long as it lives.
        QString key;
        bool waiting = false;
    };
    static QString keyOf(const ChatMessage& m);
    static QString waitingFooter();
    static constexpr int ItemRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Item* item(int row) const;
    int messageCount() const { return int(messages_.size()); }
    // Shows what the chat holds: removes the rows of lines it no longer has, adds the lines not shown
    // yet, each right after the line that precedes it in the chat (so a late answer lands under its
    // question), and marks the waiting ones. Returns how many rows were added.
    int sync(const std::vector<ChatMessage>& chat, const std::function<bool(const ChatMessage&)>& isWaiting);
    // Marks again which rows wait.
    void updateWaiting(const std::function<bool(const ChatMessage&)>& isWaiting);
    int waitingCount() const;
    void setWorking(bool shown);
    bool working() const { return working_; }
    int workingRow() const { return working_ ? messageCount() : -1; }
    // The row of the message with this key, or -1.
    int rowOf(const QString& key) const { return rowOfKey_.value(key, -1); }

private:
    void insertRun(int row, std::vector<Item>& run);
    void removeRun(int first, int last);
    // Removes the rows of lines the chat no longer holds (all of them when the rows it still holds
    // stand in another order); returns how many.
    int dropRowsGoneFrom(const std::vector<ChatMessage>& chat);
    std::vector<Item> messages_;
    QHash<QString, int> rowOfKey_;
    bool working_ = false;
    Item workingItem_{Kind::working, {}, {}, {}, false};
};

class ChatBubbleDelegate;
class Clock;
class QTimer;

// The list of the conversation: no selection, links open on click, a row's text copies from its
// context menu. Only the rows in view are laid out; when that changes their heights, the row the
// user was reading stays where it was, and a list at its end stays at its end.
class ChatHistoryList : public QListView {
    Q_OBJECT
public:
    explicit ChatHistoryList(QWidget* parent = nullptr);

    ChatHistoryModel* historyModel() const { return model_; }
    ChatBubbleDelegate* bubbleDelegate() const { return delegate_; }
    void doItemsLayout() override;

    // The captions say how long ago each line was written as it is when the user looks: while the
    // list shows, a timer wakes when the next caption in view is due to change, and only the rows
    // whose caption did change are drawn again. Returns how many were.
    int refreshCaptions();
    // Whether that timer runs (only while the list shows).
    bool refreshingCaptions() const;
    void setClock(const Clock* clock);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QString linkAt(const QPoint& pos) const;
    // Lays out the rows in view that were only estimated, and places the list again until every
    // row in view is measured.
    void measureInView();
    // What the user is reading, kept in place while rows are measured: a piece of text in view that
    // was laid out already (rows that come into view move around it, not it), or that the list is
    // at its end.
    void noteAnchor();
    void keepAnchor();
    // In the viewport's coordinates, also for a row taller than the view's rectangles can hold.
    int rowBottom(int row) const;
    int firstRowInView() const;
    // Wakes the caption timer when the first caption in view is due to change.
    void scheduleCaptionRefresh();

    struct Anchor {
        QString key;
        int piece = -1;
        int top = 0;
        bool atEnd = true;
    };
    Anchor anchor_;
    bool placing_ = false;

    ChatHistoryModel* model_;
    ChatBubbleDelegate* delegate_;
    QTimer* captionTimer_;
};
