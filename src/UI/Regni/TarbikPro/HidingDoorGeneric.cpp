// The generic hiding door (bio, crystal, ancient, steam and every realm without a scene of its own),
// its leaf decorations and its frame ornaments.

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "UI/Regni/TarbikPro/HidingScenes.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace GenericDoorImpl {

using namespace RealmPaint;
constexpr double kPi = 3.14159265358979323846;

// paletteFor fills this by position, so the field order must match its initialiser lists: the
// three door colours first, then the guest's fill and outline.
struct DoorPalette {
    QColor frame, leaf, edge, guest, guestOutline;
};

// The alpha a fades only the frame, leaf and edge colours. Both guest colours are built fully
// opaque, so a never reaches them through the palette. A key that matches none of the four falls
// through to the brown and orange set at the end.
DoorPalette paletteFor(const QString& key, double a) {
    if (key == QLatin1String("bio"))
        return {rgba(0.22, 0.14, 0.06, a), rgba(0.42, 0.26, 0.12, a), rgba(0.22, 0.12, 0.04, a),
                rgba(0.55, 0.78, 0.45, 1), rgba(0.2, 0.4, 0.18, 1)};
    if (key == QLatin1String("crystal"))
        return {rgba(0.3, 0.3, 0.36, a), rgba(0.55, 0.55, 0.62, a), rgba(0.2, 0.18, 0.25, a),
                rgba(0.7, 0.8, 0.95, 1), rgba(0.35, 0.4, 0.55, 1)};
    if (key == QLatin1String("ancient"))
        return {rgba(0.55, 0.5, 0.42, a), rgba(0.65, 0.6, 0.5, a), rgba(0.3, 0.25, 0.18, a),
                rgba(0.9, 0.78, 0.45, 1), rgba(0.45, 0.3, 0.1, 1)};
    if (key == QLatin1String("steam"))
        return {rgba(0.25, 0.22, 0.2, a), rgba(0.45, 0.4, 0.36, a), rgba(0.18, 0.15, 0.12, a),
                rgba(0.7, 0.55, 0.3, 1), rgba(0.3, 0.2, 0.1, 1)};
    return {rgba(0.3, 0.18, 0.1, a), rgba(0.55, 0.32, 0.18, a), rgba(0.35, 0.2, 0.1, a), rgba(0.97, 0.66, 0.3, 1),
            rgba(0.35, 0.18, 0.12, 1)};
}

// p(f) = 0.55 + 0.45 |sin(f t)|.
double pulse(double f, double t) {
    // The result stays between 0.55 and 1, so a pulsing highlight dims but never vanishes. Because
    // of abs it repeats every pi / f rather than 2 pi / f.
    return 0.55 + 0.45 * std::abs(std::sin(f * t));
}
// A hash rather than a random generator: the same v gives the same value in [0, 1), so a picture
// depends only on its time and can be painted again without change.
double noise(double v) {
    const double s = std::sin(v * 12.9898 + 78.233) * 43758.5453;
    return s - std::floor(s);
}
double fract(double v) {
    // Floor keeps negative input in [0, 1) too: fract(-0.25) is 0.75, where std::fmod would give
    // -0.25. frameSteam needs this because it passes a scaled sine.
    return v - std::floor(v);
}

// A closed slice of the circle from angle a0 to a1, counter-clockwise in the y-up world.
QPainterPath halfDisc(double cx, double cy, double r, double a0, double a1) {
    // The path starts on the rim, not at the centre, so closing it draws the chord from a1 back to
    // a0. From 0 to pi this gives the upper half, from pi to 2 pi the lower half.
    QPainterPath path(QPointF(cx + r * std::cos(a0), cy + r * std::sin(a0)));
    // Sixteen straight steps stand in for the arc; over a half circle each one turns 11.25
    // degrees, fine enough at the radii of 2 and 3 used here.
    const int n = 16;
    for (int i = 1; i <= n; ++i) {
        const double a = a0 + (a1 - a0) * i / n;
        path.lineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    path.closeSubpath();
    return path;
}
QPainterPath polygon(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& q : pts) {
        // The first point must be a moveTo, since a lineTo on an empty QPainterPath would start
        // from (0, 0) and drag a corner to the origin.
        if (first) path.moveTo(q);
        else path.lineTo(q);
        first = false;
    }
    path.closeSubpath();
    return path;
}
QPainterPath fourPointStar(double cx, double cy, double R) {
    // The four inner corners sit at 0.3 R on both axes, between tips at distance R. For R = 2.4
    // they lie 0.72 from the centre lines, which gives the thin waist.
    const double i = 0.3 * R;
    return polygon({{cx + R, cy}, {cx + i, cy + i}, {cx, cy + R}, {cx - i, cy + i}, {cx - R, cy}, {cx - i, cy - i},
                    {cx, cy - R}, {cx + i, cy - i}});
}
// A toothed outline of `n` vertices alternating radii r0 and r1, the first at (r0, 0).
QPainterPath toothed(int n, double r0, double r1) {
    // Centred on the origin, so callers translate and rotate the painter first. Use an even n:
    // vertex 0 has radius r0, and the last vertex must have r1 for the teeth to alternate across
    // the seam. Twelve vertices make six teeth.
    QPainterPath path(QPointF(r0, 0));
    for (int i = 1; i < n; ++i) {
        const double a = 2 * kPi * i / n, rr = i % 2 ? r1 : r0;
        path.lineTo(rr * std::cos(a), rr * std::sin(a));
    }
    path.closeSubpath();
    return path;
}
// d is a full diameter, unlike the radius that halfDisc takes. A disc of 6 therefore matches a
// halfDisc of 3, as on the knob in leafBio.
void disc(QPainter& p, double cx, double cy, double d, const QColor& c) {
    fillEllipse(p, dotRect(cx, cy, d, d), c);
}
void line(QPainter& p, double x0, double y0, double x1, double y1, const QColor& c, double w) {
    strokeLine(p, {x0, y0}, {x1, y1}, c, w);
}

