// Worn wings, behind the body: one form per realm, beating on the pet's clock.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/PetView/SoftShadow.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/Gadgets.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace gadget_wings {

using Gadgets::box;
using Gadgets::disc;

// Runs `side(s)` for the left wing, then the right, each rotated by s·lift about the body centre.
template <class Side>
void perSide(QPainter& p, double lift, Side&& side) {
    for (const double s : {-1.0, 1.0}) {
        p.save();
        rotateRad(p, s * lift);
        side(s);
        p.restore();
    }
}

void gear(QPainter& p, QPointF at, int n, double outer, double inner, const QColor& fill, double angle) {
    p.save();
    p.translate(at);
    rotateRad(p, angle);
    const quint64 key =
        StampCache::Key(0x67656172ULL).add(n).add(outer).add(inner).add(quint64(fill.rgba64())).value();
    StampCache::drawTurned(p, key, disc(0, 0, outer + 1.5), [&](QPainter& p) {
        QPainterPath g;
        for (int k = 0; k < 2 * n; ++k) {
            const double a = k * M_PI / n, rho = k % 2 == 0 ? outer : inner;
            const QPointF v(rho * std::cos(a), rho * std::sin(a));
            k == 0 ? g.moveTo(v) : g.lineTo(v);
        }
        g.closeSubpath();
        fillPath(p, g, fill);
        strokePath(p, g, rgba(0.35, 0.22, 0.08, 1), 1.2);
        QPainterPath spokes;
        for (int k = 0; k < 4; ++k) {
            spokes.moveTo(0, 0);
            spokes.lineTo(0.85 * inner * std::cos(k * M_PI / 2), 0.85 * inner * std::sin(k * M_PI / 2));
        }
        strokePath(p, spokes, rgba(0.45, 0.3, 0.1, 0.9), 1.2);
        fillEllipse(p, disc(0, 0, 0.25 * inner), gray(0.18, 1));
        strokeEllipse(p, disc(0, 0, 0.25 * inner), rgba(0.85, 0.65, 0.2, 1), 0.8);
    });
    p.restore();
}

void bio(QPainter& p, double r, double flap) {
    perSide(p, 0.5 + flap, [&](double s) {
        const QColor black = NS::black();
        const QRectF fore = s < 0 ? box(-1.55 * r, -0.2 * r, 1.55 * r, 1.85 * r) : box(0, -0.2 * r, 1.55 * r, 1.85 * r);
        const QRectF hind = s < 0 ? box(-1.15 * r, -1.05 * r, 1.1 * r, 0.95 * r)
                                  : box(0.05 * r, -1.05 * r, 1.1 * r, 0.95 * r);
        fillEllipse(p, fore, NS::systemOrange());
        fillEllipse(p, hind, NS::systemOrange());
        strokeEllipse(p, fore, black, 1.8);
        strokeEllipse(p, hind, black, 1.8);
        strokeLine(p, {s * 0.05 * r, 0.65 * r}, {s * 0.65 * r, -0.8 * r}, black, 1.8);
        const double spots[3][3] = {{0.75, 0.3, 5}, {1.2, 0, 4}, {0.5, -0.6, 3}};
        const double right[3] = {0.45, 0.9, 0.2};
        for (int i = 0; i < 3; ++i) {
            const double ox = s < 0 ? -spots[i][0] : right[i];
            fillEllipse(p, box(ox * r, spots[i][1] * r, spots[i][2], spots[i][2]), black);
        }
    });
}

void cyber(QPainter& p, double r, double t) {
    for (const double s : {-1.0, 1.0}) {
        p.save();
        p.translate(s * 1.1 * r, 0.2 * r);
        rotateRad(p, 20 * t);
        QPainterPath blades;
        blades.addRect(box(-0.5 * r, -2, r, 4));
        blades.addRect(box(-2, -0.5 * r, 4, r));
        strokePath(p, blades, NS::cyan(), 2);
        fillEllipse(p, disc(0, 0, 3), NS::cyan());
        p.restore();
    }
}

