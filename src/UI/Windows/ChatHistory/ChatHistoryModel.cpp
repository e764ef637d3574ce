#include "UI/Windows/ChatHistory/ChatHistoryModel.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "UI/Windows/ChatHistory/BubbleRow.h"
#include "UI/Windows/ChatHistory/ChatBubbleDelegate.h"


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

void ChatHistoryModel::removeRun(int first, int last) {
    beginRemoveRows({}, first, last);
    messages_.erase(messages_.begin() + first, messages_.begin() + last + 1);
    rowOfKey_.clear();
    for (size_t i = 0; i < messages_.size(); ++i) rowOfKey_.insert(messages_[i].key, int(i));
    endRemoveRows();
}

int ChatHistoryModel::dropRowsGoneFrom(const std::vector<ChatMessage>& chat) {
    QHash<QString, int> placeInChat;
    placeInChat.reserve(qsizetype(chat.size()));
    for (size_t i = 0; i < chat.size(); ++i) placeInChat.insert(keyOf(chat[i]), int(i));
    // The lines the chat still holds must stand in its order; were they ever not, the rows are
    // all placed again rather than shown in an order the memory does not have.
    int last = -1;
    bool inOrder = true;
    for (const Item& it : messages_) {
        const int at = placeInChat.value(it.key, -1);
        if (at < 0) continue;
        if (at < last) inOrder = false;
        last = at;
    }
    const int before = messageCount();
    if (!inOrder) {
        if (before > 0) removeRun(0, before - 1);
        return before;
    }
    // From the end, so the rows still to look at keep their numbers.
    for (int r = before - 1; r >= 0;) {
        if (placeInChat.contains(messages_[size_t(r)].key)) {
            --r;
            continue;
        }
        const int end = r;
        while (r >= 0 && !placeInChat.contains(messages_[size_t(r)].key)) --r;
        removeRun(r + 1, end);
    }
    return before - messageCount();
}

int ChatHistoryModel::sync(const std::vector<ChatMessage>& chat,
                           const std::function<bool(const ChatMessage&)>& isWaiting) {
    // The memory forgot lines (let go, or the oldest dropped at its cap): so does the list.
    dropRowsGoneFrom(chat);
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

ChatHistoryList::ChatHistoryList(QWidget* parent)
    : QListView(parent),
      model_(new ChatHistoryModel(this)),
      delegate_(new ChatBubbleDelegate(this)),
      captionTimer_(new QTimer(this)) {
    captionTimer_->setSingleShot(true);
    connect(captionTimer_, &QTimer::timeout, this, [this] { refreshCaptions(); });
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's room is kept whether it shows or not, so the rows' width, and with it their
    // heights, never depend on it: a bar that came when rows were laid out narrower and went when
    // they were laid out wider would lay the list out again and again. It hides itself when there is
    // nothing to scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = verticalScrollBar();
    bar->hide();
    connect(bar, &QScrollBar::rangeChanged, bar, [bar](int min, int max) { bar->setVisible(max > min); });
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
    connect(delegate_, &ChatBubbleDelegate::rowHeightChanged, this, [this] { scheduleDelayedItemsLayout(); },
            Qt::QueuedConnection);
}

void ChatHistoryList::doItemsLayout() {
    if (placing_) {
        QListView::doItemsLayout();
        return;
    }
    placing_ = true;
    QListView::doItemsLayout();
    keepAnchor();
    measureInView();
    placing_ = false;
    noteAnchor();
}

void ChatHistoryList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (placing_) return;
    noteAnchor();
    placing_ = true;
    measureInView();
    placing_ = false;
    noteAnchor();
    // Rows that came into view may be due to change sooner than those that were.
    scheduleCaptionRefresh();
}

void ChatHistoryList::setClock(const Clock* clock) {
    delegate_->setClock(clock);
    if (isVisible()) refreshCaptions();
}

bool ChatHistoryList::refreshingCaptions() const { return captionTimer_->isActive(); }

int ChatHistoryList::refreshCaptions() {
    int redrawn = 0;
    if (isVisible()) {
        const QDateTime now = delegate_->clock().wallNow();
        const int w = viewport()->width(), h = viewport()->height();
        for (int r = firstRowInView(); r < model_->messageCount(); ++r) {
            const QRect rect = visualRect(model_->index(r));
            if (rect.top() >= h) break;
            const int bottom = rowBottom(r);
            if (bottom <= 0) continue;
            const auto* item = model_->item(r);
            const QString shown = delegate_->shownCaption(item->key);
            // A row not drawn yet tells the time of when it is.
            if (shown.isNull() || BubbleRow::caption(item->message, item->footer, now) == shown) continue;
            viewport()->update(QRect(0, rect.top(), w, bottom - rect.top()));
            ++redrawn;
        }
    }
    scheduleCaptionRefresh();
    return redrawn;
}

