// The pet view's ropes: the line a swinging pet hangs from, in the look its skin or its realm asks
// for, and the procedural pet's hands while it climbs.

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "Core/Skins/RenderDefaults.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/World/World.h"
#include "UI/PetView/PetView.h"
#include "UI/PetView/RealmRopes.h"
#include "UI/PetView/SkinSilkEffects.h"
#include "UI/PetView/StrokeGlow.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Skins/SpriteSkinRenderer.h"

namespace {

constexpr double ropePi = std::numbers::pi;

struct RopeFrame {
    Point a, g;
    double dx = 0, dy = 0, len = 1;
    Point u, n;
    Point at(double t) const { return {a.x + t * dx, a.y + t * dy}; }
};

RopeFrame ropeFrame(Point a, Point g) {
    RopeFrame f;
    f.a = a;
    f.g = g;
    f.dx = g.x - a.x;
    f.dy = g.y - a.y;
    f.len = std::max(std::hypot(f.dx, f.dy), 1.0);
    f.u = {f.dx / f.len, f.dy / f.len};
    f.n = {-f.dy / f.len, f.dx / f.len};
    return f;
}

QPointF qp(Point p) { return {p.x, p.y}; }

// The glow under a stroke: a blurred copy of it in the glow's colour (a silk thread or a bolt bends
// anew every frame, so it is blurred small each time).
void strokeWithGlow(QPainter& p, const QPainterPath& path, QColor glow, double width, double blur) {
    StrokeGlow::path(p, path, width, blur, glow);
}

QPainterPath wavyPath(const RopeFrame& f, int n, const std::function<double(double)>& w) {
    QPainterPath path(qp(f.a));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n, o = w(t);
        const Point q = f.at(t);
        path.lineTo(q.x + o * f.n.x, q.y + o * f.n.y);
    }
    return path;
}

void drawDefaultRope(QPainter& p, Point anchor, Point grip) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen rope(QColor::fromRgbF(0.55f, 0.40f, 0.20f, 1), 1.8);
    rope.setCapStyle(Qt::RoundCap);
    p.setPen(rope);
    p.drawLine(qp(anchor), qp(grip));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.40f, 0.25f, 0.10f, 1));
    p.drawEllipse(qp(anchor), 3, 3);
    p.restore();
}

}  // namespace

void PetView::drawSwingRope(QPainter& p) {
    const Pet& pet = world_.pet;
    if (pet.state != PetState::swinging) return;
    // A cloud carries the pet: nothing hangs from anywhere.
    if (SkinPackage::activeSwingStyle() == QStringLiteral("cloud")) return;
    RenderDefaults::refreshIfStale();
    const auto skinName = RenderDefaults::skinActive();
    const auto skin = skinName ? SpriteSkin::cachedSkin(*skinName) : nullptr;
    const bool ladder = (skin && skin->proc(QStringLiteral("swinging")) == QStringLiteral("ladder")) ||
                        SkinPackage::activeSwingStyle() == QStringLiteral("ladder");
    const double R = bodyRadius(world_);
    SpriteSkinRenderer* renderer = activeSpriteRenderer();
    const Point grip = renderer ? renderer->gripPoint(pet) : Point(pet.x, pet.y + 1.7 * R);
    const Point anchor = pet.swingAnchor;
    if (ladder) {
        SkinSilkEffects::drawDevedLadder(p, world_);
        return;
    }
    const double phase = pet.stateTimer - std::trunc(pet.stateTimer);
    if (skin && skin->ropeTheme) {
        drawThemedSpriteRope(p, *skin->ropeTheme, anchor, grip, phase);
        return;
    }
    const int realm = ropeRealm(pet.stats.currentEra, pet.stats.dna);
    if (RealmRopes::hasLook(realm)) RealmRopes::draw(p, realm, anchor, grip, phase, R, pet.stateTimer);
    else drawDefaultRope(p, anchor, grip);
    if (pet.swingClimbing && !renderer) drawClimbHands(p, pet, R, grip.x, grip.y);
}

int PetView::ropeRealm(int era, const std::vector<double>& dna) {
    RenderDefaults::refreshIfStale();
    if (const auto forced = RenderDefaults::forcedRealm(); forced && *forced >= 0 && *forced <= 16) return *forced;
    if (era < 2) return -1;
    double best = -1.0;
    int index = 0;
    for (size_t i = 0; i < dna.size(); ++i)
        if (dna[i] > best) {
            best = dna[i];
            index = int(i);
        }
    return index;
}

