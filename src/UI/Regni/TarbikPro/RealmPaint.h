#pragma once

#include <initializer_list>
#include <utility>

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

class Pet;

// What every realm body shares: the colour helpers, the frame a body draws in and a few painting
// shorthands. Colours are made with rgba/gray/hsba only; components outside 0–1 are clamped, since a
// computed glow may overshoot and Qt rejects such a colour.
namespace RealmPaint {

QColor rgba(double r, double g, double b, double a);
QColor gray(double w, double a);
QColor hsba(double h, double s, double b, double a);
// The colour with its alpha multiplied by `factor` (clamped to 0–1).
QColor scaledAlpha(const QColor& c, double factor);

// The standard colours the realm drawings name.
namespace NS {
QColor cyan();
QColor white();
QColor black();
QColor gray();
QColor lightGray();
QColor darkGray();
QColor systemRed();
QColor systemGreen();
QColor systemBlue();
QColor systemYellow();
QColor systemOrange();
QColor systemPink();
QColor systemPurple();
QColor withAlpha(QColor c, double a);
}  // namespace NS

// The values a realm body works from, read fresh from the pet every frame.
struct Frame {
    double x = 0, y = 0;  // the contact point
    double r = 20;        // 33 with a sprite skin, else the stage radius
    double flip = 1;      // −1 on a ceiling
    double face = 1;      // −1 facing left
    double t = 0;         // seconds in the current state
    double phi = 0;       // exercise phase
    double walkPhase = 0;
    // y of the body centre for a height factor k.
    double centerY(double k) const { return y + r * flip * k; }
};
Frame frameFor(const Pet& pet, double radius);

bool isHiding(const Pet& pet);
bool isRelaxing(const Pet& pet);

// The opening every body shares: a hiding pet draws nothing; otherwise, between a save and a restore
// with antialiasing on, `relaxed(p, frame)` draws the relaxed pose or `body(frame)` everything else.
template <class Relaxed, class Body>
void drawRealmBody(QPainter& p, const Pet& pet, double radius, Relaxed&& relaxed, Body&& body) {
    if (isHiding(pet)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f = frameFor(pet, radius);
    if (isRelaxing(pet))
        relaxed(p, f);
    else
        body(f);
    p.restore();
}

// How tall a body stands (its centre is y + r·flip·k) and whether its eyes are closed, for the
// states whose posture most realms share: k = base + amp·sin(wave·φ) for the rhythmic ones.
struct Wave {
    double base = 1, amp = 0, rate = 1;
};
struct PoseTable {
    double stretch = 1, sit = 1, sleep = 1, collapsed = 1;
    Wave yoga, exercise, running;
    double other = 1;
};
struct Pose {
    double k = 1;
    bool closed = false;
    bool ordinary = false;  // none of the table's states: walking, drinking, climbing, other idle actions
};
Pose poseFor(const Pet& pet, const Frame& f, const PoseTable& table);

// An a × b ellipse centred on (cx, cy).
inline QRectF dotRect(double cx, double cy, double a, double b) {
    return {cx - a / 2, cy - b / 2, a, b};
}
void fillEllipse(QPainter& p, const QRectF& r, const QColor& c);
void strokeEllipse(QPainter& p, const QRectF& r, const QColor& c, double width);
void fillRect(QPainter& p, const QRectF& r, const QColor& c);
void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& c, double width,
                Qt::PenCapStyle cap = Qt::FlatCap);
void fillPath(QPainter& p, const QPainterPath& path, const QColor& c);
void strokePath(QPainter& p, const QPainterPath& path, const QColor& c, double width,
                Qt::PenCapStyle cap = Qt::FlatCap);
// A glowing dot: a soft blurred glow of `blur` points behind an a × b dot.
void glowDot(QPainter& p, double cx, double cy, double a, double b, const QColor& fill, const QColor& glow,
             double blur);
// The halo set: the shape enlarged by G·s three times at rising alpha, then the shape itself.
void haloEllipse(QPainter& p, const QRectF& r, double G, const QColor& c, const QColor& fill);
// The glow stroke: two wide translucent strokes of the halo colour under the core stroke.
void glowStroke(QPainter& p, const QPainterPath& path, double w, double G, const QColor& halo,
                const QColor& core);
// A glow dot: circle (cx, cy; rho) with its halo set of size G in `halo`, then filled with `core`.
void haloDot(QPainter& p, double cx, double cy, double rho, double G, const QColor& halo, const QColor& core);
// A concentric radial gradient from radius r0 to r1 around `c`, padded both ways: the first colour
// fills inside r0, the last beyond r1 (drawn only within r1 when the last colour is transparent,
// else over the whole clip).
using Stops = std::initializer_list<std::pair<double, QColor>>;
void radialFill(QPainter& p, QPointF c, double r0, double r1, Stops stops);
// A linear gradient from `a` to `b`, padded both ways, over the whole clip.
void linearFill(QPainter& p, QPointF a, QPointF b, Stops stops);
// Rotation in radians, counter-clockwise in world coordinates (y up).
inline void rotateRad(QPainter& p, double a) {
    p.rotate(a * 57.29577951308232);
}

}  // namespace RealmPaint
