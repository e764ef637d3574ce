/*
 * Paints a rounded track and, for a fraction above zero, a rounded fill over it from the left
 * edge.
 */
#include "UI/DesignKit/StatBarView.h"

#include <QApplication>
#include <QPainter>

StatBarView::StatBarView(QWidget* parent) : QWidget(parent) {
    fillColor = QApplication::palette().color(QPalette::Highlight);
    setAttribute(Qt::WA_TranslucentBackground);
}

void StatBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF b = QRectF(rect());
    const double r = b.height() / 2;
    p.setBrush(trackColor);
    p.drawRoundedRect(b, r, r);
    if (fraction > 0) {
        const double f = std::min(fraction, 1.0);
        // In a 100 by 8 bar, 0.02 would give a width of 2; it is raised to 8, the bar's height.
        const double w = std::max(b.width() * f, b.height());
        p.setBrush(fillColor);
        p.drawRoundedRect(QRectF(0, 0, std::min(w, b.width()), b.height()), r, r);
    }
}