void PetView::drawThemedSpriteRope(QPainter& p, const QString& theme, Point anchor, Point grip, double phase) {
    const RopeFrame f = ropeFrame(anchor, grip);
    const double tau = 2 * ropePi;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    if (theme == QStringLiteral("web")) {
        const int n = std::max(8, int(std::trunc(f.len / 12)));
        const QPainterPath thread =
            wavyPath(f, n, [&](double t) { return 1.2 * std::sin(tau * phase + 3 * ropePi * t); });
        strokeWithGlow(p, thread, QColor::fromRgbF(1, 1, 1, 0.55f), 2.9, 3);
        p.strokePath(thread, QPen(QColor::fromRgbF(0.96f, 0.96f, 0.96f, 0.92f), 2.9, Qt::SolidLine, Qt::RoundCap,
                                  Qt::RoundJoin));
        const int m = std::max(3, int(std::trunc(f.len / 22)));
        QPainterPath barbs;
        for (int j = 1; j <= m; ++j) {
            const Point c = f.at(double(j) / (m + 1));
            barbs.moveTo(c.x + 4 * f.n.x, c.y + 4 * f.n.y);
            barbs.lineTo(c.x - 6 * f.u.x, c.y - 6 * f.u.y);
            barbs.lineTo(c.x - 4 * f.n.x, c.y - 4 * f.n.y);
        }
        p.strokePath(barbs, QPen(QColor::fromRgbF(0.92f, 0.92f, 0.92f, 0.7f), 1.5));
        QPainterPath spokes, rings;
        for (int k = 0; k < 7; ++k) {
            const double th = tau * k / 7;
            spokes.moveTo(qp(anchor));
            spokes.lineTo(anchor.x + 9 * std::cos(th), anchor.y + 9 * std::sin(th));
        }
        for (const double r : {4.5, 9.0})
            for (int k = 0; k <= 7; ++k) {
                const double th = tau * k / 7;
                const QPointF q(anchor.x + r * std::cos(th), anchor.y + r * std::sin(th));
                if (k == 0) rings.moveTo(q);
                else rings.lineTo(q);
            }
        p.strokePath(spokes, QPen(QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.9f), 1.9, Qt::SolidLine, Qt::RoundCap,
                                  Qt::RoundJoin));
        p.strokePath(rings, QPen(QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.72f), 1.5, Qt::SolidLine, Qt::RoundCap,
                                 Qt::RoundJoin));
    } else if (theme == QStringLiteral("electric")) {
        const int n = std::max(6, int(std::trunc(f.len / 14)));
        QPainterPath bolt(qp(anchor));
        for (int i = 1; i < n; ++i) {
            const double s0 = 2 * std::sin(tau * phase + i) + 4, s = i % 2 == 0 ? s0 : -s0;
            const Point q = f.at(double(i) / n);
            bolt.lineTo(q.x + s * f.n.x, q.y + s * f.n.y);
        }
        bolt.lineTo(qp(grip));
        strokeWithGlow(p, bolt, QColor::fromRgbF(1.0f, 0.8f, 0.0f, 1), 2.6, 6);
        p.strokePath(bolt, QPen(QColor::fromRgbF(1.0f, 0.92f, 0.25f, 1), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(bolt, QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else {
        const int n = std::max(8, int(std::trunc(f.len / 10)));
        const QColor pink = QColor::fromRgbF(0.85f, 0.45f, 0.55f, 1);
        p.strokePath(wavyPath(f, n, [&](double t) { return 2.2 * std::sin(tau * phase + 5 * ropePi * t); }),
                     QPen(pink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setPen(Qt::NoPen);
        p.setBrush(pink);
        p.drawEllipse(qp(anchor), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 0.8));
        p.drawEllipse(qp(anchor), 3, 3);
    }
    p.restore();
}

void PetView::drawClimbHands(QPainter& p, const Pet& pet, double R, double bodyTopX, double bodyTopY) {
    const Point b(bodyTopX, bodyTopY);
    const double vx = pet.swingAnchor.x - b.x, vy = pet.swingAnchor.y - b.y;
    const double L = std::max(std::hypot(vx, vy), 1.0);
    const Point u(vx / L, vy / L), n(-u.y, u.x);
    const double phi = pet.swingClimbPhase;
    const double ra = 0.5 * R + 0.45 * R * std::max(0.0, std::sin(phi));
    const double rb = 1.3 * R + 0.45 * R * std::max(0.0, std::sin(phi + ropePi));
    const QPointF ha(b.x + ra * u.x, b.y + ra * u.y), hb(b.x + rb * u.x, b.y + rb * u.y);
    const QPointF sa(b.x - 0.35 * R * n.x, b.y - 0.35 * R * n.y), sb(b.x + 0.35 * R * n.x, b.y + 0.35 * R * n.y);
    const QColor arm = QColor::fromRgbF(0.35f, 0.18f, 0.12f, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(arm, 3);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(sa, ha);
    p.drawLine(sb, hb);
    p.setPen(Qt::NoPen);
    p.setBrush(arm);
    p.drawEllipse(ha, 3.4, 3.4);
    p.drawEllipse(hb, 3.4, 3.4);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.7f));
    const QPointF top = ra > rb ? ha : hb;
    p.drawEllipse(QPointF(top.x(), top.y() + 2), 1, 1);
    p.restore();
}
