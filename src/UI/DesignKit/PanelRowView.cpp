/*
 * Builds a menu-like row and turns pointer events on it into one action. The constructor lays out
 * icon, title and either a trailing widget or a key hint over a background panel that sits outside
 * the layout. Enter and leave events flip a hover flag, which the panel's closure reads at its
 * next repaint. A release goes to the click closure if there is one; otherwise a press and release
 * on the title are passed to the trailing button. Resizing refits the background and the title's
 * font.
 */
#include "UI/DesignKit/PanelRowView.h"

#include <QFontMetricsF>

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "UI/DesignKit/RoundedPanelView.h"

PanelRowView::PanelRowView(const QString& icon, const QString& title, const QString& keyHint,
                           QWidget* trailing, const DesignKit::Colors& colors, double cornerRadius,
                           QWidget* parent)
    : QWidget(parent), bg_(new RoundedPanelView(this)), title_(new QLabel(this)), colors_(colors) {
    setFixedHeight(30);
    bg_->setCornerRadius(cornerRadius);
    // The closure is stored in the child panel, so it holds the row through a QPointer that turns
    // null once the row is gone. The hover colour is copied, so it stays the one given at
    // construction.
    QPointer<PanelRowView> self(this);
    const QColor hoverBG = colors.rowHoverBG;
    bg_->resolve = [self, hoverBG](RoundedPanelView& panel) {
        panel.backgroundColor = (self && self->hovered_) ? hoverBG : QColor(Qt::transparent);
    };
    bg_->lower();

    auto* iconLabel = new QLabel(icon, this);
    QFont f13 = iconLabel->font();
    f13.setPointSizeF(13);
    iconLabel->setFont(f13);
    iconLabel->setFixedWidth(20);
    title_->setText(title);
    title_->setFont(f13);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, colors.text);
    title_->setPalette(tp);
    title_->setMinimumWidth(0);
    // Ignored lets the layout make the title narrower than its text; fitTitle() then shrinks the
    // font to match.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    layout->addWidget(iconLabel);
    layout->addWidget(title_, 1);
    // A trailing widget wins over the key hint: with both given, the hint is not built and hint_
    // stays null.
    if (trailing) {
        trailing->setParent(this);
        layout->addWidget(trailing);
        // Null for a trailing widget that is not a button, which turns title clicks off.
        labelled_ = qobject_cast<QAbstractButton*>(trailing);
    } else if (!keyHint.isEmpty()) {
        hint_ = new QLabel(keyHint, this);
        QFont f10 = hint_->font();
        f10.setPointSizeF(10);
        hint_->setFont(f10);
        QPalette hp = hint_->palette();
        hp.setColor(QPalette::WindowText, colors.tertiaryText);
        hint_->setPalette(hp);
        layout->addWidget(hint_);
        layout->setContentsMargins(8, 0, 10, 0);
    }
}

void PanelRowView::enterEvent(QEnterEvent*) {
    if (!onClick) return;
    hovered_ = true;
    bg_->update();
}

void PanelRowView::leaveEvent(QEvent*) {
    hovered_ = false;
    bg_->update();
}

void PanelRowView::mousePressEvent(QMouseEvent* e) {
    pressedOnTitle_ = labelled_ && e->button() == Qt::LeftButton &&
                      title_->geometry().contains(e->position().toPoint());
    QWidget::mousePressEvent(e);
}

void PanelRowView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Letting go outside the row cancels the click. With a closure set, the title path below is
    // not reached.
    if (onClick && rect().contains(at)) {
        onClick();
        return;
    }
    // Pressed and released on the title, as a click on the switch itself: the same handler, once.
    const bool onTitle = pressedOnTitle_ && e->button() == Qt::LeftButton && title_->geometry().contains(at);
    // Cleared before click() runs its handlers, so one press gives at most one click.
    pressedOnTitle_ = false;
    if (onTitle && labelled_ && labelled_->isEnabled()) labelled_->click();
}

void PanelRowView::resizeEvent(QResizeEvent*) {
    // The background is in no layout, so its size has to follow the row by hand.
    bg_->setGeometry(rect());
    fitTitle();
}

void PanelRowView::fitTitle() {
    // A long title (the game mode's "ON · Esc esce") gets a smaller font rather than losing its end
    // under the row's control; 9 points is the smallest that stays readable.
    if (title_->width() <= 0) return;
    QFont f = title_->font();
    // Starts from 13 each time, not from the current size, so the font can grow back when the row
    // widens.
    for (double pt = 13; pt >= 9; pt -= 0.5) {
        f.setPointSizeF(pt);
        if (QFontMetricsF(f).horizontalAdvance(title_->text()) <= title_->width() - 1 || pt <= 9) break;
    }
    if (f != title_->font()) title_->setFont(f);
}
