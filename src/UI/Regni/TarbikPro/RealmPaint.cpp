#include "UI/Regni/TarbikPro/RealmPaint.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QRadialGradient>

#include "Core/Pet/Pet.h"
#include "UI/PetView/SoftShadow.h"
#include "UI/PetView/StampCache.h"

namespace {
double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// A length in 1/1024 pt: the same shape computed at another place differs in the last bits.
qint64 quantized(double v) {
    return std::isfinite(v) ? std::llround(v * 1024) : 0;
}

// A path's shape wherever it lies: its elements relative to `origin`, folded into one number.
quint64 shapeHash(const QPainterPath& path, QPointF origin) {
    quint64 h = 0xcbf29ce484222325ULL;
    const auto mix = [&h](quint64 v) {
        h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0x100000001b3ULL;
    };
    mix(quint64(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        mix(quint64(e.type));
        mix(quint64(quantized(e.x - origin.x())));
        mix(quint64(quantized(e.y - origin.y())));
    }
    return h;
}
}  // namespace

namespace RealmPaint {

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(unit(r), unit(g), unit(b), unit(a));
}
QColor gray(double w, double a) {
    return rgba(w, w, w, a);
}
QColor hsba(double h, double s, double b, double a) {
    double hue = std::fmod(std::isfinite(h) ? h : 0, 1.0);
    if (hue < 0) hue += 1;
    return QColor::fromHsvF(hue, unit(s), unit(b), unit(a));
}
QColor scaledAlpha(const QColor& c, double factor) {
    QColor out = c;
    out.setAlphaF(unit(c.alphaF() * factor));
    return out;
}

namespace NS {
// The platform's named colours, as a desktop palette shows them.
QColor cyan() {
    return rgba(0, 1, 1, 1);
}
QColor white() {
    return rgba(1, 1, 1, 1);
}
QColor black() {
    return rgba(0, 0, 0, 1);
}
QColor gray() {
    return rgba(0.5, 0.5, 0.5, 1);
}
QColor lightGray() {
    return rgba(2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
}
QColor darkGray() {
    return rgba(1.0 / 3, 1.0 / 3, 1.0 / 3, 1);
}
QColor systemRed() {
    return QColor(255, 59, 48);
}
QColor systemGreen() {
    return QColor(40, 205, 65);
}
QColor systemBlue() {
    return QColor(0, 122, 255);
}
QColor systemYellow() {
    return QColor(255, 204, 0);
}
QColor systemOrange() {
    return QColor(255, 149, 0);
}
QColor systemPink() {
    return QColor(255, 45, 85);
}
QColor systemPurple() {
    return QColor(175, 82, 222);
}
QColor withAlpha(QColor c, double a) {
    c.setAlphaF(unit(a));
    return c;
}
}  // namespace NS

Frame frameFor(const Pet& pet, double radius) {
    Frame f;
    f.x = pet.x;
    f.y = pet.y;
    f.r = radius;
    f.flip = pet.orientation == Orientation::ceiling ? -1 : 1;
    f.face = pet.facingRight ? 1 : -1;
    f.t = pet.stateTimer;
    f.phi = pet.exercisePhase;
    f.walkPhase = pet.walkPhase;
    return f;
}

bool isHiding(const Pet& pet) {
    return pet.state.kind() == PetState::Kind::hiding;
}
bool isRelaxing(const Pet& pet) {
    return pet.state.kind() == PetState::Kind::relaxing;
}

Pose poseFor(const Pet& pet, const Frame& f, const PoseTable& table) {
    using K = PetState::Kind;
    const auto kind = pet.state.kind();
    const bool idle = pet.state.isIdle();
    const auto wave = [&f](const Wave& w) { return w.base + w.amp * std::sin(w.rate * f.phi); };
    if (idle && pet.state.idleAction() == IdleAction::stretch) return {table.stretch};
    if (idle && pet.state.idleAction() == IdleAction::sit) return {table.sit};
    switch (kind) {
        case K::sleep:
            return {table.sleep, true};
        case K::collapsed:
            return {table.collapsed, true};
        case K::yoga:
            return {wave(table.yoga), true};
        case K::exercise:
            return {wave(table.exercise)};
        case K::running:
            return {wave(table.running)};
        default:
            return {table.other, false, true};
    }
}

namespace {
// Kinds of drawing the shared helpers copy from the stamp cache.
enum class Drawn : quint64 { fillEllipse = 0x5250fe, strokeEllipse, strokeLine, fillPath, strokePath, halo, radialDisc };

StampCache::Key stampKey(Drawn kind, const QColor& c) {
    return StampCache::Key(quint64(kind)).add(quint64(c.rgba64()));
}
}  // namespace

void fillEllipse(QPainter& p, const QRectF& r, const QColor& c) {
    const double w = r.width(), h = r.height();
    const bool copied = StampCache::tryDraw(p, stampKey(Drawn::fillEllipse, c).add(w).add(h).value(), r.center(),
                                            QRectF(-w / 2 - 1, -h / 2 - 1, w + 2, h + 2), [w, h, &c](QPainter& q) {
        QPainterPath path;
        path.addEllipse(QRectF(-w / 2, -h / 2, w, h));
        q.fillPath(path, c);
    });
    if (copied) return;
    QPainterPath path;
    path.addEllipse(r);
    p.fillPath(path, c);
}
void strokeEllipse(QPainter& p, const QRectF& r, const QColor& c, double width) {
    const double w = r.width(), h = r.height(), m = width / 2 + 1;
    const bool copied = StampCache::tryDraw(p, stampKey(Drawn::strokeEllipse, c).add(w).add(h).add(width).value(),
                                            r.center(), QRectF(-w / 2 - m, -h / 2 - m, w + 2 * m, h + 2 * m),
                                            [w, h, &c, width](QPainter& q) {
        QPainterPath path;
        path.addEllipse(QRectF(-w / 2, -h / 2, w, h));
        strokePath(q, path, c, width);
    });
    if (copied) return;
    QPainterPath path;
    path.addEllipse(r);
    strokePath(p, path, c, width);
}
void fillRect(QPainter& p, const QRectF& r, const QColor& c) {
    p.fillRect(r, c);
}
void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& c, double width, Qt::PenCapStyle cap) {
    QPen pen(c, width);
    pen.setCapStyle(cap);
    const QPointF d = b - a;
    const double m = width + 1;
    const quint64 key =
        stampKey(Drawn::strokeLine, c).add(quint64(quantized(d.x()))).add(quint64(quantized(d.y()))).add(width).add(int(cap)).value();
    const bool copied = StampCache::tryDraw(p, key, a, QRectF(QPointF(0, 0), d).normalized().adjusted(-m, -m, m, m),
                                            [&pen, d](QPainter& q) {
        q.setPen(pen);
        q.drawLine(QPointF(0, 0), d);
    });
    if (!copied) {
        p.setPen(pen);
        p.drawLine(a, b);
    }
    p.setPen(Qt::NoPen);
}
void fillPath(QPainter& p, const QPainterPath& path, const QColor& c) {
    if (path.isEmpty()) return;
    if (!StampCache::copiesOn(p)) {
        p.fillPath(path, c);
        return;
    }
    const QPointF o = path.elementAt(0);
    const bool copied =
        StampCache::tryDraw(p, stampKey(Drawn::fillPath, c).add(shapeHash(path, o)).value(), o,
                            path.boundingRect().translated(-o).adjusted(-1, -1, 1, 1),
                            [&path, o, &c](QPainter& q) { q.fillPath(path.translated(-o), c); });
    if (!copied) p.fillPath(path, c);
}
void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, double width, Qt::PenCapStyle cap) {
    if (path.isEmpty()) return;
    QPen pen(c, width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin);
    if (!StampCache::copiesOn(p)) {
        p.strokePath(path, pen);
        return;
    }
    const QPointF o = path.elementAt(0);
    // A miter join reaches up to a width past a sharp corner.
    const double m = 1.5 * width + 2;
    const bool copied = StampCache::tryDraw(p, stampKey(Drawn::strokePath, c).add(shapeHash(path, o)).add(width).add(int(cap)).value(),
                                            o, path.boundingRect().translated(-o).adjusted(-m, -m, m, m),
                                            [&path, o, &pen](QPainter& q) { q.strokePath(path.translated(-o), pen); });
    if (!copied) p.strokePath(path, pen);
}
void glowDot(QPainter& p, double cx, double cy, double a, double b, const QColor& fill, const QColor& glow,
             double blur) {
    QPainterPath dot;
    dot.addEllipse(dotRect(0, 0, a, b));
    p.save();
    p.translate(cx, cy);
    SoftShadow::draw(p, QStringLiteral("glowdot%1x%2").arg(a).arg(b), dot, 0, 0, blur, glow);
    p.fillPath(dot, fill);
    p.restore();
}
void haloEllipse(QPainter& p, const QRectF& r, double G, const QColor& c, const QColor& fill) {
    // Four overlapping ellipses for one glowing dot, and the same dots recur every frame wherever
    // they move: each kind is drawn once and copied.
    const double w = r.width(), h = r.height(), m = 1.4 * std::abs(G) + 1;
    const quint64 key = stampKey(Drawn::halo, c).add(quint64(fill.rgba64())).add(w).add(h).add(G).value();
    StampCache::draw(p, key, r.center(), QRectF(-w / 2 - m, -h / 2 - m, w + 2 * m, h + 2 * m),
                     [w, h, G, &c, &fill](QPainter& q) {
        const QRectF local(-w / 2, -h / 2, w, h);
        for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
            fillEllipse(q, local.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
        fillEllipse(q, local, fill);
    });
}
void glowStroke(QPainter& p, const QPainterPath& path, double w, double G, const QColor& halo,
                const QColor& core) {
    strokePath(p, path, scaledAlpha(halo, 0.12), w + 2 * G, Qt::RoundCap);
    strokePath(p, path, scaledAlpha(halo, 0.26), w + G, Qt::RoundCap);
    strokePath(p, path, core, w, Qt::RoundCap);
}

void haloDot(QPainter& p, double cx, double cy, double rho, double G, const QColor& halo, const QColor& core) {
    haloEllipse(p, dotRect(cx, cy, 2 * rho, 2 * rho), G, halo, core);
}

namespace {
// What a padded gradient covers: the clip when there is one, else the painter's whole device.
QRectF paintArea(QPainter& p) {
    if (p.hasClipping()) return p.clipBoundingRect();
    const QRectF device(0, 0, p.device() ? p.device()->width() : 0, p.device() ? p.device()->height() : 0);
    return p.transform().inverted().mapRect(device);
}
}  // namespace

void radialFill(QPainter& p, QPointF c, double r0, double r1, Stops stops) {
    if (stops.size() == 0 || !(r1 > 0)) return;
    // Qt's radial gradient starts at the centre: remap the stops into [r0/r1, 1].
    QRadialGradient g(c, r1);
    const double start = std::clamp(r0 / r1, 0.0, 1.0);
    g.setColorAt(0, stops.begin()->second);
    for (const auto& [at, colour] : stops) g.setColorAt(start + (1 - start) * std::clamp(at, 0.0, 1.0), colour);
    g.setSpread(QGradient::PadSpread);
    const QColor last = (stops.end() - 1)->second;
    if (last.alpha() == 0) {
        // A glow that fades out within its disc: the same glow is copied where it moves.
        StampCache::Key key(quint64(Drawn::radialDisc));
        key.add(r0).add(r1);
        for (const auto& [at, colour] : stops) key.add(at).add(quint64(colour.rgba64()));
        const bool copied = StampCache::tryDraw(p, key.value(), c, QRectF(-r1 - 1, -r1 - 1, 2 * r1 + 2, 2 * r1 + 2),
                                                [&g, c, r1](QPainter& q) {
            QRadialGradient local(g);
            local.setCenter(0, 0);
            local.setFocalPoint(0, 0);
            QPainterPath disc;
            disc.addEllipse(QPointF(0, 0), r1, r1);
            q.fillPath(disc, local);
        });
        if (copied) return;
        QPainterPath disc;
        disc.addEllipse(c, r1, r1);
        p.fillPath(disc, g);
    } else {
        p.fillRect(paintArea(p), g);
    }
}

void linearFill(QPainter& p, QPointF a, QPointF b, Stops stops) {
    QLinearGradient g(a, b);
    for (const auto& [at, colour] : stops) g.setColorAt(std::clamp(at, 0.0, 1.0), colour);
    g.setSpread(QGradient::PadSpread);
    p.fillRect(paintArea(p), g);
}

}  // namespace RealmPaint
