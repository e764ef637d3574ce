#include "UI/Windows/ActionMenu/ActionMenuView.h"

#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kHit = 26;
constexpr double kRing = 138;
constexpr double kHoverRadius = 26 * 1.18;

QColor rgbA(const QColor& c, double a) {
    QColor out = c;
    out.setAlphaF(float(a));
    return out;
}

// A soft shadow under a path: a few widening strokes at falling alpha stand in for a blur.
void softShadow(QPainter& p, const QPainterPath& path, QPointF offset, double blur, const QColor& color) {
    const QPainterPath moved = path.translated(offset);
    p.save();
    p.setPen(Qt::NoPen);
    QColor c = color;
    c.setAlphaF(float(color.alphaF() * 0.55));
    p.fillPath(moved, c);
    p.setBrush(Qt::NoBrush);
    const int steps = 3;
    for (int s = 1; s <= steps; ++s) {
        QColor ring = color;
        ring.setAlphaF(float(color.alphaF() * 0.35 / s));
        p.setPen(QPen(ring, blur * s / steps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(moved);
    }
    p.restore();
}

void drawGlyph(QPainter& p, QPointF c, double pointSize, const QString& glyph, const QColor* tint) {
    // The painter is y-up: text is drawn in a locally flipped frame so that it reads upright.
    p.save();
    p.translate(c);
    p.scale(1, -1);
    QFont f = p.font();
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(tint ? *tint : QColor::fromRgbF(0.12f, 0.12f, 0.14f));
    const QFontMetricsF fm(f);
    const QRectF box(-pointSize * 1.5, -fm.height() / 2, pointSize * 3, fm.height());
    p.drawText(box, Qt::AlignCenter, glyph);
    p.restore();
}

}  // namespace

ActionMenuView::ActionMenuView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The window never takes the keyboard, so the view follows the pointer without it.
    setMouseTracking(true);
}

QPointF ActionMenuView::buttonCenter(int i) const {
    const int n = std::max<int>(int(items.size()), 1);
    const double theta = std::numbers::pi / 2 - 2 * std::numbers::pi * i / n;
    const QPointF c(width() / 2.0, height() / 2.0);
    return c + QPointF(kRing * std::cos(theta), kRing * std::sin(theta));
}

std::optional<int> ActionMenuView::hitIndex(QPointF p) const {
    for (int i = 0; i < int(items.size()); ++i) {
        const QPointF d = p - buttonCenter(i);
        if (std::hypot(d.x(), d.y()) <= kHit) return i;
    }
    return std::nullopt;
}

void ActionMenuView::requestRedraw() {
    ++redraws_;
    update();
}

void ActionMenuView::pointerMoved(QPointF p) {
    if (const auto hit = hitIndex(p)) {
        if (hoverIdx != hit) {
            hoverIdx = hit;
            requestRedraw();
        }
        return;
    }
    if (hoverIdx) {
        hoverIdx.reset();
        requestRedraw();
    }
}

void ActionMenuView::pointerExited() {
    if (!hoverIdx) return;
    hoverIdx.reset();
    requestRedraw();
}

void ActionMenuView::pointerPressed(QPointF p) {
    // A copy: the action may refill the menu. The menu closes first, so a dialog the action opens
    // is never covered by the ring nor kept from the pointer.
    std::function<void()> action;
    if (const auto hit = hitIndex(p)) action = items[size_t(*hit)].action;
    emit closeRequested();
    if (action) action();
}

void ActionMenuView::dismiss() { emit closeRequested(); }

void ActionMenuView::mouseMoveEvent(QMouseEvent* e) { pointerMoved(toYUp(e->position())); }
void ActionMenuView::leaveEvent(QEvent*) { pointerExited(); }
void ActionMenuView::mousePressEvent(QMouseEvent* e) {
    // Only the main button picks; any other button just closes.
    if (e->button() != Qt::LeftButton) return dismiss();
    pointerPressed(toYUp(e->position()));
}

std::optional<QRectF> ActionMenuView::hoverLabelBox() const {
    if (!hoverIdx || *hoverIdx < 0 || *hoverIdx >= int(items.size())) return std::nullopt;
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(items[size_t(*hoverIdx)].label);
    const double t = fm.height();
    const QPointF q = buttonCenter(*hoverIdx);
    const double boxW = w + 16, boxH = t + 8;
    const double y = q.y() > height() / 2.0 ? q.y() - kHoverRadius - 8 - boxH : q.y() + kHoverRadius + 8;
    double x = q.x() - w / 2 - 8;
    x = std::min(x, width() - boxW - 2);
    x = std::max(x, 2.0);
    return QRectF(x, y, boxW, boxH);
}