void fluid(QPainter& p, double r, double flap) {
    perSide(p, 0.4 + 0.6 * flap, [&](double s) {
        QPainterPath lobe;
        lobe.moveTo(0, 0);
        lobe.quadTo(0.8 * s * r, 1.1 * r, 1.2 * s * r, 0.6 * r);
        lobe.quadTo(1.5 * s * r, 0.3 * r, 1.4 * s * r, -0.1 * r);
        lobe.quadTo(0.6 * s * r, -0.2 * r, 0, 0);
        lobe.closeSubpath();
        fillPath(p, lobe, rgba(0.3, 0.65, 1, 0.5));
        strokePath(p, lobe, rgba(0.2, 0.5, 0.85, 0.9), 1);
        fillEllipse(p, box(1.5 * s * r, 0.6 * r, 3, 3), rgba(1, 1, 1, 0.7));
    });
}

void crystal(QPainter& p, double r, double flap) {
    perSide(p, 0.45 + 0.2 * flap, [&](double s) {
        QPainterPath shard;
        shard.moveTo(0, -0.2 * r);
        shard.lineTo(s * r, 0.2 * r);
        shard.lineTo(1.3 * s * r, 0.8 * r);
        shard.lineTo(0.4 * s * r, 0.5 * r);
        shard.closeSubpath();
        fillPath(p, shard, rgba(0.85, 0.95, 1, 0.85));
        strokePath(p, shard, NS::white(), 1.2);
    });
}

void stellar(QPainter& p, double r, double t) {
    for (const double s : {-1.0, 1.0}) {
        p.save();
        rotateRad(p, 0.4 * s);
        QPainterPath wing;
        wing.addEllipse(s < 0 ? box(-1.3 * r, -0.4 * r, 1.3 * r, 0.9 * r) : box(0, -0.4 * r, 1.3 * r, 0.9 * r));
        // The wing's shape never changes in its own frame: its blurred glow is made once.
        SoftShadow::draw(p, QStringLiteral("wing-stellar%1r%2").arg(s).arg(r), wing, 0, 0, 10, NS::systemPurple());
        fillPath(p, wing, rgba(0.55, 0.25, 0.85, 0.45));
        p.restore();
    }
    for (int i = 0; i < 10; ++i) {
        const double xi = (i % 2 == 0 ? 0.18 : -0.18) * i, yi = 0.3 * ((i % 3) - 1);
        fillEllipse(p, box(xi * r, yi * r, 2, 2), rgba(1, 1, 1, 0.4 + 0.6 * std::abs(std::sin(3 * t + i))));
    }
}

void ancient(QPainter& p, double r, double flap, double t) {
    perSide(p, 0.3 + 0.3 * flap, [&](double s) {
        QPainterPath slab;
        slab.moveTo(0, 0);
        slab.lineTo(1.2 * s * r, 0.15 * r);
        slab.lineTo(1.3 * s * r, -0.4 * r);
        slab.lineTo(0.2 * s * r, -0.45 * r);
        slab.closeSubpath();
        fillPath(p, slab, rgba(0.55, 0.5, 0.42, 1));
        strokePath(p, slab, rgba(0.25, 0.2, 0.15, 1), 1.2);
        const QColor rune = rgba(1, 0.8, 0.3, 0.5 + 0.4 * (0.5 + 0.5 * std::sin(2 * t + s)));
        strokeLine(p, {0.45 * s * r, -0.2 * r}, {0.75 * s * r, -0.15 * r}, rune, 1);
        strokeLine(p, {0.55 * s * r, -0.3 * r}, {0.55 * s * r, -0.05 * r}, rune, 1);
    });
}

void pop(QPainter& p, double r, double flap) {
    p.save();
    p.translate(0, 0.55 * r);
    const double u = 1.55 * r;
    perSide(p, 0.4 + flap, [&](double s) {
        const double pts[8][2] = {{0, 0},     {0.4, 0.7}, {0.3, 0.2},  {0.8, 0.5},
                                  {0.7, 0},   {1.2, 0.2}, {1.0, -0.4}, {0, -0.3}};
        QPainterPath bat;
        for (int i = 0; i < 8; ++i) {
            const QPointF v(pts[i][0] * s * u, pts[i][1] * u);
            i == 0 ? bat.moveTo(v) : bat.lineTo(v);
        }
        bat.closeSubpath();
        fillPath(p, bat, rgba(0.55, 0.2, 0.85, 1));
        strokePath(p, bat, NS::black(), 2.5);
    });
    p.restore();
}

