/*
 * Draws the card of recent copies, turns pointer positions into picks, and holds a picker in a
 * floating top-level panel. The card works in y-up coordinates: painting flips the painter and
 * mouse positions are flipped to match, so a QRectF's bottom() is its upper edge on screen.
 * refresh() copies the history, painting records the row and close frames, and the pointer methods
 * test against those recorded frames, so a hit needs a paint first. At each presentAt() the panel
 * either takes the keyboard or borrows keys from where the user types.
 */
#include "UI/Windows/Pickers/ClipboardPicker.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include "Core/World/World.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/WindowFront.h"

namespace {

QColor pickerRgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Text drawn upright with its baseline-left origin at a y-up point.
void pickerText(QPainter& p, QPointF origin, const QString& text, int px, bool bold, const QColor& color) {
    // The painter arrives flipped, which would draw glyphs upside down; the second flip around the
    // origin undoes that for this text alone, and restore() gives the caller back its font, pen
    // and transform.
    p.save();
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.translate(origin);
    p.scale(1, -1);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Must set the font up just as pickerText does, or text centred or right-aligned by this width
// lands off its place.
double pickerTextWidth(const QPainter& p, const QString& text, int px, bool bold) {
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    return QFontMetricsF(f).horizontalAdvance(text);
}

}  // namespace

ClipboardPickerView::ClipboardPickerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt reports moves only while a button is held, and rows would not light up
    // on hover.
    setMouseTracking(true);
}

void ClipboardPickerView::refresh() {
    // A copy, so the rows stay as they are until the next refresh even if the history changes;
    // with no world the card shows its empty text.
    entries = world ? world->clipboard.clipboardHistory : std::vector<ClipboardEntry>{};
    update();
}

// Whole units, rounded down: 125 s gives "2 min fa", 7199 s gives "1h fa". A time later than `now`
// gives a negative count and reads "ora".
QString ClipboardPickerView::relativeTimeIT(const QDateTime& from, const QDateTime& now) {
    const qint64 s = from.secsTo(now);
    if (s < 5) return QStringLiteral("ora");
    if (s < 60) return QStringLiteral("%1s fa").arg(s);
    if (s < 3600) return QStringLiteral("%1 min fa").arg(s / 60);
    if (s < 86400) return QStringLiteral("%1h fa").arg(s / 3600);
    return QStringLiteral("%1g fa").arg(s / 86400);
}

QString ClipboardPickerView::rowText(const QString& text) {
    QString t = text;
    // Replaced before measuring, so each new line counts as two characters towards the limit. A
    // result of 50 stays whole; one of 51 becomes 48 plus the ellipsis.
    t.replace(QLatin1Char('\n'), QStringLiteral("↵ "));
    if (t.size() >= 51) t = t.left(48) + QStringLiteral("…");
    return t;
}

void ClipboardPickerView::drawCard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // Cleared before the early return below, so an empty card keeps no rows to click.
    rowFrames.clear();
    const QRectF P = QRectF(0, 0, width(), height()).adjusted(10, 10, -10, -10);
    QPainterPath card;
    card.addRoundedRect(P, 14, 14);
    p.fillPath(card, QColor::fromRgbF(1, 1, 1, 0.97f));
    p.setPen(QPen(pickerRgb(0.55, 0.40, 0.20, 0.45), 1.4));
    p.drawPath(card);
    const QColor brown = pickerRgb(0.35, 0.20, 0.10);
    pickerText(p, {P.left() + 14, P.bottom() - 24}, QStringLiteral("📋 ultimi appunti"), 13, true, brown);
    // Set before the empty case returns, so the card can be closed with no entries. The whole
    // square takes the click, not just the circle drawn in it.
    closeFrame = QRectF(P.right() - 30, P.bottom() - 30, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.05f));
    p.drawEllipse(closeFrame);
    const double xw = pickerTextWidth(p, QStringLiteral("✕"), 13, true);
    pickerText(p, {closeFrame.center().x() - xw / 2, closeFrame.center().y() - 5}, QStringLiteral("✕"), 13, true,
               pickerRgb(0.35, 0.20, 0.10, 0.8));
    const QColor secondary = QColor::fromRgbF(0, 0, 0, 0.5f);
    if (entries.empty()) {
        pickerText(p, {P.left() + 16, P.center().y()}, QStringLiteral("non ho ancora salvato niente — copia qualcosa!"), 13,
                   false, secondary);
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < int(entries.size()); ++i) {
        const int n = i + 1;
        // Rows step down by 34 and are 30 high, which leaves 4 between them: the first spans 70 to
        // 40 below the card's upper edge, the second 104 to 74.
        const QRectF R(P.left() + 6, P.bottom() - 36 - 34.0 * n, P.width() - 12, 30);
        rowFrames.push_back(R);
        if (hoverIndex == i) {
            QPainterPath hp;
            hp.addRoundedRect(R, 8, 8);
            p.fillPath(hp, pickerRgb(0.98, 0.85, 0.55, 0.65));
        }
        const QRectF badge(R.left() + 6, R.center().y() - 9, 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(pickerRgb(0.95, 0.55, 0.20));
        p.drawEllipse(badge);
        const QString num = QString::number(n);
        const double nw = pickerTextWidth(p, num, 11, true);
        pickerText(p, {badge.center().x() - nw / 2, badge.center().y() - 4}, num, 11, true, Qt::white);
        pickerText(p, {R.left() + 32, R.center().y() - 4}, rowText(entries[size_t(i)].text), 12, false, Qt::black);
        const QString age = relativeTimeIT(entries[size_t(i)].copiedAt, now);
        const double aw = pickerTextWidth(p, age, 10, false);
        pickerText(p, {R.right() - aw - 8, R.center().y() - 4}, age, 10, false, secondary);
    }
}

void ClipboardPickerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode writes the transparent pixels over the old ones; blended in the usual mode they
    // would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Maps y-up y to height() - y, the same rule as toYUp(): in a view 300 high, 290 is drawn 10
    // below the top.
    p.translate(0, height());
    p.scale(1, -1);
    drawCard(p);
}

void ClipboardPickerView::pointerMoved(QPointF pt) {
    std::optional<int> hit;
    for (int i = 0; i < int(rowFrames.size()); ++i)
        if (rowFrames[size_t(i)].contains(pt)) {
            hit = i;
            break;
        }
    // Repaints only when the row under the pointer changes, not on each move; leaving all rows
    // compares as an empty value.
    if (hit != hoverIndex) {
        hoverIndex = hit;
        update();
    }
}

void ClipboardPickerView::pointerExited() {
    if (!hoverIndex) return;
    hoverIndex.reset();
    update();
}

void ClipboardPickerView::pointerPressed(QPointF pt) {
    if (closeFrame.contains(pt)) {
        if (onClose) onClose();
        return;
    }
    for (int i = 0; i < int(rowFrames.size()); ++i) {
        if (!rowFrames[size_t(i)].contains(pt)) continue;
        // The frames date from the last paint while refresh() may since have brought a shorter
        // list, so the index is checked again.
        if (i < int(entries.size())) {
            // Picking comes before closing, and the card closes even when the world is gone and
            // nothing can be picked.
            if (world && onPick) onPick(entries[size_t(i)]);
            if (onClose) onClose();
        }
        return;
    }
}

void ClipboardPickerView::mouseMoveEvent(QMouseEvent* e) { pointerMoved(toYUp(e->position())); }
void ClipboardPickerView::leaveEvent(QEvent*) { pointerExited(); }
void ClipboardPickerView::mousePressEvent(QMouseEvent* e) { pointerPressed(toYUp(e->position())); }

PickerPanel::PickerPanel(QWidget* content, QSize size)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), keys_(new KeyLoan(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(-1000, -1000, size.width(), size.height());
    // The panel becomes the content's parent and so deletes it with itself.
    content->setParent(this);
    content->setGeometry(0, 0, size.width(), size.height());
    // Light look whatever the desktop's theme.
    QPalette light;
    light.setColor(QPalette::WindowText, Qt::black);
    setPalette(light);
    // The default loan: plain Escape only, so Escape with a modifier stays with the typing. A
    // picker with more keys replaces both callbacks through keys().
    keys_->wants = [](const QKeyEvent& e) { return e.key() == Qt::Key_Escape && e.modifiers() == Qt::NoModifier; };
    keys_->take = [this](const QKeyEvent&) { hide(); };
}

void PickerPanel::presentAt(QPoint topLeft, QWidget* typingIn) {
    // Ends a loan from an earlier showing first, since this one may lend from another input or
    // from none.
    keys_->end();
    // Beside the user's typing the panel never takes the keyboard, not even when clicked, so the
    // window manager has no hand-over to make; the window system reads that when it shows the panel.
    const bool beside = typingIn != nullptr;
    // Changing a window flag makes Qt hide the window, so this runs only when the mode differs
    // from the last one.
    if (windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) != beside) {
        hide();
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, beside);
        setAttribute(Qt::WA_ShowWithoutActivating, beside);
        // A window already created is told through its property; before the first showing there is
        // no handle and the attribute alone is set.
        if (QWindow* handle = windowHandle()) handle->setProperty("_q_showWithoutActivating", beside);
    }
    // Stays here if no valid screen area is found; otherwise the next move starts again from
    // topLeft.
    move(topLeft);
    // Wherever it was asked to open, the whole card stays on the screen (its top-left corner first).
    const QRect area = ScreenFit::availableArea(this);
    if (area.isValid()) move(ScreenFit::placeInside(QRect(topLeft, size()), area).topLeft());
    if (beside) {
        TypingFocus::showWithoutKeyboard(this);
        keys_->lendFrom(typingIn);
        return;
    }
    WindowFront::present(this);
    // The panel itself needs the focus for its keyPressEvent to see Escape.
    setFocus();
}

void PickerPanel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
