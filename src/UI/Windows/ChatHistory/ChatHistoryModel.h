#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QCache>
#include <QHash>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTextDocument>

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
    // Adds the chat's lines not shown yet, each right after the line that precedes it in the chat
    // (so a late answer lands under its question), and marks the waiting ones; rows are never
    // removed. Returns how many rows were added.
    int sync(const std::vector<ChatMessage>& chat, const std::function<bool(const ChatMessage&)>& isWaiting);
    // Marks again which rows wait.
    void updateWaiting(const std::function<bool(const ChatMessage&)>& isWaiting);
    int waitingCount() const;
    void setWorking(bool shown);
    bool working() const { return working_; }
    int workingRow() const { return working_ ? messageCount() : -1; }

private:
    void insertRun(int row, std::vector<Item>& run);
    std::vector<Item> messages_;
    QHash<QString, int> rowOfKey_;
    bool working_ = false;
    Item workingItem_{Kind::working, {}, {}, {}, false};
};

// Draws a row of the history in the look of the chat window: the pet's Markdown on the left, the
// user's text in a rounded tinted bubble on the right, a small caption under each. Row heights and
// the laid-out text of the rows last drawn are kept per width.
class ChatBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowGap = 12;
    static constexpr int kWorkingHeight = 22;

    explicit ChatBubbleDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Layout {
        std::shared_ptr<QTextDocument> text;
        QRect textRect;    // relative to the row's top-left corner
        QRect bubbleRect;  // the user's bubble; empty for the pet
        QRect captionRect;
        Qt::Alignment captionAlignment = Qt::AlignLeft;
        QString caption;
        int height = 0;
    };
    // The row laid out for a width (the view's, less its margins).
    Layout layout(const ChatHistoryModel::Item& item, int width, const QPalette& palette) const;
    // The link under a point of a row, if any.
    QString linkAt(const ChatHistoryModel::Item& item, const QRect& rowRect, const QPoint& pos,
                   const QPalette& palette) const;
    // Forgets every laid-out row (the palette changed).
    void clearCache();

private:
    std::shared_ptr<QTextDocument> document(const ChatHistoryModel::Item& item, int textWidth,
                                            const QPalette& palette) const;

    struct Cached {
        int width = 0;
        Layout layout;
    };
    // By the row's key and whether it waits, so rows inserted above keep theirs.
    static QString cacheKey(const ChatHistoryModel::Item& item);
    mutable QCache<QString, Cached> layouts_{200};
    mutable QHash<QString, std::pair<int, int>> heights_;  // → (width, height)
};

// The list of the conversation: no selection, links open on click, a row's text copies from its
// context menu.
class ChatHistoryList : public QListView {
    Q_OBJECT
public:
    explicit ChatHistoryList(QWidget* parent = nullptr);

    ChatHistoryModel* historyModel() const { return model_; }
    ChatBubbleDelegate* bubbleDelegate() const { return delegate_; }

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QString linkAt(const QPoint& pos) const;

    ChatHistoryModel* model_;
    ChatBubbleDelegate* delegate_;
};