void steam(QPainter& p, double r, double flap, double t) {
    perSide(p, 0.18 * flap, [&](double s) {
        const QPointF p0(0, 0), p1(0.65 * s * r, 0.2 * r), p2(1.3 * s * r, -0.25 * r), p3(1.55 * s * r, 0.5 * r);
        const auto strut = [&](QPointF a, QPointF b, double wide, double thin) {
            strokeLine(p, a, b, rgba(0.3, 0.2, 0.1, 1), wide);
            strokeLine(p, a, b, rgba(0.85, 0.65, 0.2, 0.6), thin);
        };
        strut(p0, p1, 4.5, 1.5);
        gear(p, p1, 12, 0.5 * r, 0.3 * r, rgba(0.85, 0.65, 0.2, 1), 1.6 * t);
        strut(p1, p2, 3.5, 1.2);
        gear(p, p2, 9, 0.38 * r, 0.22 * r, rgba(0.62, 0.42, 0.12, 1), -2.2 * t);
        strut(p2, p3, 3, 1);
        gear(p, p3, 7, 0.26 * r, 0.14 * r, rgba(0.85, 0.65, 0.2, 1), 2.8 * t);
    });
}

void shadow(QPainter& p, double r, double flap, double t) {
    perSide(p, 0.5 + 0.6 * flap, [&](double s) {
        const double w = 4 * std::sin(3 * t + s);
        QPainterPath ecto;
        ecto.moveTo(0, 0);
        ecto.cubicTo(0.4 * s * r, r, s * r, 0.9 * r, 1.2 * s * r, 0.4 * r + w);
        ecto.cubicTo(0.7 * s * r, -0.1 * r, 0.3 * s * r, -0.4 * r, 0, 0);
        ecto.closeSubpath();
        // The glow follows the wing at rest; the waving tip moves inside its blur.
        QPainterPath rest;
        rest.moveTo(0, 0);
        rest.cubicTo(0.4 * s * r, r, s * r, 0.9 * r, 1.2 * s * r, 0.4 * r);
        rest.cubicTo(0.7 * s * r, -0.1 * r, 0.3 * s * r, -0.4 * r, 0, 0);
        rest.closeSubpath();
        SoftShadow::draw(p, QStringLiteral("wing-shadow%1r%2").arg(s).arg(r), rest, 0, 0, 10, rgba(0.3, 1, 0.45, 0.8));
        fillPath(p, ecto, rgba(0.3, 0.8, 0.4, 0.5));
        strokePath(p, ecto, rgba(0.55, 1, 0.65, 0.75), 1.2);
    });
}

void academic(QPainter& p, double r, double flap) {
    for (const double s : {-1.0, 1.0}) {
        for (const bool back : {true, false}) {
            const double delta = back ? 0.12 : 0, e = back ? 0.12 : 0;
            const double x0 = s < 0 ? -1.4 : 0;
            p.save();
            p.translate(0, 0.1 * r);
            rotateRad(p, s * (0.55 - 0.65 * flap - delta));
            const QRectF page = box(x0 * r, (-0.65 - e) * r, 1.4 * r, 1.3 * r);
            fillRect(p, page, gray(1, back ? 0.82 : 0.95));
            QPainterPath outline;
            outline.addRect(page);
            strokePath(p, outline, NS::gray(), 1);
            if (!back) {
                for (int k = 1; k <= 5; ++k) {
                    const double ly = -0.65 * r + 5 * k;
                    strokeLine(p, {x0 * r + 3, ly}, {x0 * r + 1.4 * r - 3, ly}, rgba(0.5, 0.5, 0.5, 0.6), 0.5);
                }
            }
            p.restore();
        }
    }
}