void ChatHistoryList::scheduleCaptionRefresh() {
    if (!isVisible()) {
        captionTimer_->stop();
        return;
    }
    // A caption changes only when a whole minute since its line has gone by; none waits over one.
    constexpr qint64 kMinute = 60'000;
    const QDateTime now = delegate_->clock().wallNow();
    const int h = viewport()->height();
    qint64 due = kMinute;
    for (int r = firstRowInView(); r < model_->messageCount(); ++r) {
        if (visualRect(model_->index(r)).top() >= h) break;
        const auto* item = model_->item(r);
        if (item->footer) continue;
        const qint64 age = item->message.date.msecsTo(now);
        due = std::min(due, age < 0 ? kMinute - age : kMinute - age % kMinute);
    }
    // A little late rather than early, so that the caption has changed when the timer wakes.
    const int wait = int(std::clamp<qint64>(due + 50, 250, kMinute));
    if (!captionTimer_->isActive() || captionTimer_->remainingTime() > wait) captionTimer_->start(wait);
}

void ChatHistoryList::showEvent(QShowEvent* e) {
    QListView::showEvent(e);
    refreshCaptions();
}

void ChatHistoryList::hideEvent(QHideEvent* e) {
    QListView::hideEvent(e);
    // Hidden or minimised, nobody reads the captions; showing the list again brings them up to date.
    captionTimer_->stop();
}

void ChatHistoryList::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    scheduleDelayedItemsLayout();
    // Rows are as tall as their text at the new width: placed again now, not a moment later; but a
    // resize that comes from placing the rows waits for that to finish, never lays out inside it.
    if (!placing_) executeDelayedItemsLayout();
}

void ChatHistoryList::measureInView() {
    if (!isVisible() || model_->rowCount() == 0) return;
    // Each round measures what came into view when the last one moved the rows; a few settle it.
    for (int round = 0; round < 8; ++round) {
        const int w = viewport()->width(), h = viewport()->height();
        bool changed = false;
        for (int r = firstRowInView(); r < model_->rowCount(); ++r) {
            const QRect rect = visualRect(model_->index(r));
            if (rect.top() >= h) break;
            if (rowBottom(r) <= 0) continue;
            if (const auto* item = model_->item(r))
                changed = delegate_->measure(*item, w, palette(), -rect.top(), h - rect.top()) || changed;
        }
        if (!changed) return;
        QListView::doItemsLayout();
        keepAnchor();
    }
}

void ChatHistoryList::noteAnchor() {
    const QScrollBar* bar = verticalScrollBar();
    anchor_.atEnd = bar->value() >= bar->maximum();
    anchor_.key.clear();
    const int w = viewport()->width(), h = viewport()->height();
    for (int r = firstRowInView(); r < model_->messageCount(); ++r) {
        const QRect rect = visualRect(model_->index(r));
        if (rect.top() >= h) break;
        if (rowBottom(r) <= 0) continue;
        const auto* item = model_->item(r);
        const int piece = delegate_->measuredPieceIn(*item, w, -rect.top(), h - rect.top());
        // Failing a piece laid out already, the first row in view.
        if (piece < 0 && !anchor_.key.isEmpty()) continue;
        anchor_.key = item->key;
        anchor_.piece = piece;
        anchor_.top = rect.top() + delegate_->pieceTop(*item, w, piece);
        if (piece >= 0) return;
    }
}

int ChatHistoryList::rowBottom(int row) const {
    const QModelIndex index = model_->index(row);
    return visualRect(index).top() + sizeHintForIndex(index).height();
}

int ChatHistoryList::firstRowInView() const {
    // The view keeps a row's height in 16 bits, so inside a taller row it finds no row at a point;
    // the rows' tops are right and in order.
    if (const QModelIndex at = indexAt(QPoint(0, 0)); at.isValid()) return at.row();
    int lo = 0, hi = model_->rowCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (visualRect(model_->index(mid)).top() <= 0) lo = mid;
        else hi = mid - 1;
    }
    return std::max(lo, 0);
}

void ChatHistoryList::keepAnchor() {
    QScrollBar* bar = verticalScrollBar();
    if (anchor_.atEnd) {
        bar->setValue(bar->maximum());
        return;
    }
    const int r = model_->rowOf(anchor_.key);
    if (r < 0) return;
    const int now = visualRect(model_->index(r)).top() +
                    delegate_->pieceTop(*model_->item(r), viewport()->width(), anchor_.piece);
    bar->setValue(bar->value() + now - anchor_.top);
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