// Like the other leaf painters it works in the leaf's own coordinates: the hinge corner at the
// bottom is (0, 0), x runs to W at the free edge and y runs up to H. Every colour carries a factor
// a, so the decoration fades with the door.
void leafBio(QPainter& p, double W, double H, double a, double t) {
    for (const double gx : {0.33 * W, 0.66 * W}) {
        QPainterPath grain(QPointF(gx, 3));
        // The two control points pull 0.6 to the right and then 0.6 to the left, which bends the
        // grain into a shallow S while both ends stay 3 inside the leaf.
        grain.cubicTo(gx + 0.6, 0.35 * H, gx - 0.6, 0.65 * H, gx, H - 3);
        strokePath(p, grain, rgba(0.22, 0.12, 0.04, a), 0.9);
    }
    fillEllipse(p, QRectF(0.78 * W, 0.65 * H, 3.5, 2.5), rgba(0.2, 0.1, 0.04, a));
    fillEllipse(p, QRectF(0.2 * W, 0.38 * H, 2.5, 1.8), rgba(0.2, 0.1, 0.04, a));
    fillEllipse(p, QRectF(0.05 * W, 0.1 * H, 8, 4), rgba(0.35, 0.6, 0.3, 0.78 * a));
    fillEllipse(p, QRectF(0.07 * W, 0.13 * H, 5, 2.5), rgba(0.42, 0.72, 0.36, 0.7 * a));
    // The bob of 0.4 is put into ly once, and the stripe and spots below are placed from lx and
    // ly, so the whole beetle moves as one.
    const double lx = 0.18 * W, ly = 0.18 * H + 0.4 * std::sin(1.6 * t);
    fillEllipse(p, QRectF(lx, ly, 3, 2.2), rgba(0.85, 0.18, 0.18, a));
    const QColor dark = rgba(0.1, 0.05, 0.05, a);
    fillRect(p, QRectF(lx + 1.4, ly, 0.4, 2.2), dark);
    for (const QPointF o : {QPointF(0.4, 0.3), QPointF(1.9, 0.3), QPointF(0.4, 1.4), QPointF(1.9, 1.4)})
        fillEllipse(p, QRectF(lx + o.x(), ly + o.y(), 0.6, 0.6), dark);
    QPainterPath vine(QPointF(W - 2, H - 2));
    // The first control point lies 1 past the free edge, and the pen adds half its width of 1.
    // That limits the overhang to 1.5, inside the 2 that hidingDoorGenericBounds passes to
    // leafSweep. A wider bend or pen needs a larger value there.
    vine.cubicTo(W + 1, 0.75 * H, W - 3, 0.55 * H, W - 1, 0.35 * H);
    strokePath(p, vine, rgba(0.3, 0.55, 0.25, 0.85 * a), 1);
    fillEllipse(p, QRectF(W - 4, 0.4 * H, 3.5, 2), rgba(0.4, 0.72, 0.3, a));
    const double kx = W - 7, ky = 0.55 * H;
    disc(p, kx, ky, 6, rgba(0.55, 0.35, 0.15, a));
    fillPath(p, halfDisc(kx, ky, 3, 0, kPi), rgba(0.35, 0.22, 0.08, a));
    for (const QPointF o : {QPointF(-1.5, 0.8), QPointF(0.2, 1.4), QPointF(1.3, 0.6)})
        fillEllipse(p, QRectF(kx + o.x(), ky + o.y(), 0.7, 0.7), rgba(0.2, 0.12, 0.04, a));
    // The stem starts at ky + 3, exactly on the rim of the knob, whose diameter is 6.
    line(p, kx, ky + 3, kx + 0.7, ky + 4.2, rgba(0.3, 0.18, 0.06, a), 0.9);
}

void leafCrystal(QPainter& p, double W, double H, double a, double t) {
    const QColor crack = rgba(0.95, 0.97, 1, 0.6 * a);
    line(p, 2, H - 3, W - 3, 3, crack, 0.9);
    line(p, 2, 0.3 * H, 0.7 * W, H - 3, crack, 0.9);
    line(p, 0.4 * W, H - 3, W - 2, 0.4 * H, crack, 0.9);
    line(p, 0.3 * W, 0.85 * H, W - 2, 0.85 * H, crack, 0.9);
    // The lower edge of the rainbow climbs from 0.2 H towards 0.95 H and then jumps back. The fmod
    // wraps at 1.5 while t is halved, so one pass takes 3 units of t.
    const double y0 = 0.2 * H + 0.5 * H * std::fmod(0.5 * t, 1.5);
    const double bands[5][3] = {{1, 0.55, 0.55}, {1, 0.85, 0.55}, {0.55, 1, 0.85}, {0.55, 0.75, 1}, {0.85, 0.55, 1}};
    for (int i = 0; i < 5; ++i)
        fillRect(p, QRectF(2, y0 + 1.2 * i, W - 4, 1.2), rgba(bands[i][0], bands[i][1], bands[i][2], 0.4 * a));
    const QColor star = rgba(1, 1, 1, 0.95 * a);
    fillPath(p, fourPointStar(0.3 * W, 0.7 * H, 2.4), star);
    fillPath(p, fourPointStar(0.6 * W, 0.3 * H, 1.8), star);
    fillPath(p, fourPointStar(0.15 * W, 0.5 * H, 1.4), star);
    fillPath(p, fourPointStar(0.78 * W, 0.78 * H, 1.4), star);
    // One pulse value drives both the halo here and the bright core drawn last, so the two swell
    // together around the knob's centre.
    const double kx = W - 7, ky = 0.5 * H, pk = pulse(2.5, t);
    fillEllipse(p, QRectF(W - 12, 0.5 * H - 4, 10, 8), rgba(0.75, 0.9, 1, 0.45 * pk * a));
    const QPainterPath diamond = polygon({{kx + 3, ky}, {kx, ky + 3}, {kx - 3, ky}, {kx, ky - 3}});
    fillPath(p, diamond, rgba(0.85, 0.92, 1, a));
    strokePath(p, diamond, rgba(0.35, 0.45, 0.6, a), 0.9);
    // With y pointing up, this runs down to ky - 2.4 and back up, a V-shaped glint inside the
    // lower half of the diamond.
    QPainterPath chevron(QPointF(kx - 2.4, ky));
    chevron.lineTo(kx, ky - 2.4);
    chevron.lineTo(kx + 2.4, ky);
    strokePath(p, chevron, rgba(1, 1, 1, 0.85 * a), 0.5);
    disc(p, kx, ky, 1.6, rgba(0.95, 1, 1, pk * a));
}