void fuoco(QPainter& p, double r, double flap, double t) {
    const double k = 0.85 + 0.15 * std::sin(11 * t);
    perSide(p, 0.55 + 0.85 * flap, [&](double s) {
        const auto q = [&](QPainterPath& path, double cx, double cy, double px, double py) {
            path.quadTo(cx * s * r, cy * r, px * s * r, py * r);
        };
        QPainterPath outer;
        outer.moveTo(0, 0);
        q(outer, 0.1, 0.7, 0.6, 1);
        q(outer, 1.1, 1.3, 1.4, 0.8);
        q(outer, 1.75, 0.5, 1.7, 0.1);
        q(outer, 1.85, -0.25, 1.5, -0.5);
        q(outer, 1.1, -0.75, 0.9, -0.55);
        q(outer, 0.45, -0.35, 0, 0);
        outer.closeSubpath();
        SoftShadow::draw(p, QStringLiteral("wing-fuoco%1r%2").arg(s).arg(r), outer, 0, 0, 14, rgba(1, 0.45, 0.05, 0.8 * k));
        // The flame flickers as one piece, its outline too: the wing is kept as one image at full
        // strength and the flicker is the opacity it is copied with.
        p.save();
        p.setOpacity(p.opacity() * k);
        const quint64 key = StampCache::Key(0x66756f636fULL).add(s).add(r).value();
        StampCache::drawTurned(p, key, outer.controlPointRect().adjusted(-2, -2, 2, 2), [&](QPainter& p) {
            fillPath(p, outer, rgba(1, 0.45, 0.05, 0.92));
            strokePath(p, outer, rgba(0.85, 0.2, 0, 0.85), 1.4);
            QPainterPath middle;
            middle.moveTo(0, 0);
            q(middle, 0.05, 0.45, 0.5, 0.65);
            q(middle, 0.85, 0.9, 1.05, 0.5);
            q(middle, 1.3, 0.3, 1.25, -0.05);
            q(middle, 1.35, -0.2, 0.95, -0.35);
            q(middle, 0.4, -0.2, 0, 0);
            middle.closeSubpath();
            fillPath(p, middle, rgba(1, 0.82, 0.18, 0.85));
            QPainterPath core;
            core.moveTo(0, 0);
            q(core, 0.02, 0.25, 0.35, 0.4);
            q(core, 0.6, 0.6, 0.75, 0.25);
            q(core, 0.9, 0.1, 0.85, -0.1);
            q(core, 0.45, -0.15, 0, 0);
            core.closeSubpath();
            fillPath(p, core, rgba(1, 0.98, 0.85, 0.75));
            QPainterPath vein;
            vein.moveTo(0.08 * s * r, -0.1 * r);
            q(vein, 0.7, 0.55, 1.5, 0);
            strokePath(p, vein, rgba(1, 0.95, 0.6, 0.6), 1.2);
        });
        p.restore();
    });
    for (int i = 0; i < 8; ++i) {
        const double u = 1.8 * t + 0.9 * i, age = std::fmod(u, 1.6) / 1.6, side = i % 2 == 0 ? 1 : -1;
        const double d = 2.2 + 2 * (1 - age);
        const QPointF c(side * (1.3 + 0.6 * age) * r + 0.15 * r * std::sin(2.5 * u), 0.2 * r - 1.4 * age * r);
        fillEllipse(p, disc(c.x(), c.y(), d / 2), rgba(1, 0.55 + 0.3 * (1 - age), 0.15, k * (1 - age)));
    }
}

