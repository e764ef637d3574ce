/*
 * Turns a chat message into rectangles and laid-out text, paints them and finds the link under a
 * point. A size request is answered from a kept layout or, failing that, from a guess at the
 * height that lays out no text. measure() then swaps the guess for real heights, piece by piece,
 * for the part of the row it is told is in view, and reports whether the row's height moved so
 * that the view can place its rows again. Painting and link lookup both fetch their text through
 * pieceText(), which builds again what the bounded text cache has let go. Rows, estimates and
 * paragraph widths are cached by message key, so a key must stand for an unchanging text.
 */
#include "UI/Windows/ChatHistory/ChatBubbleDelegate.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextOption>

#include "UI/DesignKit/DesignKit.h"
#include "UI/Text/EmojiText.h"
#include "UI/Text/StyledTextHtml.h"
#include "UI/Windows/ChatHistory/BubbleRow.h"

namespace {
constexpr int kUserPadX = 12;
constexpr int kUserPadY = 8;
constexpr int kUserCorner = 16;
constexpr int kTopPad = 1;
constexpr int kCaptionGap = 2;
constexpr int kBottomPad = 2;
constexpr double kQueuedOpacity = 0.6;
// The pet's paragraphs are set at one and a half lines.
constexpr double kPetLineFactor = 1.5;
// Laid-out text kept for drawing again, in characters: a few screens of the longest lines.
constexpr qsizetype kKeptTextLength = 120'000;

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

int maxUserTextWidth() { return BubbleRow::kUserBubbleMaxWidth - 2 * kUserPadX; }
// The 2 is the left offset place() gives the pet's text. A view 400 wide leaves 400 - 2 - 40 =
// 358; a very narrow one still gets 120, so the text may then run past the row's edge.
int petTextWidth(int width) { return std::max(width - 2 - BubbleRow::kPetRightGap, 120); }

// Where a row's text is cut into pieces: at a line break in the last half of a piece's length, else
// after a space, else between two characters.
std::vector<std::pair<qsizetype, qsizetype>> pieceRanges(const QString& s) {
    // The ranges are half-open. With n = 1000, 2300 characters without a break give 0..1000,
    // 1000..2000 and 2000..2300, while an empty text gives the single range 0..0, so a row has at
    // least one piece.
    constexpr qsizetype n = ChatBubbleDelegate::kPieceLength;
    std::vector<std::pair<qsizetype, qsizetype>> out;
    qsizetype from = 0;
    while (s.size() - from > n) {
        const qsizetype limit = from + n;
        qsizetype cut = -1, next = -1;
        // The line break belongs to neither piece, since stacking the two pieces already starts a
        // new line; kept, it would show as an empty line. A break at 700 in 1500 characters gives
        // 0..700 and 701..1500.
        for (qsizetype i = limit - 1; i > from + n / 2 && cut < 0; --i)
            if (s.at(i) == u'\n') cut = i, next = i + 1;  // the piece's end is the line break
        // The space stays at the end of the earlier piece, so no character is lost. The zero width
        // space is tested by itself because isSpace() does not count it.
        for (qsizetype i = limit - 1; i > from + n / 2 && cut < 0; --i)
            if (s.at(i).isSpace() || s.at(i) == QChar(0x200B)) cut = next = i + 1;
        if (cut < 0) {
            // One character more than a piece is looked at, so that the boundary at n is judged
            // with what follows it: a surrogate pair or a letter with its marks is not split
            // there.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, QStringView(s).mid(from, n + 1).toString());
            characters.setPosition(n);
            if (!characters.isAtBoundary()) characters.toPreviousBoundary();
            // At least one character is taken even when a single cluster fills the whole piece;
            // with a cut at 0 the loop would never end.
            cut = next = from + std::max<qsizetype>(characters.position(), 1);
        }
        out.emplace_back(from, cut);
        from = next;
    }
    out.emplace_back(from, s.size());
    return out;
}

// Cuts the styled runs at the offsets pieceRanges() found in the joined text, keeping each run's
// style. With runs of 400 and 900 characters, the slice 1000..1300 takes 300 characters from
// offset 600 of the second run.
StyledText sliceRuns(const StyledText& text, qsizetype from, qsizetype to) {
    StyledText out;
    qsizetype at = 0;
    for (const StyledRun& run : text.runs) {
        const qsizetype end = at + run.text.size();
        if (end > from && at < to) {
            StyledRun part = run;
            const qsizetype a = std::max(from, at), b = std::min(to, end);
            part.text = run.text.mid(a - at, b - a);
            out.runs.push_back(std::move(part));
        }
        at = end;
        // `at` has moved to the start of the next run, so from here on nothing can overlap the
        // slice.
        if (at >= to) break;
    }
    return out;
}

bool isWide(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
           (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || c.isHighSurrogate();
}

const QFontMetricsF& textMetrics() {
    static const QFontMetricsF fm(pointFont(BubbleRow::kTextPointSize));
    return fm;
}

// The width of each paragraph of a text on one line, guessed from its characters' usual widths
// without laying it out. A long paragraph is judged by a sample of its characters, so a line at the
// chat's cap costs about as much as a short one.
std::vector<float> paragraphAdvances(QStringView text) {
    // Up to 511 characters the step is 1 and each one is counted. A paragraph of 1000 has step 3:
    // 334 characters are looked at and their sum is multiplied by 3.
    constexpr qsizetype kSample = 256;
    const float narrow = float(textMetrics().averageCharWidth()), wide = float(textMetrics().height());
    const auto advance = [&](QChar c) -> float {
        const char16_t u = c.unicode();
        // Combining marks, joiners and variation selectors take no room.
        if ((u >= 0x0300 && u <= 0x036F) || u == 0x200B || u == 0x200D || (u >= 0xFE00 && u <= 0xFE0F) ||
            (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) || (u >= 0x20D0 && u <= 0x20FF))
            return 0;
        // A character outside the basic plane (an emoji) is wide, half of it in each unit of its pair:
        // a sample that falls on every other unit of a line of emoji counts each unit for what it is.
        if (c.isSurrogate()) return wide / 2;
        return isWide(c) ? wide : narrow;
    };
    std::vector<float> out;
    // `<=` rather than `<`, so that an empty text, or the empty line after a final line break,
    // still yields a paragraph of width 0, which the height estimate counts as one line.
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0) end = text.size();
        const qsizetype n = end - from;
        const qsizetype step = std::max<qsizetype>(n / kSample, 1);
        float sum = 0;
        for (qsizetype i = from; i < end; i += step) sum += advance(text.at(i));
        out.push_back(sum * float(step));
        from = end + 1;
    }
    return out;
}

