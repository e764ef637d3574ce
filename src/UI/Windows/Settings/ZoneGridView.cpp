/*
 * Draws a grid of screen cells with a caption band under it, and turns clicks into changes of the
 * picked cells. A click changes the picks, offers the filled zone to the owner's callback and
 * takes the change back when that refuses. The geometry object works with y going up, so points
 * and rectangles are flipped on their way in and out. Its caption height also sets the widget's
 * size, so a change of caption text has to go through the fitting step.
 */
#include "UI/Windows/Settings/ZoneGridView.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "UI/DesignKit/DesignKit.h"

ZoneGridView::ZoneGridView(const PetZone::CellSet& cells, const Rect& screen, QWidget* parent)
    : QWidget(parent), geometry_(screen), picked_(ZoneGridGeometry::sanitizedPick(cells)) {
    // Needed even though the caption is fitted next: fitCaption returns without sizing when the
    // band already has the right height.
    setFixedSize(sizeHint());
    fitCaption();
}

QSize ZoneGridView::sizeHint() const { return QSize(int(geometry_.viewWidth()), int(geometry_.viewHeight())); }

QRectF ZoneGridView::toQt(const Rect& r) const {
    // The top edge in Qt is the distance of maxY from the view's height: in a view 200 high, a
    // rectangle from y 160 to 190 gets top 10 and height 30.
    return QRectF(r.minX(), geometry_.viewHeight() - r.maxY(), r.width(), r.height());
}

QString ZoneGridView::captionText() const { return warning_.value_or(geometry_.caption(picked_)); }

QFont ZoneGridView::captionFont() const {
    QFont f = font();
    f.setPixelSize(11);
    return f;
}

void ZoneGridView::fitCaption() {
    const QFontMetricsF metrics(captionFont());
    // The wrap width leaves 2 px on either side, as paintEvent does; measuring with another width
    // could count fewer lines than are drawn.
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, geometry_.viewWidth() - 4, 10000),
                                               Qt::AlignLeft | Qt::TextWordWrap, captionText());
    // Two lines always: the zone's name and size often need them, and the picture then keeps its
    // size while the user clicks; a longer warning makes the band taller while it shows.
    const double twoLines = std::ceil(2 * metrics.lineSpacing()) + 2;
    const double band = std::max({ZoneGridGeometry::labelH, twoLines, std::ceil(needed.height()) + 2});
    if (band == geometry_.captionHeight()) return;
    geometry_.setCaptionHeight(band);
    setFixedSize(sizeHint());
    updateGeometry();
}

void ZoneGridView::showWarning(const QString& text) {
    warning_ = text;
    fitCaption();
    update();
    QPointer<ZoneGridView> self(this);
    QTimer::singleShot(4500, this, [self, text] {
        // A different warning shown meanwhile is left alone, and goes with its own timer.
        if (!self || self->warning_ != text) return;
        self->warning_.reset();
        self->fitCaption();
        self->update();
    });
}

void ZoneGridView::clickAt(const Point& p) {
    const auto cell = geometry_.cellIndex(p);
    if (!cell) return;
    const PetZone::CellSet previous = picked_;
    picked_ = ZoneGridGeometry::toggled(picked_, *cell);
    update();
    // The owner gets the filled zone, while picked_ keeps just the clicked cells. With no callback
    // set, the click stands.
    if (onChange && !onChange(PetZone::filled(picked_))) {
        picked_ = previous;
        update();
    }
    fitCaption();
}

void ZoneGridView::mousePressEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    clickAt(Point{at.x(), geometry_.viewHeight() - at.y()});
}

void ZoneGridView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto colors = DesignKit::Colors::make(DesignKit::currentPalette());
    const QColor accent = colors.accent;
    QColor separator = colors.border;
    const PetZone::CellSet filled = PetZone::filled(picked_);
    for (int i = 0; i < PetZone::side * PetZone::side; ++i) {
        const QRectF r = toQt(geometry_.cellRect(i));
        QColor fill, stroke;
        double width;
        if (filled.count(i)) {
            fill = accent;
            // Picked cells are strong, those merely enclosed are pale: with 6 cells a side, picks
            // 0 and 7 leave 1 and 6 pale.
            fill.setAlphaF(picked_.count(i) ? 0.85 : 0.3);
            stroke = accent;
            width = 1.4;
        } else {
            fill = separator;
            fill.setAlphaF(0.18);
            stroke = separator;
            stroke.setAlphaF(0.5);
            width = 1.0;
        }
        p.setPen(QPen(stroke, width));
        p.setBrush(fill);
        p.drawRoundedRect(r, 4, 4);
    }
    if (filled != PetZone::allCells()) {
        if (const auto b = PetZone::bounds(filled)) {
            const QRectF a = toQt(geometry_.cellRect(b->row0 * PetZone::side + b->col0));
            const QRectF z = toQt(geometry_.cellRect(b->row1 * PetZone::side + b->col1));
            // Uniting the two opposite corner cells spans the whole zone.
            const QRectF outline = a.united(z).adjusted(-2, -2, 2, 2);
            p.save();
            QPen dashed(accent, 2);
            dashed.setDashPattern({2.0, 1.5});  // 4 pt on, 3 pt off at a width of 2
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(outline, 6, 6);
            p.restore();
        }
    }
    const bool red = warning_.has_value() || geometry_.tooSmall(picked_);
    p.setFont(captionFont());
    p.setPen(red ? QColor(255, 59, 48) : colors.secondaryText);
    const double band = geometry_.captionHeight();
    p.drawText(QRectF(2, geometry_.viewHeight() - band, width() - 4, band - 1),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, captionText());
}
