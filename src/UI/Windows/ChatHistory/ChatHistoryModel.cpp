#include "UI/Windows/ChatHistory/ChatHistoryModel.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

#include "UI/DesignKit/DesignKit.h"
#include "UI/Text/EmojiText.h"
#include "UI/Windows/ChatHistory/BubbleRow.h"

namespace {
constexpr int kUserPadX = 12;
constexpr int kUserPadY = 8;
constexpr int kUserCorner = 16;
constexpr int kTopPad = 1;
constexpr int kCaptionGap = 2;
constexpr int kBottomPad = 2;
constexpr double kQueuedOpacity = 0.6;

// Rows are laid out for the width they are drawn in: the view's viewport, not the option's
// rectangle (the whole view when a size is asked for).
int rowWidth(const QStyleOptionViewItem& option) {
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) return view->viewport()->width();
    return option.rect.width();
}

QFont pointFont(double points) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    return f;
}
}  // namespace

QString ChatHistoryModel::keyOf(const ChatMessage& m) {
    if (m.id) return *m.id;
    // Lines kept from before lines had ids: their date, side and text name them.
    return QString::number(m.date.toMSecsSinceEpoch()) + (m.isUser ? u'u' : u'p') +
           QString::number(qHash(m.text), 36) + u':' + QString::number(m.text.size());
}

QString ChatHistoryModel::waitingFooter() { return QStringLiteral("in coda: ti rispondo appena posso"); }

int ChatHistoryModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return messageCount() + (working_ ? 1 : 0);
}

const ChatHistoryModel::Item* ChatHistoryModel::item(int row) const {
    if (row < 0) return nullptr;
    if (row < messageCount()) return &messages_[size_t(row)];
    if (working_ && row == messageCount()) return &workingItem_;
    return nullptr;
}

QVariant ChatHistoryModel::data(const QModelIndex& index, int role) const {
    const Item* it = item(index.row());
    if (!it) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return it->message.text;
    return {};
}

void ChatHistoryModel::insertRun(int row, std::vector<Item>& run) {
    if (run.empty()) return;
    beginInsertRows({}, row, row + int(run.size()) - 1);
    messages_.insert(messages_.begin() + row, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    if (size_t(row) + run.size() == messages_.size()) {
        for (size_t i = size_t(row); i < messages_.size(); ++i) rowOfKey_.insert(messages_[i].key, int(i));
    } else {
        rowOfKey_.clear();
        for (size_t i = 0; i < messages_.size(); ++i) rowOfKey_.insert(messages_[i].key, int(i));
    }
    endInsertRows();
    run.clear();
}

int ChatHistoryModel::sync(const std::vector<ChatMessage>& chat,
                           const std::function<bool(const ChatMessage&)>& isWaiting) {
    int added = 0;
    int after = -1;  // the row of the last chat line already shown
    std::vector<Item> run;
    int runRow = 0;
    for (const ChatMessage& m : chat) {
        const QString key = keyOf(m);
        if (rowOfKey_.contains(key)) {
            // The new lines before this one go in first: this line's row moves down by as many.
            insertRun(runRow, run);
            after = rowOfKey_.value(key);
            continue;
        }
        if (run.empty()) runRow = after + 1;
        const bool waiting = m.isUser && isWaiting && isWaiting(m);
        run.push_back(Item{Kind::message, m, waiting ? std::optional<QString>(waitingFooter()) : std::nullopt, key, waiting});
        ++after;
        ++added;
    }
    insertRun(runRow, run);
    updateWaiting(isWaiting);
    return added;
}

void ChatHistoryModel::updateWaiting(const std::function<bool(const ChatMessage&)>& isWaiting) {
    for (size_t i = 0; i < messages_.size(); ++i) {
        Item& it = messages_[i];
        const bool waiting = it.message.isUser && isWaiting && isWaiting(it.message);
        if (waiting == it.waiting) continue;
        it.waiting = waiting;
        it.footer = waiting ? std::optional<QString>(waitingFooter()) : std::nullopt;
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at);
    }
}