// Takes widths that do not depend on the row's width, so a resize can estimate again without
// reading the text.
int estimatedTextHeight(const std::vector<float>& advances, int textWidth, bool pet) {
    const double line = textMetrics().lineSpacing() * (pet ? kPetLineFactor : 1.0);
    const double width = std::max(textWidth, 1);
    double lines = 0;
    // Each paragraph takes at least one line. An advance of 500 in a width of 244 makes 3 lines;
    // at a line spacing of 20 that is 60 for the user and 90 for the pet.
    for (const float a : advances) lines += std::max(1.0, std::ceil(a / width));
    return int(std::ceil(lines * line));
}

int estimatedTextHeight(QStringView text, int textWidth, bool pet) {
    return estimatedTextHeight(paragraphAdvances(text), textWidth, pet);
}
}  // namespace

// The cache's limit is counted in characters, the cost measurePiece() gives each document, so it
// holds about 120 full pieces, or many more short ones.
ChatBubbleDelegate::ChatBubbleDelegate(QObject* parent) : QStyledItemDelegate(parent), texts_(kKeptTextLength) {}

bool ChatBubbleDelegate::Layout::measured() const {
    return std::all_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.measured; });
}

// Only looks: it creates no row and lays nothing out, so it can be called while the view is
// placing rows. A piece counts as measured even after its document has left the text cache,
// because its height is still known.
int ChatBubbleDelegate::measuredPieceIn(const ChatHistoryModel::Item& item, int width, int top, int bottom) const {
    const auto r = rows_.constFind(cacheKey(item));
    if (r == rows_.constEnd() || r->width != width) return -1;
    const int textTop = r->layout.textRect.top();
    for (size_t i = 0; i < r->layout.pieces.size(); ++i) {
        const Piece& p = r->layout.pieces[i];
        if (p.measured && textTop + p.top + p.height > top && textTop + p.top < bottom) return int(i);
    }
    return -1;
}