void leafAncient(QPainter& p, double W, double H, double a, double t) {
    // pk enters only through the colour gold, so the scarab's marks and the glyphs above it glow
    // in step while the body and legs stay steady.
    const double sx = 0.5 * W, sy = 0.85 * H, pk = pulse(2, t);
    fillEllipse(p, dotRect(sx, sy, 8, 5), rgba(0.2, 0.45, 0.25, a));
    // The angles pi to 2 pi select the lower half disc, and its flat side lies at sy - 2.5, the
    // bottom of the 5 high body, so the head hangs directly beneath it.
    fillPath(p, halfDisc(sx, sy - 2.5, 2, kPi, 2 * kPi), rgba(0.15, 0.35, 0.18, a));
    const QColor legs = rgba(0.1, 0.25, 0.12, a);
    line(p, sx, sy - 2.5, sx, sy + 2.5, legs, 0.6);
    // s mirrors the three legs about the centre line, so a change to one side applies to both.
    for (const double s : {-1.0, 1.0}) {
        line(p, sx + s * 3.5, sy - 1.2, sx + s * 5.5, sy - 1.6, legs, 0.6);
        line(p, sx + s * 3.5, sy, sx + s * 5.5, sy, legs, 0.6);
        line(p, sx + s * 3.5, sy + 1.2, sx + s * 5.5, sy + 1.6, legs, 0.6);
    }
    const QColor gold = rgba(1, 0.78, 0.3, pk * a);
    fillEllipse(p, QRectF(sx - 1.5, sy - 0.5, 0.9, 0.9), gold);
    fillEllipse(p, QRectF(sx + 0.6, sy - 0.5, 0.9, 0.9), gold);
    fillEllipse(p, QRectF(sx - 0.5, sy + 1, 0.7, 0.7), gold);
    const double gy = 0.3 * H;
    line(p, 0.32 * W, gy, 0.58 * W, gy + 5, gold, 1.4);
    line(p, 0.58 * W, gy, 0.32 * W, gy + 5, gold, 1.4);
    fillEllipse(p, QRectF(0.43 * W, gy + 2, 1, 1), gold);
    strokePath(p, polygon({{0.32 * W, 0.5 * H}, {0.58 * W, 0.5 * H}, {0.45 * W, 0.5 * H + 5}}), gold, 1.4);
    const double ay = 0.68 * H;
    // The loop has a radius of 2 and its centre at ay + 5.2, so its lowest point is ay + 3.2, just
    // where the stem drawn next ends. Move them together.
    strokeEllipse(p, dotRect(0.45 * W, ay + 5.2, 4, 4), gold, 1.4);
    line(p, 0.45 * W, ay, 0.45 * W, ay + 3.2, gold, 1.4);
    line(p, 0.35 * W, ay + 1.5, 0.55 * W, ay + 1.5, gold, 1.4);
    fillRect(p, QRectF(2, 0.4 * H, W - 4, 1.3), rgba(0.9, 0.72, 0.3, 0.7 * a));
    fillRect(p, QRectF(2, 0.6 * H, W - 4, 1.3), rgba(0.9, 0.72, 0.3, 0.7 * a));
    // The step is a fifth of the inner width, so the last stud stops one step short of the right
    // margin. With W = 46 they start at x = 3, 11, 19, 27 and 35.
    for (int i = 0; i < 5; ++i)
        fillEllipse(p, QRectF(3 + i * (W - 6) / 5, 0.43 * H, 1.6, 1.4), rgba(0.35, 0.22, 0.1, a));
    const QRectF plate(W - 11, 0.48 * H - 2, 6, 4);
    fillRect(p, plate, rgba(0.4, 0.28, 0.1, a));
    p.setPen(QPen(rgba(0.9, 0.7, 0.25, a), 0.5));
    // drawRect fills with the current brush as well as stroking, so the brush is cleared to keep
    // the plate's colour. Pen and brush stay changed on return; the caller's save and restore
    // around the leaf undo that.
    p.setBrush(Qt::NoBrush);
    p.drawRect(plate);
    const QRectF ring(W - 10.5, 0.48 * H, 5, 5);
    fillEllipse(p, ring, rgba(0.95, 0.78, 0.3, a));
    strokeEllipse(p, ring, rgba(0.55, 0.4, 0.1, a), 1.5);
    fillEllipse(p, QRectF(W - 9.5, 0.48 * H + 1, 3, 3), rgba(0.15, 0.1, 0.05, a));
}

