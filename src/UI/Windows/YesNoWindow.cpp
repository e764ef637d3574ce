/*
 * Draws a two-button overlay by hand and places it from y-up coordinates. YesNoWindow::present
 * hands the texts to the cells, then moves and shows the window; a left press comes back through
 * the cell's onClick. Each cell keeps its fitted font until its text or size changes.
 */
#include "UI/Windows/YesNoWindow.h"

#include <cmath>

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ButtonCell::ButtonCell(QString label, QColor accent, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), accent_(accent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void ButtonCell::setLabel(const QString& label) {
    // The same text keeps the cached font and costs no repaint, so present can be called again and
    // again with unchanged labels.
    if (label == label_) return;
    label_ = label;
    labelFont_.reset();
    update();
}

QFont ButtonCell::labelFont() const {
    if (labelFont_) return *labelFont_;
    // 13 pt semibold; a label too long for the button ("mangia i log") is set smaller, never cut.
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    // A button 84 wide leaves 84 - 12 = 72 for the text; the loop goes down from 13 one pixel at a
    // time and stops at the first size that fits.
    const double room = width() - 2 * kLabelInset;
    for (int px = 13; px >= 9; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(label_) <= room) break;
    }
    labelFont_ = font;
    return font;
}

void ButtonCell::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    labelFont_.reset();
}

void ButtonCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the pixels; painting transparent in the normal mode would change
    // nothing and leave what was there.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor fill = hovering_ ? accent_ : QColor::fromRgbF(1, 1, 1, 0.97f);
    const QColor text = hovering_ ? Qt::white : Qt::black;
    QPainterPath path;
    // The border is 1.8 wide and reaches 0.9 to each side of the path, so an inset of 1 keeps it
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    p.fillPath(path, fill);
    p.setPen(QPen(accent_, 1.8));
    p.drawPath(path);
    p.setFont(labelFont());
    p.setPen(text);
    p.drawText(rect(), Qt::AlignCenter, label_);
}

void ButtonCell::enterEvent(QEnterEvent*) {
    hovering_ = true;
    update();
}

void ButtonCell::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

void ButtonCell::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && onClick) onClick();
}

YesNoWindow::YesNoWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(-1000, -1000, width, height);
    yes_ = new ButtonCell(QStringLiteral("mangia"), QColor(52, 199, 89), this);
    no_ = new ButtonCell(QStringLiteral("ignora"), QColor(255, 59, 48), this);
    // Qt's y grows downwards: the buttons sit 4 pt above the window's bottom edge.
    yes_->setGeometry(6, height - 4 - 30, 84, 30);
    // The buttons span 6 to 90 and 96 to 180, leaving 6 between them and at both sides of the
    // window.
    no_->setGeometry(96, height - 4 - 30, 84, 30);
}

void YesNoWindow::present(const QString& yes, const QString& no, QPointF yUpOrigin, double screenHeight) {
    yes_->setLabel(yes);
    no_->setLabel(no);
    const int x = int(std::lround(yUpOrigin.x()));
    // The origin is the window's bottom-left corner, while Qt wants the top: on a screen 1080
    // high, y = 500 gives 1080 - (500 + 38) = 542.
    const int yDown = int(std::lround(screenHeight - (yUpOrigin.y() + height)));
    if (pos() != QPoint(x, yDown)) move(x, yDown);
    if (!isVisible()) {
        show();
        raise();
    }
}