int ChatBubbleDelegate::pieceTop(const ChatHistoryModel::Item& item, int width, int piece) const {
    const auto r = rows_.constFind(cacheKey(item));
    // A piece of -1, which measuredPieceIn() returns for none, also ends here, so the caller then
    // gets the top of the row itself.
    if (r == rows_.constEnd() || r->width != width || piece < 0 || size_t(piece) >= r->layout.pieces.size()) return 0;
    return r->layout.textRect.top() + r->layout.pieces[size_t(piece)].top;
}

int ChatBubbleDelegate::measuredPieces() const {
    int n = 0;
    for (const Row& r : rows_)
        n += int(std::count_if(r.layout.pieces.begin(), r.layout.pieces.end(), [](const Piece& p) { return p.measured; }));
    return n;
}

// Paragraph widths go too, as they were guessed from font metrics. The captions last drawn stay:
// they record what is on screen, not a layout.
void ChatBubbleDelegate::clearCache() {
    rows_.clear();
    texts_.clear();
    estimates_.clear();
    advances_.clear();
}

// A waiting line has an entry of its own, so once it stops waiting it starts again from an
// estimate. The paragraph widths and captions use the plain key and are shared by both states.
QString ChatBubbleDelegate::cacheKey(const ChatHistoryModel::Item& item) {
    return item.waiting ? item.key + QStringLiteral("#waiting") : item.key;
}

// Can be called again whenever the text height changes; it leaves the pieces alone. For a user's
// text of 244 by 20 in a row 400 wide, the bubble is 268 by 36 at x 132, the text starts at (144,
// 9) and the caption at y 39. QRect::bottom() is the last row of pixels inside, hence each + 1.
// The pet's bubble stays empty, which is how paint() knows to draw none.
void ChatBubbleDelegate::place(const ChatHistoryModel::Item& item, int width, int textWidth, int textHeight,
                               Layout& l) {
    static const int captionHeight = QFontMetrics(pointFont(BubbleRow::kCaptionPointSize)).height();
    if (item.message.isUser) {
        const int bubbleWidth = textWidth + 2 * kUserPadX;
        l.bubbleRect = QRect(width - bubbleWidth, kTopPad, bubbleWidth, textHeight + 2 * kUserPadY);
        l.textRect = QRect(l.bubbleRect.x() + kUserPadX, kTopPad + kUserPadY, textWidth, textHeight);
        l.captionRect = QRect(0, l.bubbleRect.bottom() + 1 + kCaptionGap, std::max(width - 2, 1), captionHeight);
        l.captionAlignment = Qt::AlignRight;
    } else {
        l.textRect = QRect(2, kTopPad, textWidth, textHeight);
        l.captionRect = QRect(4, l.textRect.bottom() + 1 + kCaptionGap, std::max(width - 4, 1), captionHeight);
    }
    l.height = l.captionRect.bottom() + 1 + kBottomPad;
}

int ChatBubbleDelegate::estimatedHeight(const ChatHistoryModel::Item& item, int width) const {
    const QString key = cacheKey(item);
    // One width is kept per key: an estimate for another width replaces it.
    if (const auto e = estimates_.constFind(key); e != estimates_.constEnd() && e->first == width) return e->second;
    const bool pet = !item.message.isUser;
    const int textWidth = pet ? petTextWidth(width) : maxUserTextWidth();
    auto advances = advances_.find(item.key);
    if (advances == advances_.end())
        advances = advances_.insert(item.key, paragraphAdvances(QStringView(item.message.text).left(BubbleRow::kMaxShownLength)));
    Layout l;
    place(item, width, textWidth, estimatedTextHeight(*advances, textWidth, pet), l);
    estimates_.insert(key, {width, l.height});
    return l.height;
}

