#include "UI/Regni/TarbikPro/RealmPaint.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QRadialGradient>

#include "Core/Pet/Pet.h"
#include "UI/PetView/SoftShadow.h"

namespace {
double unit(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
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

void fillEllipse(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath path;
    path.addEllipse(r);
    p.fillPath(path, c);
}
void strokeEllipse(QPainter& p, const QRectF& r, const QColor& c, double width) {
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
    p.setPen(pen);
    p.drawLine(a, b);
    p.setPen(Qt::NoPen);
}
void fillPath(QPainter& p, const QPainterPath& path, const QColor& c) {
    p.fillPath(path, c);
}
void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, double width, Qt::PenCapStyle cap) {
    QPen pen(c, width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin);
    p.strokePath(path, pen);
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
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}}) {
        fillEllipse(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
    }
    fillEllipse(p, r, fill);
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