void ActionMenuView::drawButton(QPainter& p, QPointF c, double r, const std::optional<MenuTheme>& theme,
                                const QColor& fill, const QString& symbol, bool hovered, double glowBlur) {
    const QPainterPath path = buttonPath(theme ? theme->shape : ButtonShape::circle, c, r);
    softShadow(p, path, QPointF(0, -2.5), 7, QColor::fromRgbF(0, 0, 0, 0.3f));
    p.fillPath(path, theme ? theme->fill : fill);
    if (theme) {
        if (theme->glow) {
            p.save();
            p.setBrush(Qt::NoBrush);
            for (int s = 1; s <= 3; ++s) {
                p.setPen(QPen(rgbA(*theme->glow, 0.9 * 0.3 / s), theme->borderWidth + glowBlur * s / 3.0,
                              Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(path);
            }
            p.restore();
        }
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(theme->border, theme->borderWidth + (hovered ? 0.8 : 0)));
        p.drawPath(path);
        p.restore();
    } else {
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0.14f, 0.14f, 0.14f), hovered ? 2.6 : 1.8));
        p.drawPath(path);
        p.restore();
    }
    if (!theme || theme->glossy) {
        p.save();
        p.setClipPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1, 1, 1, 0.32f));
        p.drawEllipse(QRectF(c.x() - 0.55 * r, c.y() + 0.05 * r, 1.1 * r, 0.55 * r));
        p.restore();
    }
    if (theme) {
        p.save();
        drawButtonDecor(theme->decor, c, r, theme->border, p);
        p.restore();
    }
    const auto [glyph, emoji] = symbolGlyph(symbol);
    if (glyph.isEmpty()) return;
    const QColor* tint = (theme && !emoji) ? &theme->icon : nullptr;
    drawGlyph(p, c, 0.62 * r, glyph, tint);
}

void ActionMenuView::drawMenu(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < int(items.size()); ++i) {
        const bool h = hoverIdx == i;
        drawButton(p, buttonCenter(i), h ? kHoverRadius : kHit, theme, items[size_t(i)].color,
                   items[size_t(i)].symbol, h, h ? 11 : 6);
    }
    if (const auto box = hoverLabelBox()) {
        QPainterPath rr;
        rr.addRoundedRect(*box, 6, 6);
        p.fillPath(rr, QColor::fromRgbF(1, 1, 1, 0.97f));
        p.setPen(QPen(QColor::fromRgbF(0.18f, 0.18f, 0.18f), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rr);
        p.save();
        // Text upright: flip about the box's vertical middle.
        p.translate(0, box->center().y());
        p.scale(1, -1);
        p.translate(0, -box->center().y());
        QFont f = p.font();
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(box->adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter, items[size_t(*hoverIdx)].label);
        p.restore();
    }
}

void ActionMenuView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!p.isActive()) return;
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(0, height());
    p.scale(1, -1);
    drawMenu(p);
}

std::pair<QString, bool> ActionMenuView::symbolGlyph(const QString& symbol) {
    // This desktop has no symbol image set: each symbol has a glyph that says the same thing. The heart
    // and the arrow are found in the text fonts before the colour emoji font, so they come out in one
    // colour, the pen's: they are tinted like the star, else they go black on the dark themes.
    static const QHash<QString, std::pair<QString, bool>> table = {
        {QStringLiteral("bubble.left.and.bubble.right.fill"), {QStringLiteral("💬"), true}},
        {QStringLiteral("fork.knife"), {QStringLiteral("🍴"), true}},
        {QStringLiteral("lightbulb.fill"), {QStringLiteral("💡"), true}},
        {QStringLiteral("heart.fill"), {QStringLiteral("❤️"), false}},
        {QStringLiteral("list.clipboard.fill"), {QStringLiteral("📋"), true}},
        {QStringLiteral("link.circle.fill"), {QStringLiteral("🪝"), true}},
        {QStringLiteral("drop.fill"), {QStringLiteral("💧"), true}},
        {QStringLiteral("leaf.fill"), {QStringLiteral("🥕"), true}},
        {QStringLiteral("hand.raised.fill"), {QStringLiteral("✋"), true}},
        {QStringLiteral("door.left.hand.closed"), {QStringLiteral("🚪"), true}},
        {QStringLiteral("bed.double.fill"), {QStringLiteral("🛏️"), true}},
        {QStringLiteral("pin.fill"), {QStringLiteral("📌"), true}},
        {QStringLiteral("pin.slash.fill"), {QStringLiteral("🔓"), true}},
        {QStringLiteral("nosign"), {QStringLiteral("🚫"), true}},
        {QStringLiteral("smallcircle.filled.circle"), {QStringLiteral("🎯"), true}},
        {QStringLiteral("gamecontroller.fill"), {QStringLiteral("🎮"), true}},
        {QStringLiteral("arrow.up.circle.fill"), {QStringLiteral("⬆️"), false}},
        {QStringLiteral("cursorarrow.slash"), {QStringLiteral("🙅"), true}},
        {QStringLiteral("cursorarrow.motionlines"), {QStringLiteral("🖱️"), true}},
        {QStringLiteral("flame.fill"), {QStringLiteral("🔥"), true}},
        {QStringLiteral("star.fill"), {QStringLiteral("★"), false}},
    };
    return table.value(symbol, {QString(), false});
}