// The reference points into rows_, so it holds only until another row is inserted or the cache is
// cleared. Asking for the same row at the same width leaves it valid; asking at another width
// resets its pieces to estimates.
ChatBubbleDelegate::Row& ChatBubbleDelegate::row(const ChatHistoryModel::Item& item, int width,
                                                 const QPalette&) const {
    const QString key = cacheKey(item);
    auto it = rows_.find(key);
    if (it != rows_.end() && it->width == width) return *it;
    if (it == rows_.end()) {
        Row r;
        r.plain = item.message.isUser;
        // Lines are bounded where they enter the memory; a row stays bounded even for a line that
        // came some other way.
        ChatMessage shown = item.message;
        // The length is cut before the marks are, so the work on marks is bounded as well.
        shown.text = BubbleRow::withBoundedMarks(ChatMessage::boundedText(shown.text, BubbleRow::kMaxShownLength));
        if (r.plain) {
            r.shown = BubbleRow::withBreakOpportunities(shown.text);
        } else {
            r.styled = BubbleRow::petStyled(shown);
            // Piece offsets are found in this string but applied to the runs by sliceRuns(), so it
            // must be the runs' texts joined with nothing added between them.
            r.shown = r.styled.string();
        }
        it = rows_.insert(key, std::move(r));
    }
    // Laid out again for the new width; what it shows stays.
    Row& r = *it;
    r.width = width;
    // Undoes the narrowing measurePiece() may have done for a short user line at the previous
    // width.
    r.textWidth = r.plain ? maxUserTextWidth() : petTextWidth(width);
    r.layout = Layout{};
    int top = 0;
    for (const auto& [from, to] : pieceRanges(r.shown)) {
        Piece p{from, to, top, estimatedTextHeight(QStringView(r.shown).mid(from, to - from), r.textWidth, !r.plain), false};
        top += p.height;
        r.layout.pieces.push_back(p);
    }
    place(item, width, r.textWidth, top, r.layout);
    return r;
}

std::shared_ptr<QTextDocument> ChatBubbleDelegate::makeText(const Row& r, const Piece& piece,
                                                            const QPalette& palette) const {
    auto doc = std::make_shared<QTextDocument>();
    // Without a margin the document is exactly as tall as its lines, so stacked pieces read as one
    // text with no gap between them.
    doc->setDocumentMargin(0);
    doc->setDefaultFont(pointFont(BubbleRow::kTextPointSize));
    QTextOption wrap = doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(wrap);
    if (r.plain) {
        doc->setPlainText(r.shown.mid(piece.from, piece.to - piece.from));
    } else {
        // The text colour is written into the document here, so a kept document goes stale when
        // the palette changes, until clearCache() is called.
        StyledTextHtml::fill(*doc, sliceRuns(r.styled, piece.from, piece.to), palette.color(QPalette::WindowText));
    }
    doc->setTextWidth(r.textWidth);
    return doc;
}

// Lays out the piece even if it was measured before, which is how pieceText() gets back a document
// the cache has dropped.
bool ChatBubbleDelegate::measurePiece(const ChatHistoryModel::Item& item, Row& r, const QPalette& palette,
                                      int index) const {
    Layout& l = r.layout;
    Piece& piece = l.pieces[size_t(index)];
    auto doc = makeText(r, piece, palette);
    // An ideal width of 52.3 gives a text 53 wide and a bubble of 77. A text in several pieces
    // keeps the full width, since its pieces must share one.
    if (r.plain && l.pieces.size() == 1) {
        // A short line of the user's gets a bubble as wide as its text.
        r.textWidth = std::min(maxUserTextWidth(), int(std::ceil(doc->idealWidth())));
        doc->setTextWidth(r.textWidth);
    }
    piece.height = int(std::ceil(doc->size().height()));
    piece.measured = true;
    // The key must be spelled exactly as in pieceText(), which looks the document up. The cache
    // owns the pointer it is given, while the shared pointer inside keeps a document alive for a
    // caller still using it after it is dropped.
    texts_.insert(cacheKey(item) + u'@' + QString::number(r.width) + u'#' + QString::number(index),
                  new std::shared_ptr<QTextDocument>(doc), std::max<qsizetype>(piece.to - piece.from, 1));
    const int before = l.height;
    int top = 0;
    // A new height moves the pieces below it, so the tops are added up afresh before the
    // rectangles are set.
    for (Piece& p : l.pieces) {
        p.top = top;
        top += p.height;
    }
    place(item, r.width, r.textWidth, top, l);
    return l.height != before;
}