void leafSteam(QPainter& p, double W, double H, double a, double t) {
    // The wheel is sized from the shorter side, so it stays within a narrow leaf as well as a low
    // one.
    const double R = 0.22 * std::min(W, H), cx = 0.5 * W, cy = 0.5 * H;
    const QRectF rim = dotRect(cx, cy, 2 * (R + 1.4), 2 * (R + 1.4));
    fillEllipse(p, rim, rgba(0.95, 0.78, 0.32, a));
    strokeEllipse(p, rim, rgba(0.4, 0.28, 0.12, a), 0.8);
    const QRectF body = dotRect(cx, cy, 2 * R, 2 * R);
    fillEllipse(p, body, rgba(0.42, 0.36, 0.3, a));
    strokeEllipse(p, body, rgba(0.18, 0.15, 0.12, a), 1.2);
    disc(p, cx, cy, 1.1 * R, rgba(0.3, 0.25, 0.2, a));
    for (int k = 0; k < 6; ++k) {
        // The spokes are 60 degrees apart and share the turn 0.8 t. Their positions are computed
        // directly instead of rotating the painter, so no state needs restoring here.
        const double ang = 0.8 * t + k * kPi / 3, c = std::cos(ang), s = std::sin(ang);
        line(p, cx + 0.3 * R * c, cy + 0.3 * R * s, cx + R * c, cy + R * s, rgba(0.85, 0.75, 0.55, a), 1.6);
        disc(p, cx + R * c, cy + R * s, 2, rgba(0.95, 0.78, 0.32, a));
    }
    // The hub is painted after the spokes so that it lies over their inner ends.
    disc(p, cx, cy, 4.8, rgba(0.2, 0.16, 0.1, a));
    disc(p, cx, cy, 3.2, rgba(0.95, 0.85, 0.55, a));
    fillEllipse(p, QRectF(cx - 0.7, cy - 0.5, 1.2, 0.9), rgba(1, 0.98, 0.85, 0.8 * a));
    // The lamp's strength moves between 0.6 and 1 times a, independent of the colour change below.
    const double lx = 0.22 * W + 1, ly = 0.3 * H + 1, la = (0.6 + 0.4 * std::abs(std::sin(3 * t))) * a;
    // The lamp is red for the first half of every 4 units of t and green for the second: t = 5
    // leaves 1, so red, and t = 7 leaves 3, so green.
    const bool red = std::fmod(t, 4) <= 2;
    const QColor lamp = red ? rgba(1, 0.5, 0.3, la) : rgba(0.45, 1, 0.5, la);
    disc(p, lx, ly, 6, lamp);
    disc(p, lx, ly, 10, scaledAlpha(lamp, 0.25));
    strokeEllipse(p, dotRect(lx, ly, 6, 6), rgba(0.2, 0.15, 0.08, a), 0.7);
    const QRectF plate(0.18 * W, 0.72 * H, 0.52 * W, 4);
    fillRect(p, plate, rgba(0.95, 0.82, 0.45, a));
    p.setPen(QPen(rgba(0.4, 0.28, 0.12, a), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plate);
    for (int i = 0; i < 5; ++i) fillRect(p, QRectF(0.2 * W + 0.1 * W * i, 0.72 * H + 1, 1.4, 2), rgba(0.4, 0.28, 0.12, a));
    // The gear is drawn about its own centre, so the origin moves there before the rotation. The
    // restore must come before the corner bolts, which are placed in leaf coordinates again.
    p.save();
    p.translate(0.8 * W, 0.78 * H);
    rotateRad(p, -1.2 * t);
    // Twelve vertices between radii 4.4 and 3.2 give a gear of six teeth.
    fillPath(p, toothed(12, 4.4, 3.2), rgba(0.55, 0.48, 0.4, a));
    disc(p, 0, 0, 2.4, rgba(0.2, 0.16, 0.1, a));
    disc(p, 0, 0, 1.2, rgba(0.95, 0.78, 0.32, a));
    p.restore();
    for (const QPointF c : {QPointF(3, 3), QPointF(W - 3, 3), QPointF(3, H - 3), QPointF(W - 3, H - 3)}) {
        disc(p, c.x(), c.y(), 3.4, rgba(0.1, 0.08, 0.05, a));
        disc(p, c.x(), c.y(), 2.6, rgba(0.95, 0.78, 0.32, a));
        fillEllipse(p, QRectF(c.x() - 0.8, c.y() - 0.6, 1, 0.8), rgba(1, 0.98, 0.85, 0.85 * a));
    }
}

// It takes no time because nothing on it moves; it serves every key without a leaf of its own.
void leafPlain(QPainter& p, double W, double H, double a) {
    line(p, 0.33 * W, 3, 0.33 * W, H - 3, rgba(0.3, 0.18, 0.08, a), 1);
    line(p, 0.66 * W, 3, 0.66 * W, H - 3, rgba(0.3, 0.18, 0.08, a), 1);
    fillEllipse(p, QRectF(W - 6, 0.45 * H, 3.5, 3.5), rgba(1, 0.8, 0.2, a));
}

// The frame painters use scene coordinates, not the leaf's: (fx, fy) is the frame's lower left
// corner, fw and fh its size, bx the door's centre line and dw the width of the door without its
// frame. Whatever reaches beyond the frame must also fit the margins for the same key in
// hidingDoorGenericBounds.
void frameBio(QPainter& p, double fx, double fy, double fw, double fh, double bx, double dw, double a, double t) {
    const double top = fy + fh;
    const QColor root = rgba(0.3, 0.18, 0.06, a);
    QPainterPath roots(QPointF(fx + 1, fy + 3));
    roots.cubicTo(fx - 6, fy + 4, fx - 9, fy + 1, fx - 12, fy);
    // The moveTo starts a second subpath, so a single stroke paints the left and right roots
    // without a line joining them.
    roots.moveTo(fx + fw - 1, fy + 3);
    roots.cubicTo(fx + fw + 6, fy + 4, fx + fw + 10, fy + 2, fx + fw + 14, fy);
    strokePath(p, roots, root, 2);
    fillEllipse(p, QRectF(fx - 12, fy - 1, fw + 26, 3), rgba(0.3, 0.2, 0.1, 0.5 * a));
    fillRect(p, QRectF(fx - 7, fy + 1, 2, 4), rgba(0.95, 0.9, 0.78, a));
    fillPath(p, halfDisc(fx - 6, fy + 5, 3, kPi, 2 * kPi), rgba(0.85, 0.25, 0.2, a));
    fillEllipse(p, QRectF(fx - 7.5, fy + 5, 1, 1), rgba(1, 1, 1, 0.85 * a));
    fillEllipse(p, QRectF(fx - 5.2, fy + 6, 0.8, 0.8), rgba(1, 1, 1, 0.85 * a));
    for (int i = 0; i < 3; ++i) {
        // L is the height left between margins of 3 at both ends. A frame 50 high gives L = 44,
        // and the control points sit at 0.35 and 0.65 of that.
        const double gx = fx + 2 + i * (fw - 4) / 3, y0 = fy + 3, L = top - 3 - y0;
        QPainterPath grain(QPointF(gx, y0));
        grain.cubicTo(gx + 0.6, y0 + 0.35 * L, gx - 0.6, y0 + 0.65 * L, gx, top - 3);
        strokePath(p, grain, rgba(0.12, 0.07, 0.02, a), 0.9);
    }
    fillEllipse(p, QRectF(fx + 3, top - 12, 4, 3), rgba(0.12, 0.06, 0.02, a));
    strokeEllipse(p, QRectF(fx + 2, top - 13, 6, 5), rgba(0.4, 0.25, 0.12, 0.7 * a), 0.5);
    QPainterPath branch(QPointF(bx - 2, top));
    branch.cubicTo(bx + 0.2 * dw, top + 6, bx + 0.4 * dw, top + 7, bx + 0.55 * dw, top + 9);
    branch.moveTo(bx - 1, top + 2);
    branch.lineTo(bx - 0.22 * dw, top + 6);
    strokePath(p, branch, root, 1.8);
    const QColor leaf = rgba(0.3, 0.65, 0.3, a);
    fillEllipse(p, QRectF(bx + 0.3 * dw, top + 4, 7, 4.5), leaf);
    fillEllipse(p, QRectF(bx - 5, top + 5, 6, 4), leaf);
    fillEllipse(p, QRectF(bx - 0.2 * dw, top + 4, 5.5, 3.5), leaf);
    fillEllipse(p, QRectF(bx + 0.32 * dw, top + 5, 4, 2.5), rgba(0.42, 0.78, 0.4, a));
    line(p, bx + 0.3 * dw + 1, top + 6.25, bx + 0.3 * dw + 6, top + 6.25, rgba(0.18, 0.42, 0.18, 0.8 * a), 0.5);
    disc(p, bx + 0.22 * dw, top + 2, 2, rgba(0.85, 0.3, 0.3, a));
    disc(p, bx + 0.26 * dw, top + 3.5, 1.4, rgba(0.85, 0.3, 0.3, a));
    p.save();
    // The origin goes to the perch so that body, head, beak and eye rock together about the body's
    // centre, by at most 0.15 radians, or roughly 9 degrees, to each side.
    p.translate(bx + 0.42 * dw, top + 7);
    rotateRad(p, 0.15 * std::sin(0.8 * t));
    fillEllipse(p, QRectF(-2.2, -1.4, 4.4, 2.8), rgba(0.2, 0.15, 0.1, a));
    fillEllipse(p, QRectF(1, -0.4, 2.4, 2.2), rgba(0.2, 0.15, 0.1, a));
    fillPath(p, polygon({{2.6, 0.6}, {4, 0.6}, {2.6, 1.4}}), rgba(1, 0.65, 0.2, a));
    fillEllipse(p, QRectF(1.4, 0.6, 0.7, 0.7), rgba(1, 1, 1, a));
    p.restore();
    // The left firefly swings around 0.4 fh and the right one around 0.55 fh, with different
    // speeds and a phase of 2.1, so they do not mirror each other. The positions are kept because
    // halo and core both need them.
    const QPointF flies[2] = {
        {bx - (0.55 * dw + 4 * std::sin(0.7 * t)), fy + 0.4 * fh + 5 * std::cos(0.91 * t)},
        {bx + 0.55 * dw + 4 * std::sin(0.95 * t + 2.1), fy + 0.55 * fh + 5 * std::cos(1.3 * (0.95 * t + 2.1))}};
    for (int i = 0; i < 2; ++i) {
        const double q = 0.55 + 0.45 * std::abs(std::sin(4 * t + i));
        disc(p, flies[i].x(), flies[i].y(), 8, rgba(1, 0.95, 0.45, 0.25 * q * a));
        disc(p, flies[i].x(), flies[i].y(), 2, rgba(1, 0.98, 0.65, q * a));
    }
}

void frameCrystal(QPainter& p, double fx, double fy, double fw, double fh, double bx, double dw, double a, double t) {
    const double top = fy + fh;
    // Three rectangles grow by 6, 4 and 2 on each side. Their faint layers add up where they
    // overlap, so the glow is strongest near the frame. They also cover the frame itself, which is
    // already painted by then, and tint it slightly.
    for (const int k : {3, 2, 1})
        fillRect(p, QRectF(fx - 2 * k, fy - 2 * k, fw + 4 * k, fh + 4 * k),
                 rgba(0.75, 0.85, 1, 0.06 * (0.5 + 0.5 * std::abs(std::sin(1.2 * t))) * a));
    const double fills[4][3] = {{0.7, 0.82, 0.96}, {0.78, 0.62, 0.95}, {0.5, 0.85, 0.85}, {0.95, 0.7, 0.85}};
    const double lines[4][3] = {{0.25, 0.35, 0.55}, {0.4, 0.2, 0.55}, {0.15, 0.4, 0.45}, {0.5, 0.25, 0.35}};
    // The alpha is a parameter because the crystals use a while the sparkles below reuse the same
    // fills much fainter. The colour index must stay within 0 to 3.
    const auto fillC = [&](int c, double al) { return rgba(fills[c][0], fills[c][1], fills[c][2], al); };
    const auto lineC = [&](int c) { return rgba(lines[c][0], lines[c][1], lines[c][2], a); };
    // Each entry is a centre x, a height and a colour index. The tallest is 14, which with its
    // outline must fit the 15.5 allowed above the frame in hidingDoorGenericBounds.
    const struct {
        double x, h;
        int c;
    } tops[8] = {{fx + 2, 7, 0},   {fx + 7, 11, 1},       {fx + 13, 8, 2},      {bx, 14, 0},
                 {bx + 6, 9, 3},   {fx + fw - 11, 10, 1}, {fx + fw - 4, 7, 2}, {fx + fw - 1, 5, 0}};
    for (const auto& c : tops) {
        const QPainterPath tri = polygon({{c.x - 2.5, top}, {c.x + 2.5, top}, {c.x, top + c.h}});
        fillPath(p, tri, fillC(c.c, a));
        strokePath(p, tri, lineC(c.c), 0.8);
        // The white facet stops at 0.7 of the height, where the triangle is still 0.75 wide on
        // each side of its axis; its tip is 0.6 to the left, so it stays inside.
        fillPath(p, polygon({{c.x - 1, top}, {c.x + 0.4, top}, {c.x - 0.6, top + 0.7 * c.h}}), rgba(1, 1, 1, 0.55 * a));
    }
    const struct {
        double x, h;
        int c;
    } feet[4] = {{fx - 4, 4, 0}, {fx - 1, 3, 2}, {fx + fw + 1, 4, 1}, {fx + fw + 4, 3, 3}};
    for (const auto& c : feet) {
        const QPainterPath tri = polygon({{c.x - 1.6, fy + 1}, {c.x + 1.6, fy + 1}, {c.x, fy + 1 + c.h}});
        fillPath(p, tri, fillC(c.c, a));
        strokePath(p, tri, lineC(c.c), 0.7);
    }
    for (const QPointF g : {QPointF(fx - 1, fy + 0.55 * fh), QPointF(fx + 2, fy + 0.42 * fh), QPointF(fx + 2, fy + 0.68 * fh),
                            QPointF(fx + fw + 1, fy + 0.55 * fh), QPointF(fx + fw - 2, fy + 0.42 * fh),
                            QPointF(fx + fw - 2, fy + 0.68 * fh)}) {
        const QPainterPath gem = polygon({{g.x() + 1.5, g.y()}, {g.x(), g.y() + 1.5}, {g.x() - 1.5, g.y()}, {g.x(), g.y() - 1.5}});
        fillPath(p, gem, rgba(0.55, 0.72, 0.9, a));
        strokePath(p, gem, rgba(0.25, 0.35, 0.55, a), 0.7);
    }
    for (int i = 0; i < 6; ++i) {
        // Each sparkle has its own start angle and speed, from 0.4 for the first to 0.8 for the
        // last, so the group keeps spreading and bunching instead of turning as a rigid ring.
        const double th = 1.3 * i + t * (0.4 + 0.08 * i);
        const double cx = bx + (0.55 * dw + (i % 2 ? 4 : 0)) * std::cos(th);
        // The height follows 1.2 th while the width follows th, so the path does not close after
        // one turn. It ranges from 12 below to 18 above 0.35 fh, counting the offset of up to 6
        // from i % 3.
        const double cy = fy + 0.35 * fh + 12 * std::sin(1.2 * th) + 3 * (i % 3);
        const double s = 0.4 + 0.6 * std::abs(std::sin(3 * t + i));
        disc(p, cx, cy, 5, fillC(i % 4, 0.2 * s * a));
        // At 0 the waist points lie on the horizontal axis, so the side tips enclose no area and
        // an even sparkle fills as an upright sliver. 0.3 opens them into a four-pointed star.
        const double wy = i % 2 ? 0.3 : 0;
        fillPath(p, polygon({{cx + 1.6, cy}, {cx + 0.5, cy + wy}, {cx, cy + 1.6}, {cx - 0.5, cy + wy}, {cx - 1.6, cy},
                             {cx - 0.5, cy - wy}, {cx, cy - 1.6}, {cx + 0.5, cy - wy}}),
                 rgba(1, 1, 1, s * a));
    }
}

// (gx, gy) is the lower left corner of a cell 2 wide and 3 high. Kinds wrap modulo 4, so callers
// may pass an index plus an offset. The wave and the cross use only the stroke colour, the
// triangle only the fill.
void ancientGlyph(QPainter& p, int kind, double gx, double gy, const QColor& stroke, const QColor& fill) {
    switch (kind % 4) {
    case 0: {
        QPainterPath eye(QPointF(gx, gy + 2));
        // A quadratic curve passes halfway to its control point, so the lids run through gy + 1
        // and gy + 2.5 at the middle, and the pupil between gy + 1.5 and gy + 2.5 fits between
        // them.
        eye.quadTo(gx + 1, gy, gx + 2, gy + 2);
        eye.quadTo(gx + 1, gy + 3, gx, gy + 2);
        strokePath(p, eye, stroke, 0.7);
        fillEllipse(p, QRectF(gx + 0.5, gy + 1.5, 1, 1), fill);
        break;
    }
    case 1: {
        QPainterPath wave(QPointF(gx, gy + 1.5));
        wave.cubicTo(gx + 0.7, gy, gx + 1.3, gy + 3, gx + 2, gy + 1.5);
        strokePath(p, wave, stroke, 0.7);
        break;
    }
    case 2:
        line(p, gx + 1, gy, gx + 1, gy + 3, stroke, 0.7);
        line(p, gx, gy + 1, gx + 2, gy + 1, stroke, 0.7);
        break;
    default: fillPath(p, polygon({{gx, gy + 3}, {gx + 2, gy + 3}, {gx + 1, gy}}), fill); break;
    }
}

void frameAncient(QPainter& p, double fx, double fy, double fw, double fh, double bx, double a, double t) {
    const double top = fy + fh;
    fillRect(p, QRectF(fx - 6, top - 4, fw + 12, 2.5), rgba(0.45, 0.4, 0.32, a));
    fillRect(p, QRectF(fx - 4, top - 1.5, fw + 8, 1.8), rgba(0.62, 0.56, 0.46, a));
    const QPainterPath ped = polygon({{fx - 4, top - 4}, {bx, top + 12}, {fx + fw + 4, top - 4}});
    fillPath(p, ped, rgba(0.55, 0.48, 0.38, a));
    strokePath(p, ped, rgba(0.3, 0.25, 0.18, a), 1.4);
    const double r = 0.7 + 0.3 * std::abs(std::sin(1.5 * t));
    disc(p, bx, top + 3, 5, rgba(1, 0.78, 0.3, r * a));
    // The eight rays start at 3.5 from the centre while the sun's radius is 2.5, which leaves a
    // gap of 1 around it.
    for (int k = 0; k < 8; ++k) {
        const double ang = k * kPi / 4;
        line(p, bx + 3.5 * std::cos(ang), top + 3 + 3.5 * std::sin(ang), bx + 5.2 * std::cos(ang),
             top + 3 + 5.2 * std::sin(ang), rgba(1, 0.8, 0.35, r * a), 0.7);
    }
    const QColor gs = rgba(0.3, 0.22, 0.12, 0.85 * a), gf = rgba(0.4, 0.3, 0.15, 0.75 * a);
    const double rows[4] = {0.18, 0.36, 0.54, 0.72};
    for (int i = 0; i < 4; ++i) {
        ancientGlyph(p, i, fx - 2.5, fy + rows[i] * fh, gs, gf);
        // The offset of 2 makes the columns differ in every row: row 0 has an eye opposite a
        // cross, and row 3 a triangle opposite a wave, since 5 % 4 is 1.
        ancientGlyph(p, i + 2, fx + fw + 0.5, fy + rows[i] * fh, gs, gf);
    }
    const QColor jewel = rgba(1, 0.78, 0.3, (0.6 + 0.4 * std::abs(std::sin(2 * t))) * a);
    fillEllipse(p, QRectF(fx - 1, fy + 0.4 * fh, 3.5, 3.5), jewel);
    fillEllipse(p, QRectF(fx + fw - 2.5, fy + 0.4 * fh, 3.5, 3.5), jewel);
    fillRect(p, QRectF(fx - 8, fy - 3, fw + 16, 2), rgba(0.5, 0.44, 0.36, a));
    fillRect(p, QRectF(fx - 5, fy - 1.2, fw + 10, 1.5), rgba(0.62, 0.56, 0.46, a));
    fillRect(p, QRectF(fx - 2.5, fy - 0.2, fw + 5, 1), rgba(0.7, 0.64, 0.54, a));
    const double tx = fx - 7;
    fillRect(p, QRectF(fx - 7.6, fy + 0.65 * fh - 1, 1.2, 6), rgba(0.3, 0.2, 0.1, a));
    fillRect(p, QRectF(fx - 8.5, fy + 0.65 * fh + 4.5, 3, 1.4), rgba(0.45, 0.3, 0.15, a));
    double hf = 5.5 + 0.8 * std::sin(8 * t);
    // Rounding 10 t down holds the noise value for a tenth of a unit of t, so a dip lasts long
    // enough to be seen. Only a value under 0.05 shortens the flame, by 1.2.
    if (noise(std::floor(10 * t)) < 0.05) hf -= 1.2;
    const double hw = 2.6 + 0.4 * std::cos(11.2 * t), b = fy + 0.65 * fh + 5.5;
    QPainterPath outer(QPointF(tx, b));
    // Each side bulges to half of hw at most, as the curve goes only halfway to its control point,
    // so hw ends up as the full width of the flame.
    outer.quadTo(tx - hw, b + 0.4 * hf, tx, b + hf);
    outer.quadTo(tx + hw, b + 0.4 * hf, tx, b);
    fillPath(p, outer, rgba(1, 0.55, 0.1, 0.85 * a));
    QPainterPath inner(QPointF(tx, b + 1));
    inner.quadTo(tx - hw / 2, b + 1 + 0.35 * hf, tx, b + 1 + 0.7 * hf);
    inner.quadTo(tx + hw / 2, b + 1 + 0.35 * hf, tx, b + 1);
    fillPath(p, inner, rgba(1, 0.92, 0.4, 0.85 * a));
    for (int j = 0; j < 3; ++j) {
        // m runs from 0 to 1.5 while a spark rises 9 and fades to nothing, so its jump back to the
        // flame is not visible. The flame's tallest height of 6.3 plus this rise is what the 23
        // above 0.65 fh in hidingDoorGenericBounds has to hold.
        const double m = std::fmod(2.5 * t + 0.6 * j, 1.5);
        disc(p, tx + 1.2 * std::sin(4 * m + j), b + 1 + hf + 6 * m, 1.2, rgba(1, 0.75, 0.2, (1 - m / 1.5) * a));
    }
    for (int j = 0; j < 4; ++j) {
        // Four motes half a unit apart share a cycle of 2 evenly. Each drifts 12 to the right and
        // reaches zero alpha just as it wraps.
        const double u = std::fmod(0.4 * t + 0.5 * j, 2);
        disc(p, fx + fw + 4 + 6 * u, fy - 2 + std::sin(3 * u + j), 1.4, rgba(0.85, 0.72, 0.5, 0.7 * (1 - u / 2) * a));
    }
}

void frameSteam(QPainter& p, double fx, double fy, double fw, double fh, double bx, double dw, double a, double t) {
    const double top = fy + fh;
    for (const QPointF c : {QPointF(fx + 2, fy + 2), QPointF(bx, fy + 2), QPointF(fx + fw - 2, fy + 2),
                            QPointF(fx + 2, fy + fh / 2), QPointF(fx + fw - 2, fy + fh / 2), QPointF(fx + 2, top - 2),
                            QPointF(bx, top - 2), QPointF(fx + fw - 2, top - 2)}) {
        disc(p, c.x(), c.y(), 4, rgba(0.1, 0.08, 0.05, a));
        disc(p, c.x(), c.y(), 3.2, rgba(0.95, 0.78, 0.32, a));
        fillEllipse(p, QRectF(c.x() - 1.1, c.y() - 1, 1.2, 1), rgba(1, 0.98, 0.85, 0.85 * a));
    }
    const struct {
        double cx, w, h;
    } chimneys[2] = {{bx - 0.18 * dw, 4, 5}, {bx + 0.12 * dw, 5, 7}};
    for (const auto& c : chimneys) {
        fillRect(p, QRectF(c.cx - c.w / 2, top, c.w, c.h), rgba(0.45, 0.4, 0.36, a));
        fillRect(p, QRectF(c.cx - c.w / 2 - 0.8, top + c.h, c.w + 1.6, 1.5), rgba(0.3, 0.25, 0.2, a));
        fillRect(p, QRectF(c.cx - c.w / 2 + 0.8, top + c.h + 1, c.w - 1.6, 0.5), rgba(0.1, 0.08, 0.05, a));
        // Smoke begins 2 above the chimney's cap, which is itself 1.5 high.
        const double base = top + c.h + 1.5 + 2;
        for (int k = 0; k < 4; ++k) {
            // The chimney's x is added to the phase so that the two columns are out of step, and
            // puffs sit 5.5 apart, a quarter of the 22 high cycle. With c.cx = 10 and t = 1 the
            // four heights are 4, 9.5, 15 and 20.5.
            const double r = std::fmod(std::fmod(c.cx + 16 * t, 22) + 5.5 * k, 22);
            // Puffs widen as they rise. Over the taller chimney the last one nears 32.5 above the
            // frame at a size of about 6.1, so its top reaches about 37.7, just under the 38.5 in
            // hidingDoorGenericBounds.
            const double y = base + r, s = 3 + 0.5 * k + 0.05 * (y - top);
            fillEllipse(p, QRectF(c.cx - s / 2 + 2 * std::sin(0.12 * (c.cx + y)), y, s, 0.85 * s),
                        rgba(0.95, 0.93, 0.9, 0.65 * std::max(0.0, 1 - r / 22) * a));
        }
    }
    const double gx = fx - 7, gy = fy + 0.42 * fh;
    disc(p, gx, gy, 8, rgba(0.95, 0.78, 0.32, a));
    strokeEllipse(p, dotRect(gx, gy, 8, 8), rgba(0.25, 0.18, 0.1, a), 0.9);
    disc(p, gx, gy, 6, rgba(0.92, 0.88, 0.78, a));
    for (int k = 0; k < 8; ++k) {
        // Eight ticks leave seven gaps over a 270 degree dial from -45 to 225. The literal 270.0
        // keeps the division from truncating to whole degrees.
        const double ang = (-45 + k * 270.0 / 7) * kPi / 180;
        line(p, gx + 2.4 * std::cos(ang), gy + 2.4 * std::sin(ang), gx + 3 * std::cos(ang), gy + 3 * std::sin(ang),
             rgba(0.25, 0.18, 0.1, a), 0.5);
    }
    // The bracket is the reading as a fraction of the same dial, from 0.2 to 0.9, mapped onto its
    // 270 degrees. The middle reading 0.55 gives 148.5 - 45 = 103.5 degrees.
    const double needle = (0.55 + 0.35 * std::sin(1.8 * t)) * 3 * kPi / 2 - kPi / 4;
    line(p, gx, gy, gx + 2.8 * std::cos(needle), gy + 2.8 * std::sin(needle), rgba(0.85, 0.2, 0.15, a), 1);
    disc(p, gx, gy, 1.4, rgba(0.2, 0.15, 0.08, a));
    p.save();
    p.translate(fx + fw + 5, fy + 0.55 * fh);
    rotateRad(p, 0.6 * t);
    fillPath(p, toothed(16, 6.5, 5), rgba(0.55, 0.48, 0.4, a));
    disc(p, 0, 0, 4.5, rgba(0.3, 0.25, 0.2, a));
    disc(p, 0, 0, 2, rgba(0.95, 0.78, 0.32, a));
    p.restore();
    // A burst of sparks returns every 1.875 units of t and lasts 0.25 of one, as m advances at 1.6
    // and only its first 0.4 is drawn.
    const double m = std::fmod(1.6 * t, 3);
    if (m < 0.4) {
        const double ox = bx + 4 * std::sin(7 * t), oy = fy + 2, sa = (1 - m / 0.4) * a;
        for (int k = 0; k < 5; ++k) {
            // Rounding 20 t down picks new ray lengths twenty times per unit of t, and 7.31 k
            // separates the rays. The lengths fall between 3 and 5.
            const double v = (std::floor(20 * t) + 7.31 * k) * 12.9898 + 78.233;
            const double len = 3 + 2 * fract(43758.5453 * std::sin(v)), ang = 4 * t + 2 * kPi * k / 5;
            line(p, ox, oy, ox + len * std::cos(ang), oy + len * std::sin(ang), rgba(1, 0.9, 0.4, sa), 1.2);
        }
        disc(p, ox, oy, 2.4, rgba(1, 1, 0.85, sa));
    }
}

}  // namespace GenericDoorImpl

