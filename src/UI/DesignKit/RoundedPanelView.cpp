/*
 * Paints a rounded fill and an optional border, both clipped to the rounded outline, after letting
 * the closure set the colours.
 */
#include "UI/DesignKit/RoundedPanelView.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanelView::RoundedPanelView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedPanelView::setCornerRadius(double r) {
    cornerRadius_ = r;
    update();
    updateGeometry();
}

void RoundedPanelView::paintEvent(QPaintEvent*) {
    if (resolve) resolve(*this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(r, cornerRadius_, cornerRadius_);
    p.setClipPath(path);
    p.fillPath(path, backgroundColor);
    if (borderWidth > 0 && borderColor.isValid()) {
        const double h = borderWidth / 2;
        // The stroke is centred on its path, so the path moves in by half the width: a border of 2
        // with radius 14 follows an outline inset by 1 with radius 13, which keeps the whole
        // stroke inside the clip.
        QPainterPath inner;
        inner.addRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, cornerRadius_ - h),
                             std::max(0.0, cornerRadius_ - h));
        p.setPen(QPen(borderColor, borderWidth));
        p.drawPath(inner);
    }
}