int ChatHistoryModel::waitingCount() const {
    return int(std::count_if(messages_.begin(), messages_.end(), [](const Item& it) { return it.waiting; }));
}

void ChatHistoryModel::setWorking(bool shown) {
    if (shown == working_) return;
    const int row = messageCount();
    if (shown) {
        beginInsertRows({}, row, row);
        working_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        working_ = false;
        endRemoveRows();
    }
}

ChatBubbleDelegate::ChatBubbleDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ChatBubbleDelegate::clearCache() {
    layouts_.clear();
    heights_.clear();
}

std::shared_ptr<QTextDocument> ChatBubbleDelegate::document(const ChatHistoryModel::Item& item, int textWidth,
                                                            const QPalette& palette) const {
    auto doc = std::make_shared<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(pointFont(BubbleRow::kTextPointSize));
    QTextOption wrap = doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(wrap);
    // Lines are bounded where they enter the memory; a row stays cheap to lay out even for a line
    // that came some other way.
    ChatMessage shown = item.message;
    shown.text = ChatMessage::boundedText(shown.text, BubbleRow::kMaxShownLength);
    if (shown.isUser) {
        doc->setPlainText(BubbleRow::withBreakOpportunities(shown.text));
    } else {
        doc->setHtml(BubbleRow::petHtml(shown, palette.color(QPalette::WindowText)));
    }
    doc->setTextWidth(textWidth);
    return doc;
}

QString ChatBubbleDelegate::cacheKey(const ChatHistoryModel::Item& item) {
    return item.waiting ? item.key + QStringLiteral("#waiting") : item.key;
}

ChatBubbleDelegate::Layout ChatBubbleDelegate::layout(const ChatHistoryModel::Item& item, int width,
                                                      const QPalette& palette) const {
    const bool cacheable = item.kind == ChatHistoryModel::Kind::message;
    const QString key = cacheable ? cacheKey(item) : QString();
    if (cacheable) {
        if (const Cached* c = layouts_.object(key); c && c->width == width) return c->layout;
    }
    Layout l;
    const QFontMetrics captionMetrics(pointFont(BubbleRow::kCaptionPointSize));
    l.caption = BubbleRow::caption(item.message, item.footer);
    const int captionHeight = captionMetrics.height();
    if (item.message.isUser) {
        const int maxText = BubbleRow::kUserBubbleMaxWidth - 2 * kUserPadX;
        l.text = document(item, maxText, palette);
        const int textWidth = std::min(maxText, int(std::ceil(l.text->idealWidth())));
        l.text->setTextWidth(textWidth);
        const int textHeight = int(std::ceil(l.text->size().height()));
        const int bubbleWidth = textWidth + 2 * kUserPadX;
        l.bubbleRect = QRect(width - bubbleWidth, kTopPad, bubbleWidth, textHeight + 2 * kUserPadY);
        l.textRect = QRect(l.bubbleRect.x() + kUserPadX, kTopPad + kUserPadY, textWidth, textHeight);
        const int captionWidth =
            int(std::ceil(EmojiText::lineWidth(pointFont(BubbleRow::kCaptionPointSize), l.caption))) + 2;
        l.captionRect = QRect(width - 2 - captionWidth, l.bubbleRect.bottom() + 1 + kCaptionGap, captionWidth,
                              captionHeight);
        l.captionAlignment = Qt::AlignRight;
    } else {
        const int textWidth = std::max(width - 2 - BubbleRow::kPetRightGap, 120);
        l.text = document(item, textWidth, palette);
        const int textHeight = int(std::ceil(l.text->size().height()));
        l.textRect = QRect(2, kTopPad, textWidth, textHeight);
        l.captionRect = QRect(4, l.textRect.bottom() + 1 + kCaptionGap, std::max(width - 4, 1), captionHeight);
    }
    l.height = l.captionRect.bottom() + 1 + kBottomPad;
    if (cacheable) {
        layouts_.insert(key, new Cached{width, l});
        heights_.insert(key, {width, l.height});
    }
    return l;
}