// Call it with the painter already moved to the hinge and turned by the door's swing, inside a
// save and restore, because some of the leaf painters leave their own pen and brush set.
void drawHidingLeafDecorationPro(QPainter& p, const Input& in, const QString& key, double W, double H, double a) {
    using namespace GenericDoorImpl;
    if (key == QLatin1String("bio")) leafBio(p, W, H, a, in.t);
    else if (key == QLatin1String("crystal")) leafCrystal(p, W, H, a, in.t);
    else if (key == QLatin1String("ancient")) leafAncient(p, W, H, a, in.t);
    else if (key == QLatin1String("steam")) leafSteam(p, W, H, a, in.t);
    else leafPlain(p, W, H, a);
}

// A key outside these four draws nothing here, and hidingDoorGenericBounds adds no margin for it
// either. A new realm's ornaments need a branch in both.
void drawHidingFrameOrnamentsPro(QPainter& p, const Input& in, const QString& key, double fx, double fy, double fw,
                                 double fh, double baseX, double doorW, double a) {
    using namespace GenericDoorImpl;
    if (key == QLatin1String("bio")) frameBio(p, fx, fy, fw, fh, baseX, doorW, a, in.t);
    else if (key == QLatin1String("crystal")) frameCrystal(p, fx, fy, fw, fh, baseX, doorW, a, in.t);
    else if (key == QLatin1String("ancient")) frameAncient(p, fx, fy, fw, fh, baseX, a, in.t);
    else if (key == QLatin1String("steam")) frameSteam(p, fx, fy, fw, fh, baseX, doorW, a, in.t);
}

