#include <cmath>
#include <numbers>

#include "UI/Windows/ActionMenu/ActionMenuView.h"

namespace {

using Shape = ActionMenuView::ButtonShape;
using Decor = ActionMenuView::ButtonDecor;
using Theme = ActionMenuView::MenuTheme;

QColor c4(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

Theme mk(QColor fill, QColor border, std::optional<QColor> glow, QColor icon, bool glossy, double width, Shape shape,
         Decor decor) {
    return Theme{fill, border, glow, icon, glossy, width, shape, decor};
}

QPointF polar(QPointF c, double r, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}

}  // namespace

std::optional<ActionMenuView::MenuTheme> ActionMenuView::themeForRegno(int regno) {
    const auto none = std::optional<QColor>();
    switch (regno) {
    case 0: return mk(c4(0.8, 0.92, 0.74, 1), c4(0.2, 0.5, 0.22, 1), none, c4(0.13, 0.38, 0.16, 1), true, 1.8, Shape::leaf, Decor::vein);
    case 1: return mk(c4(0.05, 0.1, 0.14, 0.96), c4(0, 0.85, 1, 1), c4(0, 0.85, 1, 1), c4(0.3, 0.95, 1, 1), false, 1.8, Shape::hexagon, Decor::circuit);
    case 2: return mk(c4(0.06, 0.16, 0.26, 0.95), c4(0.35, 0.85, 1, 1), c4(0.3, 0.8, 1, 1), c4(0.7, 0.95, 1, 1), false, 1.8, Shape::droplet, Decor::none);
    case 3: return mk(c4(0.14, 0.1, 0.22, 0.95), c4(0.8, 0.75, 1, 1), c4(0.7, 0.6, 1, 1), c4(0.92, 0.9, 1, 1), false, 1.8, Shape::hexagon, Decor::facets);
    case 4: return mk(c4(0.06, 0.04, 0.12, 0.96), c4(0.8, 0.45, 1, 1), c4(0.7, 0.35, 1, 1), c4(0.92, 0.8, 1, 1), false, 1.8, Shape::circle, Decor::star);
    case 5: return mk(c4(0.32, 0.27, 0.2, 0.96), c4(0.85, 0.7, 0.35, 1), none, c4(0.95, 0.83, 0.5, 1), false, 2.0, Shape::roundedSquare, Decor::rune);
    case 6: return mk(c4(1, 0.42, 0.66, 1), c4(0.05, 0.05, 0.05, 1), none, c4(0.08, 0.08, 0.08, 1), true, 3.2, Shape::sticker, Decor::burstRing);
    case 7: return mk(c4(0.26, 0.18, 0.12, 0.96), c4(0.8, 0.55, 0.25, 1), none, c4(0.93, 0.7, 0.4, 1), false, 2.2, Shape::gear, Decor::none);
    case 8: return mk(c4(0.04, 0.07, 0.05, 0.96), c4(0.35, 0.95, 0.55, 1), c4(0.3, 0.9, 0.5, 1), c4(0.6, 1, 0.7, 1), false, 1.8, Shape::circle, Decor::none);
    case 9: return mk(c4(0.95, 0.91, 0.78, 1), c4(0.45, 0.36, 0.2, 1), none, c4(0.32, 0.25, 0.13, 1), true, 1.8, Shape::roundedSquare, Decor::ruled);
    case 10: return mk(c4(0.14, 0.05, 0.03, 0.96), c4(1, 0.5, 0.12, 1), c4(1, 0.45, 0.1, 1), c4(1, 0.8, 0.3, 1), false, 1.8, Shape::flameCircle, Decor::none);
    case 11: return mk(c4(0.86, 0.74, 0.86, 1), c4(0.55, 0.35, 0.55, 1), none, c4(0.32, 0.18, 0.32, 1), true, 2.0, Shape::roundedSquare, Decor::stitch);
    case 12: return mk(c4(0.05, 0.15, 0.12, 0.96), c4(0.2, 0.62, 0.5, 1), c4(0.34, 0.78, 0.62, 1), c4(0.95, 0.88, 0.62, 1), false, 1.8, Shape::hexagon, Decor::scales);
    case 13: return mk(c4(0.16, 0.06, 0.03, 0.96), c4(0.8, 0.31, 0.16, 1), c4(0.92, 0.47, 0.25, 1), c4(0.96, 0.93, 0.8, 1), false, 1.8, Shape::droplet, Decor::embers);
    case 14: return mk(c4(0.95, 0.66, 0.32, 1), c4(0.74, 0.42, 0.13, 1), none, c4(0.22, 0.11, 0.03, 1), true, 2.0, Shape::circle, Decor::whiskers);
    case 15: return mk(c4(0.93, 0.94, 0.96, 1), c4(0.62, 0.65, 0.7, 1), none, c4(0.2, 0.22, 0.28, 1), true, 1.8, Shape::circle, Decor::visor);
    case 16: return mk(c4(0.24, 0.4, 0.72, 1), c4(0.86, 0.22, 0.2, 1), none, c4(1, 0.97, 0.92, 1), true, 2.2, Shape::circle, Decor::mushroomCap);
    default: return std::nullopt;
    }
}

std::optional<ActionMenuView::MenuTheme> ActionMenuView::themeForSkin(const QString& skin) {
    const auto none = std::optional<QColor>();
    const Shape o = Shape::circle;
    if (skin == u"goku") return mk(c4(0.95, 0.45, 0.1, 0.97), c4(0.1, 0.24, 0.7, 1), c4(1, 0.72, 0.18, 1), c4(1, 0.97, 0.9, 1), false, 2.6, o, Decor::ki);
    if (skin == u"pikachu") return mk(c4(1, 0.84, 0.1, 0.98), c4(0.42, 0.26, 0.06, 1), c4(1, 0.95, 0.35, 1), c4(0.34, 0.2, 0.04, 1), true, 2.2, o, Decor::lightning);
    if (skin == u"pink_neko") return mk(c4(1, 0.72, 0.83, 0.98), c4(0.86, 0.34, 0.56, 1), none, c4(0.56, 0.14, 0.32, 1), true, 2.2, o, Decor::paw);
    if (skin == u"nekarota") return mk(c4(0.97, 0.91, 0.78, 0.98), c4(0.94, 0.54, 0.18, 1), none, c4(0.45, 0.28, 0.1, 1), true, 2.2, o, Decor::paw);
    if (skin == u"notturna") return mk(c4(0.29, 0.23, 0.47, 0.98), c4(1, 0.78, 0.23, 1), c4(1, 0.8, 0.3, 1), c4(0.97, 0.93, 0.84, 1), true, 2.2, o, Decor::paw);
    if (skin == u"spiderman" || skin == u"spiderman-arcade") return mk(c4(0.8, 0.1, 0.14, 0.97), c4(0.1, 0.2, 0.66, 1), none, c4(1, 0.97, 0.97, 1), false, 2.6, o, Decor::web);
    if (skin == u"zevevodo") return mk(c4(0.15, 0.11, 0.08, 0.97), c4(0.74, 0.56, 0.32, 1), none, c4(0.92, 0.82, 0.63, 1), false, 2.4, o, Decor::scope);
    if (skin == u"girl") return mk(c4(0.86, 0.13, 0.18, 0.97), c4(0.96, 0.78, 0.3, 1), none, c4(1, 0.96, 0.94, 1), true, 2.6, o, Decor::boxingLaces);
    if (skin == u"robot") return mk(c4(0.2, 0.23, 0.28, 0.97), c4(0.34, 0.86, 1, 1), c4(0.22, 0.82, 1, 1), c4(0.74, 0.96, 1, 1), true, 2.0, Shape::roundedSquare, Decor::led);
    if (skin == u"cute_girl") return mk(c4(1, 0.85, 0.94, 0.97), c4(0.76, 0.55, 0.96, 1), c4(1, 0.76, 0.92, 1), c4(0.58, 0.34, 0.72, 1), true, 2.2, o, Decor::sparkleMagic);
    if (skin == u"ragnetto") return mk(c4(0.94, 0.5, 0.15, 0.97), c4(0.23, 0.21, 0.26, 1), c4(1, 0.66, 0.28, 1), c4(1, 0.97, 0.94, 1), false, 2.6, o, Decor::web);
    if (skin == u"scintilla") return mk(c4(0.55, 0.9, 0.76, 0.98), c4(0.3, 0.16, 0.35, 1), c4(0.68, 1, 0.86, 1), c4(0.16, 0.32, 0.26, 1), true, 2.2, o, Decor::lightning);
    if (skin == u"guerriero") return mk(c4(0.42, 0.6, 0.32, 0.97), c4(0.16, 0.18, 0.46, 1), c4(0.62, 0.7, 1, 1), c4(0.96, 0.98, 0.92, 1), false, 2.6, o, Decor::ki);
    return std::nullopt;
}

QPainterPath ActionMenuView::buttonPath(ButtonShape shape, QPointF c, double r) {
    const double cx = c.x(), cy = c.y();
    QPainterPath p;
    switch (shape) {
    case Shape::circle:
    case Shape::sticker:
        p.addEllipse(c, r, r);
        break;
    case Shape::hexagon:
        for (int k = 0; k < 6; ++k) {
            const QPointF v = polar(c, r, 30 + 60 * k);
            k == 0 ? p.moveTo(v) : p.lineTo(v);
        }
        p.closeSubpath();
        break;
    case Shape::roundedSquare: {
        const double s = 1.7 * r;
        p.addRoundedRect(QRectF(cx - s / 2, cy - s / 2, s, s), 0.22 * s, 0.22 * s);
        break;
    }
    case Shape::droplet:
        p.moveTo(cx, cy + 1.2 * r);
        p.cubicTo(cx + 1.3 * r, cy + 0.2 * r, cx + r, cy - r, cx, cy - r);
        p.cubicTo(cx - r, cy - r, cx - 1.3 * r, cy + 0.2 * r, cx, cy + 1.2 * r);
        p.closeSubpath();
        break;
    case Shape::leaf:
        p.moveTo(cx, cy + r);
        p.quadTo(cx + 0.85 * r, cy, cx, cy - r);
        p.quadTo(cx - 0.85 * r, cy, cx, cy + r);
        p.closeSubpath();
        break;
    case Shape::gear:
        for (int k = 0; k < 18; ++k) {
            const QPointF v = polar(c, k % 2 == 0 ? r : 0.82 * r, k * 20.0 - 90.0);
            k == 0 ? p.moveTo(v) : p.lineTo(v);
        }
        p.closeSubpath();
        break;
    case Shape::flameCircle:
        // The lower half (through the bottom, y-up), then three tongues back along the top.
        p.moveTo(cx + r, cy);
        for (int k = 0; k <= 36; ++k) p.lineTo(polar(c, r, -5.0 * k));
        p.quadTo(cx - 0.66 * r, cy + 0.9 * r, cx - 0.33 * r, cy);
        p.quadTo(cx, cy + 1.28 * r, cx + 0.33 * r, cy);
        p.quadTo(cx + 0.66 * r, cy + 0.9 * r, cx + r, cy);
        p.closeSubpath();
        break;
    }
    return p;
}