QSize ChatBubbleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ChatHistoryModel*>(index.model());
    const auto* item = model ? model->item(index.row()) : nullptr;
    const int width = rowWidth(option);
    if (!item) return {width, 0};
    if (item->kind == ChatHistoryModel::Kind::working) return {width, kWorkingHeight + kRowGap};
    const auto h = heights_.constFind(cacheKey(*item));
    if (h != heights_.constEnd() && h->first == width) return {width, h->second + kRowGap};
    return {width, layout(*item, width, option.palette).height + kRowGap};
}

void ChatBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const ChatHistoryModel*>(index.model());
    const auto* item = model ? model->item(index.row()) : nullptr;
    if (!item || item->kind == ChatHistoryModel::Kind::working) return;  // the working row is a widget
    const Layout l = layout(*item, rowWidth(option), option.palette);
    painter->save();
    painter->translate(option.rect.topLeft());
    if (item->waiting) painter->setOpacity(kQueuedOpacity);
    painter->setRenderHint(QPainter::Antialiasing);
    if (!l.bubbleRect.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(BubbleRow::userBubbleColor());
        painter->drawRoundedRect(QRectF(l.bubbleRect), kUserCorner, kUserCorner);
    }
    painter->save();
    painter->translate(l.textRect.topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = option.palette;
    ctx.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
    ctx.clip = QRectF(0, 0, l.textRect.width(), l.textRect.height());
    l.text->documentLayout()->draw(painter, ctx);
    painter->restore();
    painter->setFont(pointFont(BubbleRow::kCaptionPointSize));
    painter->setPen(DesignKit::Colors::make(DesignKit::currentPalette()).tertiaryText);
    // The source's emoji ("0️⃣ zero", "☁️ cloud") are colour pictures only when drawn apart.
    EmojiText::drawLine(*painter, QRectF(l.captionRect), int(l.captionAlignment | Qt::AlignVCenter), l.caption);
    painter->restore();
}

QString ChatBubbleDelegate::linkAt(const ChatHistoryModel::Item& item, const QRect& rowRect, const QPoint& pos,
                                   const QPalette& palette) const {
    if (item.kind == ChatHistoryModel::Kind::working) return {};
    const Layout l = layout(item, rowRect.width(), palette);
    const QPoint local = pos - rowRect.topLeft() - l.textRect.topLeft();
    if (local.x() < 0 || local.y() < 0 || local.x() >= l.textRect.width() || local.y() >= l.textRect.height())
        return {};
    return l.text->documentLayout()->anchorAt(local);
}

ChatHistoryList::ChatHistoryList(QWidget* parent)
    : QListView(parent), model_(new ChatHistoryModel(this)), delegate_(new ChatBubbleDelegate(this)) {
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setMouseTracking(true);
    // The window's own background, as behind the rest of the window.
    viewport()->setBackgroundRole(QPalette::Window);
    setViewportMargins(8, 14, 8, 2);
}

QString ChatHistoryList::linkAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    const auto* item = model_->item(index.row());
    if (!item) return {};
    const QRect row = visualRect(index);
    return delegate_->linkAt(*item, QRect(row.topLeft(), QSize(viewport()->width(), row.height())), pos, palette());
}

void ChatHistoryList::mouseMoveEvent(QMouseEvent* e) {
    QListView::mouseMoveEvent(e);
    const bool overLink = !linkAt(e->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ChatHistoryList::mouseReleaseEvent(QMouseEvent* e) {
    QListView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    const QString href = linkAt(e->position().toPoint());
    if (!href.isEmpty()) BubbleRow::openLink(href);
}

void ChatHistoryList::contextMenuEvent(QContextMenuEvent* e) {
    const QModelIndex index = indexAt(e->pos());
    const auto* item = model_->item(index.row());
    if (!item || item->kind == ChatHistoryModel::Kind::working) return;
    QMenu menu(this);
    const QString text = item->message.text;
    menu.addAction(QStringLiteral("Copia"), this, [text] { QApplication::clipboard()->setText(text); });
    menu.exec(e->globalPos());
}

void ChatHistoryList::changeEvent(QEvent* e) {
    QListView::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange) {
        delegate_->clearCache();
        scheduleDelayedItemsLayout();
    }
}