void drawHidingDoorGenericPro(QPainter& p, const Input& in, const QString& key) {
    using namespace GenericDoorImpl;
    const double W = doorWidth(in), H = doorHeight(in), x = in.x, y = in.y;
    // All door motion and fading comes from this one clock reading, so frame, guest and leaf agree
    // within a picture.
    const HidingPhaseStatePro ph = hidingPhaseClockPro(in.t);
    const double a = ph.sceneAlpha;
    const DoorPalette pal = paletteFor(key, a);
    if (a > 0) {
        // The frame stands out 2 on the left, right and top but is flush with the leaf at the
        // bottom. With x = 100, W = 40 and H = 60 it starts at 78 and measures 44 by 62.
        const double fx = x - W / 2 - 2, fy = y, fw = W + 4, fh = H + 2;
        fillRect(p, QRectF(fx, fy, fw, fh), pal.frame);
        drawHidingFrameOrnamentsPro(p, in, key, fx, fy, fw, fh, x, W, a);
        double ex = 0, ey = 0, w = 0, h = 0;
        // drawGuest must stay on the left of the &&: it paints the guest and fills in the box the
        // eyes are placed in. The scale test only withholds the eyes, so a guest at 0.4 or smaller
        // is still drawn without them.
        if (drawGuest(p, in, ph.guestScale, pal.guest, pal.guestOutline, ex, ey, w, h) && ph.guestScale > 0.4) {
            fillEllipse(p, QRectF(ex + 0.3 * w - 1.2, ey + h / 2, 2.4, 3), NS::black());
            fillEllipse(p, QRectF(ex + 0.62 * w - 1.2, ey + h / 2, 2.4, 3), NS::black());
        }
        // The leaf comes after the guest so that it covers the guest when closed. The save also
        // protects the painter from the pen, brush and transform changes up to the restore.
        p.save();
        // The origin moves to the lower left corner before the rotation, which makes that corner
        // the hinge; in the other order the door would swing about the scene's origin.
        p.translate(x - W / 2, y);
        rotateRad(p, ph.doorOpen * kLeafSwing);
        fillRect(p, QRectF(0, 0, W, H), pal.leaf);
        p.setPen(QPen(pal.edge, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, 0, W, H));
        drawHidingLeafDecorationPro(p, in, key, W, H, a);
        p.restore();
    }
    // The peeping eye is outside the alpha test above and uses its own fixed alphas, so it can
    // show while the door itself is fully faded.
    if (!ph.hiddenPhase) return;
    const auto k = timerPeek(in.t);
    // An empty result means there is no peek at this moment, and it must be ruled out before *k is
    // read.
    if (!k) return;
    // The eye slides 5 to the right per unit of *k, starting 4 inside the leaf's left edge: at 0.5
    // it sits 6.5 from that edge.
    const double ox = x - W / 2 + 4 + 5 * *k, oy = y + 0.55 * H;
    if (key == QLatin1String("crystal"))
        drawStandardEye(p, ox, oy, rgba(0.9, 0.95, 1, 0.95), rgba(0.3, 0.4, 0.55, 0.9), rgba(0.2, 0.3, 0.5, 1));
    else if (key == QLatin1String("ancient"))
        drawStandardEye(p, ox, oy, rgba(0.95, 0.88, 0.7, 0.95), rgba(0.45, 0.3, 0.1, 0.9), rgba(0.55, 0.35, 0.1, 1));
    else if (key == QLatin1String("steam"))
        drawStandardEye(p, ox, oy, rgba(0.85, 0.8, 0.7, 0.95), rgba(0.3, 0.22, 0.12, 0.9), rgba(0.4, 0.25, 0.1, 1));
    else
        drawStandardEye(p, ox, oy, rgba(0.97, 0.97, 0.97, 0.95), rgba(0.2, 0.4, 0.18, 0.9), rgba(0.1, 0.3, 0.1, 1));
}

