/*
 * Shows the bubble's line in a transparent, read-only text view that fills a borderless window.
 * sync() drives it: given the current line and its box, it hides, moves or refills the window, and
 * shownText_ remembers the last line so that an unchanged one keeps the user's selection. The view
 * reports the pointer through onHover and takes the keyboard only on a left press, after which the
 * copy key reaches it.
 */
#include "UI/Windows/BubbleWindow.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {
const QColor kTextColor = QColor::fromRgbF(0.1, 0.1, 0.1, 1.0);
}

BubbleTextView::BubbleTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(BubbleLayout::font());
    setAttribute(Qt::WA_TranslucentBackground);
    // Together with the transparent base colour below, this lets the balloon drawn underneath show
    // through.
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, kTextColor);
    p.setColor(QPalette::Highlight, QColor::fromRgbF(0.95, 0.85, 0.2, 0.45));
    p.setColor(QPalette::HighlightedText, kTextColor);
    setPalette(p);
    // Same insets the layout measures with: 10 pt sideways, 9 pt above and below, one more for the edge.
    document()->setDocumentMargin(0);
    setViewportMargins(11, 10, 11, 10);
    resize(360, 60);
}

void BubbleTextView::enterEvent(QEnterEvent* e) {
    QTextEdit::enterEvent(e);
    if (onHover) onHover(true);
}

void BubbleTextView::leaveEvent(QEvent* e) {
    QTextEdit::leaveEvent(e);
    if (onHover) onHover(false);
}

void BubbleTextView::mousePressEvent(QMouseEvent* e) {
    // The panel appears without taking the keyboard, so the pet never interrupts typing; a press in
    // it is the user starting a selection, and from then on the copy key has to reach this view
    // rather than the window that had the keyboard before.
    if (e->button() == Qt::LeftButton) {
        // Focus on the view alone picks a widget within this window; keys arrive only once the
        // window itself is active.
        if (QGuiApplication::focusWindow() != window()->windowHandle()) window()->activateWindow();
        setFocus(Qt::MouseFocusReason);
    }
    QTextEdit::mousePressEvent(e);
}

void BubbleTextView::keyPressEvent(QKeyEvent* e) {
    // The modifier is tested as a bit, so Ctrl+C also copies with Shift held.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_C) {
        copy();
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

BubbleWindow::BubbleWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint | Qt::BypassWindowManagerHint),
      text_(new BubbleTextView(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With the 1x1 minimum sizes below, this lets sync() shrink the window to a short line's box;
    // otherwise the layout would impose the text view's own minimum.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(text_);
    text_->setMinimumSize(1, 1);
    setMinimumSize(1, 1);
    setGeometry(-1000, -1000, 360, 60);
}

QString BubbleWindow::thinkingDots(double mediaSeconds) {
    const auto n = static_cast<long long>(std::floor(mediaSeconds * 2));
    // In C++ the remainder of a negative number is negative, so 3 is added before the second one.
    // 1.2 s gives n = 2 and three dots; -0.5 s gives n = -1, which also lands on 2.
    switch (((n % 3) + 3) % 3) {
    case 0: return QStringLiteral(".");
    case 1: return QStringLiteral(". .");
    default: return QStringLiteral(". . .");
    }
}

void BubbleWindow::sync(const std::optional<QString>& text, const BubbleLayout::Box& box, double screenHeight) {
    if (!text) {
        if (isVisible()) hide();
        // Forgetting the line makes the next one refill the view even if it is the same, which
        // also clears an old selection.
        shownText_.reset();
        return;
    }
    // Qt wants the top edge measured downward: on a screen 900 high, a box at y 196 and 60 high
    // starts at 900 - 256 = 644.
    const int yDown = int(std::lround(screenHeight - (box.y + box.height)));
    setGeometry(int(std::lround(box.x)), yDown, int(std::lround(box.width)), int(std::lround(box.height)));
    // Compares and stores the full text, not the shortened one that the view holds.
    if (shownText_ != text) {
        text_->setPlainText(BubbleLayout::shownText(*text));
        // Alignment belongs to the text blocks, which setPlainText() has just replaced, so it is
        // set again on the whole document.
        QTextCursor c(text_->document());
        c.select(QTextCursor::Document);
        QTextBlockFormat fmt;
        fmt.setAlignment(Qt::AlignHCenter);
        c.mergeBlockFormat(fmt);
        shownText_ = text;
    }
    if (!isVisible()) show();
}
