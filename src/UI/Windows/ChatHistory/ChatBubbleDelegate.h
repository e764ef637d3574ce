#pragma once

#include <memory>
#include <vector>

#include <QCache>
#include <QHash>
#include <QStyledItemDelegate>

#include "Core/Text/StyledText.h"
#include "Platform/Clock.h"
#include "UI/Windows/ChatHistory/ChatHistoryModel.h"

class QTextDocument;

// Draws a row of the history in the look of the chat window: the pet's Markdown on the left, the
// user's text in a rounded tinted bubble on the right, a small caption under each.
//
// Laying text out is what costs: a line at the length the chat keeps takes tens of milliseconds. So
// a row is laid out only once it comes into view (until then its height is estimated from its
// characters), and a long row is laid out in pieces of a bounded length, only the pieces in view.
// Heights are kept per width; the laid-out pieces of the rows last drawn are kept up to a bound.
class ChatBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowGap = 12;
    static constexpr int kWorkingHeight = 22;
    // The most characters laid out in one go: about a millisecond of layout whatever the script.
    static constexpr qsizetype kPieceLength = 1000;

    explicit ChatBubbleDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Piece {
        qsizetype from = 0, to = 0;  // in the row's shown text
        int top = 0;                 // below the top of the text
        int height = 0;
        bool measured = false;       // else `height` is an estimate
    };
    struct Layout {
        std::vector<Piece> pieces;
        QRect textRect;    // relative to the row's top-left corner
        QRect bubbleRect;  // the user's bubble; empty for the pet
        QRect captionRect;
        Qt::Alignment captionAlignment = Qt::AlignLeft;
        int height = 0;
        bool measured() const;
    };
    // The row laid out whole for a width (the view's, less its margins).
    Layout layout(const ChatHistoryModel::Item& item, int width, const QPalette& palette) const;
    // Lays out the pieces of a row that reach into `top`..`bottom` (from the row's top) and have not
    // been laid out yet; true when that changed the row's height.
    bool measure(const ChatHistoryModel::Item& item, int width, const QPalette& palette, int top, int bottom) const;
    // The laid-out text of one piece of a row.
    std::shared_ptr<QTextDocument> pieceText(const ChatHistoryModel::Item& item, int width, const QPalette& palette,
                                             int piece) const;
    // The link under a point of a row, if any.
    QString linkAt(const ChatHistoryModel::Item& item, const QRect& rowRect, const QPoint& pos,
                   const QPalette& palette) const;
    // The first piece of a row, already laid out at this width, that reaches into `top`..`bottom`
    // (from the row's top); -1 when there is none.
    int measuredPieceIn(const ChatHistoryModel::Item& item, int width, int top, int bottom) const;
    // How far below the row's top a piece starts; 0 for a row not laid out at this width.
    int pieceTop(const ChatHistoryModel::Item& item, int width, int piece) const;
    // How many pieces of text have been laid out so far, over every row.
    int measuredPieces() const;
    // Forgets every laid-out row (the palette or the font changed).
    void clearCache();

    // The wall clock the captions tell "how long ago" by.
    void setClock(const Clock* clock) { clock_ = clock ? clock : &Clock::system(); }
    const Clock& clock() const { return *clock_; }
    // The caption a row showed when it was last drawn; a null string for a row never drawn.
    QString shownCaption(const QString& key) const { return captions_.value(key); }

signals:
    // A row was drawn before it was measured and its height changed.
    void rowHeightChanged() const;

private:
    struct Row {
        int width = 0;
        bool plain = true;   // the user's text; else the pet's styled runs
        QString shown;       // what is laid out, in pieces
        StyledText styled;
        int textWidth = 0;
        Layout layout;
    };
    Row& row(const ChatHistoryModel::Item& item, int width, const QPalette& palette) const;
    // Lays out one piece and places the row again; true when its height changed.
    bool measurePiece(const ChatHistoryModel::Item& item, Row& r, const QPalette& palette, int piece) const;
    std::shared_ptr<QTextDocument> makeText(const Row& r, const Piece& piece, const QPalette& palette) const;
    // The rectangles of the row from the height of its text.
    static void place(const ChatHistoryModel::Item& item, int width, int textWidth, int textHeight, Layout& l);
    int estimatedHeight(const ChatHistoryModel::Item& item, int width) const;

    // By the row's key and whether it waits, so rows inserted above keep theirs.
    static QString cacheKey(const ChatHistoryModel::Item& item);
    mutable QHash<QString, Row> rows_;
    mutable QCache<QString, std::shared_ptr<QTextDocument>> texts_;
    mutable QHash<QString, std::pair<int, int>> estimates_;  // → (width, height)
    mutable QHash<QString, std::vector<float>> advances_;     // by the message's key
    const Clock* clock_ = &Clock::system();
    mutable QHash<QString, QString> captions_;                // by the row's key
};