// The rectangle covers the extremes of each motion rather than the current moment, so in.t is not
// read here. Its margins are worked out by hand from the frame painters, so a larger swing, size
// or pen there must be carried over.
Rect hidingDoorGenericBounds(const Input& in, const QString& key) {
    const double W = doorWidth(in), H = doorHeight(in), x = in.x, y = in.y;
    // These repeat the frame geometry of drawHidingDoorGenericPro and have to change together with
    // it.
    const double fx = x - W / 2 - 2, fw = W + 4, fh = H + 2, top = y + fh;
    // The frame with the guest and the eye inside it, and the leaf through its whole swing (the bio
    // vine overhangs its edge by a point and a half).
    Rect r = Rect{fx, y, fw, fh}.united(leafSweep(in, 2));
    // Takes two opposite corners, lower left first, and converts them to the origin and size that
    // Rect holds. It only ever enlarges r.
    const auto add = [&](double x0, double y0, double x1, double y1) { r = r.united(Rect{x0, y0, x1 - x0, y1 - y0}); };
    if (key == QLatin1String("bio")) {
        // Roots and their shadow along the ground, the branch, its leaves and the bird on top, and
        // the two fireflies circling beside the frame.
        add(fx - 13, y - 1.5, fx + fw + 15, top + 10.5);
        // Sideways the fireflies swing 4 and their halo adds a radius of 4, so 8.5 leaves half a
        // point spare. Vertically it is 5 + 4, hence 9.5.
        add(x - 0.55 * W - 8.5, y + 0.4 * fh - 9.5, x + 0.55 * W + 8.5, y + 0.55 * fh + 9.5);
    } else if (key == QLatin1String("crystal")) {
        // The frame's glow, the crystals on top and at its feet, and the six sparkles orbiting it.
        add(fx - 7, y - 7, fx + fw + 7, top + 15.5);
        // The wider orbit adds 4 and the sparkle's halo 2.5, which fits in 7. Vertically the halo
        // extends the path to 14.5 below and 20.5 above 0.35 fh, which fits in 15 and 21.
        add(x - 0.55 * W - 7, y + 0.35 * fh - 15, x + 0.55 * W + 7, y + 0.35 * fh + 21);
    } else if (key == QLatin1String("ancient")) {
        // The torch and its sparks on the left, the dust drifting off to the right, the steps below
        // and the pediment above.
        add(fx - 10.5, y - 3.5, fx + fw + 17.5, std::max(top + 13.5, y + 0.65 * fh + 23));
    } else if (key == QLatin1String("steam")) {
        // The gauge on the left, the gear on the right, the sparks at the threshold and the
        // chimneys' smoke rising some 35 points over the frame.
        add(std::min(fx - 12, x - 10.5), y - 4.5, std::max(fx + fw + 13, x + 10.5), top + 38.5);
    }
    return r;
}

}  // namespace HidingScenes