bool ChatBubbleDelegate::measure(const ChatHistoryModel::Item& item, int width, const QPalette& palette, int top,
                                 int bottom) const {
    if (item.kind != ChatHistoryModel::Kind::message) return false;
    // The height the view was given: a row laid out for the first time at this width gives up its
    // estimate as a whole for the estimates of its pieces, which is a change of height too, even
    // when no piece is measured.
    const auto laidOut = rows_.constFind(cacheKey(item));
    const int before = laidOut != rows_.constEnd() && laidOut->width == width ? laidOut->layout.height
                                                                              : estimatedHeight(item, width);
    // Must come after `before` is read, as this call may replace the layout that height came from.
    Row& r = row(item, width, palette);
    // Each piece laid out moves the ones after it: look again until every piece in view is measured.
    for (bool again = true; again;) {
        again = false;
        const int textTop = r.layout.textRect.top();
        for (size_t i = 0; i < r.layout.pieces.size(); ++i) {
            const Piece& p = r.layout.pieces[i];
            if (p.measured || textTop + p.top + p.height <= top || textTop + p.top >= bottom) continue;
            measurePiece(item, r, palette, int(i));
            again = true;
            break;
        }
    }
    return r.layout.height != before;
}

ChatBubbleDelegate::Layout ChatBubbleDelegate::layout(const ChatHistoryModel::Item& item, int width,
                                                      const QPalette& palette) const {
    // This range takes in each piece, so the cost grows with the length of the text. The row()
    // call after it finds the row just measured and returns a copy.
    measure(item, width, palette, 0, std::numeric_limits<int>::max());
    return row(item, width, palette).layout;
}

std::shared_ptr<QTextDocument> ChatBubbleDelegate::pieceText(const ChatHistoryModel::Item& item, int width,
                                                             const QPalette& palette, int index) const {
    Row& r = row(item, width, palette);
    if (index < 0 || size_t(index) >= r.layout.pieces.size()) return {};
    const QString key = cacheKey(item) + u'@' + QString::number(width) + u'#' + QString::number(index);
    // The shared pointer is copied out, so the caller's document outlives its place in the cache.
    if (const auto* kept = texts_.object(key)) return *kept;
    if (measurePiece(item, r, palette, index)) emit rowHeightChanged();
    // The document is there to be found: a piece costs at most 1000 of the cache's 120,000, so the
    // insert just made cannot be refused as too large.
    return *texts_.object(key);
}

// Lays out no text, because a view may ask this of rows far out of sight. The gap below a row is
// added here and is not part of Layout::height.
QSize ChatBubbleDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const ChatHistoryModel*>(index.model());
    const auto* item = model ? model->item(index.row()) : nullptr;
    const int width = rowWidth(option);
    if (!item) return {width, 0};
    if (item->kind == ChatHistoryModel::Kind::working) return {width, kWorkingHeight + kRowGap};
    if (const auto r = rows_.constFind(cacheKey(*item)); r != rows_.constEnd() && r->width == width)
        return {width, r->layout.height + kRowGap};
    return {width, estimatedHeight(*item, width) + kRowGap};
}

void ChatBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const ChatHistoryModel*>(index.model());
    const auto* item = model ? model->item(index.row()) : nullptr;
    if (!item || item->kind == ChatHistoryModel::Kind::working) return;  // the working row is a widget
    const int width = rowWidth(option);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QRect shown = view ? view->viewport()->rect() : option.rect;
    // The visible part in the row's own coordinates: with a viewport 600 high and a row starting
    // at -150, that is 150..750.
    const int top = shown.top() - option.rect.top(), bottom = shown.bottom() + 1 - option.rect.top();
    // The list measures what comes into view before drawing it; this is for a row it has not.
    if (measure(*item, width, option.palette, top, bottom)) emit rowHeightChanged();
    // Stays valid through the loop below, since pieceText() asks for this same row at this same
    // width.
    const Layout& l = row(*item, width, option.palette).layout;
    painter->save();
    painter->translate(option.rect.topLeft());
    if (item->waiting) painter->setOpacity(kQueuedOpacity);
    painter->setRenderHint(QPainter::Antialiasing);
    if (!l.bubbleRect.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(BubbleRow::userBubbleColor());
        painter->drawRoundedRect(QRectF(l.bubbleRect), kUserCorner, kUserCorner);
    }
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = option.palette;
    // The user's plain text carries no colour of its own and is drawn in the palette's Text, which
    // is set to the window's text colour to match the pet's.
    ctx.palette.setColor(QPalette::Text, option.palette.color(QPalette::WindowText));
    for (size_t i = 0; i < l.pieces.size(); ++i) {
        const Piece& p = l.pieces[i];
        const int pieceTop = l.textRect.top() + p.top;
        if (pieceTop + p.height <= top || pieceTop >= bottom) continue;
        const auto doc = pieceText(*item, width, option.palette, int(i));
        painter->save();
        painter->translate(l.textRect.left(), pieceTop);
        // In the piece's own coordinates, so the layout can skip lines out of view. For a piece
        // 300 high at 100, with 150..750 visible, the clip starts at 50 and is 250 high.
        ctx.clip = QRectF(0, std::max(0, top - pieceTop), l.textRect.width(),
                          std::min(p.height, bottom - pieceTop) - std::max(0, top - pieceTop));
        doc->documentLayout()->draw(painter, ctx);
        painter->restore();
    }
    painter->setFont(pointFont(BubbleRow::kCaptionPointSize));
    painter->setPen(DesignKit::Colors::make(DesignKit::currentPalette()).tertiaryText);
    // The source's emoji ("0️⃣ zero", "☁️ cloud") are colour pictures only when drawn apart.
    const QString caption = BubbleRow::caption(item->message, item->footer, clock_->wallNow());
    // Kept so that the list can compare it with the caption due now and redraw just the rows whose
    // caption has changed.
    captions_[item->key] = caption;
    EmojiText::drawLine(*painter, QRectF(l.captionRect), int(l.captionAlignment | Qt::AlignVCenter), caption);
    painter->restore();
}

// The rectangle must be as wide as the row was drawn: another width would make row() discard the
// measured pieces and lay the row out again.
QString ChatBubbleDelegate::linkAt(const ChatHistoryModel::Item& item, const QRect& rowRect, const QPoint& pos,
                                   const QPalette& palette) const {
    if (item.kind == ChatHistoryModel::Kind::working) return {};
    const Layout& l = row(item, rowRect.width(), palette).layout;
    const QPoint local = pos - rowRect.topLeft() - l.textRect.topLeft();
    if (local.x() < 0 || local.y() < 0 || local.x() >= l.textRect.width() || local.y() >= l.textRect.height())
        return {};
    for (size_t i = 0; i < l.pieces.size(); ++i) {
        const Piece& p = l.pieces[i];
        if (local.y() < p.top || local.y() >= p.top + p.height) continue;
        const auto doc = pieceText(item, rowRect.width(), palette, int(i));
        // Each piece is a document starting at its own 0, so a point 1250 below the top of the
        // text is looked up at 50 in a piece that starts at 1200.
        return doc ? doc->documentLayout()->anchorAt(local - QPoint(0, p.top)) : QString();
    }
    return {};
}