void patchwork(QPainter& p, double r, double t) {
    const double w = 0.38 + 0.25 * std::sin(2.5 * t);
    perSide(p, w, [&](double s) {
        const quint64 key = StampCache::Key(0x7061746368ULL).add(s).add(r).value();
        const QRectF bounds(std::min(0.0, 1.55 * s * r) - 5, -0.45 * r - 5, 1.55 * r + 10, 1.6 * r + 10);
        StampCache::drawTurned(p, key, bounds, [&](QPainter& p) {
            QPainterPath o;
            o.moveTo(0, 0);
            o.quadTo(0, 0.6 * r, 0.5 * s * r, 0.95 * r);
            o.quadTo(s * r, 1.15 * r, 1.35 * s * r, 0.6 * r);
            o.quadTo(1.55 * s * r, 0.15 * r, 1.4 * s * r, -0.35 * r);
            o.quadTo(0.65 * s * r, -0.45 * r, 0, 0);
            o.closeSubpath();
            const double x0 = (s < 0 ? -1.7 : 0) * r, xs = 0.7 * s * r;
            p.save();
            p.setClipPath(o, Qt::IntersectClip);
            fillRect(p, box(x0, 0.25 * r, 1.7 * r, 1.6 * r), rgba(0.95, 0.55, 0.7, 1));
            fillRect(p, box(xs, 0.25 * r, 1.7 * r, 1.6 * r), rgba(0.55, 0.8, 0.45, 1));
            fillRect(p, box(x0, -1.35 * r, 1.7 * r, 1.6 * r), rgba(0.98, 0.85, 0.35, 1));
            fillRect(p, box(xs, -1.35 * r, 1.7 * r, 1.6 * r), rgba(0.4, 0.65, 0.88, 1));
            QPainterPath stitches;
            const auto cross = [&stitches](double cx, double cy) {
                stitches.moveTo(cx - 2.5, cy - 2.5);
                stitches.lineTo(cx + 2.5, cy + 2.5);
                stitches.moveTo(cx - 2.5, cy + 2.5);
                stitches.lineTo(cx + 2.5, cy - 2.5);
            };
            for (int j = 0; j < 14; ++j) {
                cross(xs, (-1.35 + (j + 0.5) * 3.2 / 14) * r);
                cross(x0 + (j + 0.5) * 1.7 * r / 14, 0.25 * r);
            }
            strokePath(p, stitches, rgba(0.25, 0.2, 0.18, 0.85), 1);
            p.restore();
            QPen dark(rgba(0.2, 0.15, 0.12, 1), 2.2);
            dark.setDashPattern({5 / 2.2, 3 / 2.2});
            p.strokePath(o, dark);
            QPen light(rgba(0.98, 0.92, 0.78, 0.65), 0.9);
            light.setDashPattern({3 / 0.9, 5 / 0.9});
            light.setDashOffset(2.5 / 0.9);
            p.strokePath(o, light);
            const QPointF b(xs, 0.25 * r);
            fillEllipse(p, disc(b.x(), b.y(), 4), rgba(0.95, 0.9, 0.78, 1));
            strokeEllipse(p, disc(b.x(), b.y(), 4), rgba(0.3, 0.22, 0.18, 1), 0.8);
            for (const double hx : {-1.3, 1.3})
                for (const double hy : {-1.3, 1.3}) fillEllipse(p, disc(b.x() + hx, b.y() + hy, 0.7), rgba(0.25, 0.18, 0.15, 1));
            const QRectF bead1 = disc(0.35 * s * r, 0.65 * r, 3), bead2 = disc(1.05 * s * r, -0.15 * r, 3);
            fillEllipse(p, bead1, rgba(0.85, 0.55, 0.85, 1));
            strokeEllipse(p, bead1, rgba(0.3, 0.2, 0.25, 1), 0.6);
            fillEllipse(p, bead2, rgba(0.95, 0.8, 0.4, 1));
            strokeEllipse(p, bead2, rgba(0.3, 0.22, 0.1, 1), 0.6);
        });
    });
}

}  // namespace gadget_wings

void Gadgets::drawWings(QPainter& p, const Frame& f, int style) {
    using namespace gadget_wings;
    const double r = f.r, t = f.t, flap = 0.4 * std::sin(5 * t);
    p.translate(f.x, f.y + f.m * r);
    if (f.m < 0) p.scale(1, -1);
    switch (style) {
        case 0: bio(p, r, flap); break;
        case 1: cyber(p, r, t); break;
        case 2: fluid(p, r, flap); break;
        case 3: crystal(p, r, flap); break;
        case 4: stellar(p, r, t); break;
        case 5: ancient(p, r, flap, t); break;
        case 6: pop(p, r, flap); break;
        case 7: steam(p, r, flap, t); break;
        case 8: shadow(p, r, flap, t); break;
        case 9: academic(p, r, flap); break;
        case 10: fuoco(p, r, flap, t); break;
        case 11: patchwork(p, r, t); break;
        default: break;
    }
}
