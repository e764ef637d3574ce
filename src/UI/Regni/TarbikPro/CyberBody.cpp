// Realm 1: a glowing hexagonal chip with visor eyes, stick limbs and screen props.

#include <cmath>
#include <numbers>

#include <QFont>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/StampCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kCyberPi = std::numbers::pi;

QColor cyberLimb() {
    return rgba(0, 1, 1, 0.8);
}

void cyberLine(QPainter& p, QPointF a, QPointF b, Qt::PenCapStyle cap = Qt::RoundCap) {
    strokeLine(p, a, b, cyberLimb(), 2.5, cap);
}

void haloRect(QPainter& p, const QRectF& r, double G, const QColor& c) {
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillRect(p, r.adjusted(-G * s, -G * s, G * s, G * s), scaledAlpha(c, alpha));
}

// The hexagonal chip with its glow, centred on the origin.
void cyberChip(QPainter& p, double r) {
    QPainterPath hex;
    hex.moveTo(0.866 * r, 0.5 * r);
    hex.lineTo(0, r);
    hex.lineTo(-0.866 * r, 0.5 * r);
    hex.lineTo(-0.866 * r, -0.5 * r);
    hex.lineTo(0, -r);
    hex.lineTo(0.866 * r, -0.5 * r);
    hex.closeSubpath();
    QPen glow(scaledAlpha(rgba(0, 1, 1, 1), 0.12), 32);
    glow.setJoinStyle(Qt::RoundJoin);
    p.strokePath(hex, glow);
    glow.setColor(scaledAlpha(rgba(0, 1, 1, 1), 0.26));
    glow.setWidthF(16);
    p.strokePath(hex, glow);
    p.fillPath(hex, rgba(0.05, 0.1, 0.2, 0.95));
    QPen rim(NS::cyan(), 2.5);
    rim.setJoinStyle(Qt::RoundJoin);
    p.strokePath(hex, rim);
    const QColor spoke = NS::withAlpha(NS::cyan(), 0.4);
    strokeLine(p, {0, 0}, {r, 0}, spoke, 1);
    strokeLine(p, {0, 0}, {-0.5 * r, 0.866 * r}, spoke, 1);
    strokeLine(p, {0, 0}, {-0.5 * r, -0.866 * r}, spoke, 1);
}

void cyberRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t, face = f.face;
    const double cx = x - 0.15 * r * face, cq = y + 0.55 * r;
    const QRectF capsule(cx - 1.15 * r, y, 2.3 * r, 1.1 * r);
    for (const auto& [s, alpha] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}})
        fillEllipse(p, capsule.translated(0, -2).adjusted(-5 * s, -5 * s, 5 * s, 5 * s),
                    scaledAlpha(rgba(0, 1, 1, 0.5), alpha));
    fillEllipse(p, capsule, rgba(0.04, 0.1, 0.22, 1));
    fillEllipse(p, QRectF(cx - 0.805 * r, cq + 0.198 * r, 1.38 * r, 0.33 * r), rgba(0, 1, 1, 0.2));
    strokeEllipse(p, capsule, NS::cyan(), 1.6);
    strokeLine(p, {cx - 0.69 * r, cq}, {cx + 0.46 * r, cq}, rgba(0, 1, 1, 0.45), 1);

    const double vx = cx + 0.736 * r * face, vy = cq + 0.132 * r;
    const QRectF visor(vx - 0.55 * r, vy - 0.18 * r, 1.1 * r, 0.36 * r);
    haloRect(p, visor, 4, rgba(0, 1, 1, 1));
    fillRect(p, visor, rgba(0.02, 0.05, 0.1, 1));
    p.setPen(QPen(NS::cyan(), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(visor);
    const double sy = vy + 0.108 * r * std::sin(4 * t);
    strokeLine(p, {vx - 0.55 * r + 3, sy}, {vx + 0.55 * r - 3, sy}, rgba(0, 1, 1, 0.85), 0.8);
    strokeLine(p, {vx - 0.55 * r * face, vy}, {vx - 0.69 * r * face, vy + 0.11 * r}, rgba(0, 1, 1, 0.4), 1);

    const double cn = cx - 1.426 * r * face;
    const QRectF can(cn - 0.225 * r, y + 4, 0.45 * r, 0.75 * r);
    fillRect(p, can, rgba(0.08, 0.1, 0.18, 1));
    p.setPen(QPen(NS::cyan(), 1.3));
    p.drawRect(can);
    p.setPen(Qt::NoPen);
    const QRectF band(cn - 0.225 * r + 1, y + 4 + 0.3375 * r, 0.45 * r - 2, 0.165 * r);
    fillRect(p, band, rgba(0, 0.85, 0.55, 0.85));
    for (const double at : {0.35, 0.7}) {
        const double ly = band.top() + band.height() * at;
        strokeLine(p, {band.left() + 3, ly}, {band.right() - 3, ly}, rgba(0.95, 0.95, 0.95, 0.9), 0.7);
    }
    fillRect(p, QRectF(cn - 0.225 * r + 1, y + 2 + 0.75 * r, 0.45 * r - 2, 2), gray(0.55, 1));
    for (int j = 0; j < 3; ++j) {
        const double vx0 = cn + (j - 1) * 0.1125 * r;
        strokeLine(p, {vx0, y + 6 + 0.75 * r}, {vx0 + 2 * std::sin(3 * t + j), y + 18 + 0.75 * r},
                   rgba(0, 0.85, 0.55, 0.7), 1.5);
    }
    if (t > 1.5) {
        static const char* const tokens[8] = {"01", "0x7F", "ERR", "OK", "NULL", "&&", "//", "<3"};
        const double q = std::fmod(t, 2.5) / 2.5;
        const int index = int(t / 2.5) % 8;
        const double size = std::floor(2 * (12 + 3 * q)) / 2;
        const double alpha = 0.85 * std::max(1 - q, 0.0);
        const auto& g = GlyphCache::bold(QString::fromLatin1(tokens[index]), size, rgba(0, 0.85, 0.95, 1));
        p.save();
        p.setOpacity(p.opacity() * alpha);
        const double ox = vx + face * (0.5 * r + 9 * q), oy = y + 1.045 * r + 18 * q;
        GlyphCache::drawCentered(p, g, ox + g.size.width() / 2, oy + g.size.height() / 2);
        p.restore();
    }
}

}  // namespace

namespace RealmBodies {

void drawCyber(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(
        p, pet, radius,
        [](QPainter& p, const Frame& f) {
            p.setPen(Qt::NoPen);
            cyberRelaxing(p, f);
        },
        [&](const Frame& f) {
            p.setPen(Qt::NoPen);
            const auto kind = pet.state.kind();
            const bool idle = pet.state.isIdle();
            const auto action = idle ? pet.state.idleAction() : IdleAction::lookAround;
            double k = 1;
            bool closed = false, legs = true;
            double swing = 0;
            if (idle && action == IdleAction::stretch)
                k = 1.25;
            else if (idle && action == IdleAction::sit)
                k = 0.7, legs = false;
            else if (kind == K::walk)
                swing = 0.45 * f.r * std::sin(f.walkPhase);
            else if (kind == K::climb)
                swing = 0.3 * f.r * std::sin(f.walkPhase);
            else if (kind == K::sleep)
                k = 0.85, closed = true, legs = false;
            else if (kind == K::collapsed)
                k = 0.6, closed = true, legs = false;
            else if (kind == K::yoga)
                k = 1 + 0.04 * std::sin(f.phi), closed = true, legs = false;
            else if (kind == K::exercise)
                k = 1 + 0.05 * std::sin(f.phi), legs = false;
            else if (kind == K::running)
                k = 1 + 0.08 * std::sin(2 * f.phi), swing = 0.65 * f.r * std::sin(2 * f.phi);
            else if (kind == K::drinking)
                legs = false;
            const double r = f.r, x = f.x, y = f.y, u = f.flip, face = f.face, phi = f.phi;
            const double cy = f.centerY(k);

            if (kind == K::running) {
                const QRectF strip(x - 1.4 * r, y - 6, 2.8 * r, 6);
                fillRect(p, strip, rgba(0, 0.1, 0.2, 0.8));
                p.setPen(QPen(NS::cyan(), 1));
                p.drawRect(strip);
                p.setPen(Qt::NoPen);
                for (double xi = x - 1.4 * r + std::fmod(24 * phi, 18.0); xi < x + 1.4 * r; xi += 18)
                    strokeLine(p, {xi, y - 5}, {xi, y - 1}, rgba(0, 1, 1, 0.6), 1);
            }
            if (legs) {
                cyberLine(p, {x - 0.4 * r, cy - 0.55 * r * u}, {x - 0.4 * r + swing, y});
                cyberLine(p, {x + 0.4 * r, cy - 0.55 * r * u}, {x + 0.4 * r - swing, y});
            }
            if (idle && action == IdleAction::stretch) {
                for (const double s : {-1.0, 1.0})
                    cyberLine(p, {x + s * 0.3 * r, cy}, {x + s * 0.85 * r, cy + 1.1 * r * u}, Qt::FlatCap);
            } else if (kind == K::climb) {
                const double v = (std::sin(f.walkPhase) + 1) / 2;
                const double a1 = cy + u * r * (0.45 + 0.35 * v), a2 = cy + u * r * (0.05 + 0.35 * (1 - v));
                cyberLine(p, {x + 0.15 * r * face, cy + 0.15 * r * u}, {x + 0.95 * r * face, a1});
                cyberLine(p, {x + 0.15 * r * face, cy - 0.15 * r * u}, {x + 0.95 * r * face, a2});
                fillRect(p, QRectF(x + 0.95 * r * face - 2, a1 - 4, 4, 8), NS::cyan());
                fillRect(p, QRectF(x + 0.95 * r * face - 2, a2 - 4, 4, 8), NS::cyan());
            } else if (kind == K::running) {
                const double a = std::sin(2 * phi);
                cyberLine(p, {x - 0.3 * r, cy + 0.08 * r * u},
                          {x - 0.45 * r * face, cy + u * r * (0.4 + 0.18 * a)}, Qt::FlatCap);
                cyberLine(p, {x + 0.3 * r, cy + 0.08 * r * u},
                          {x + 0.45 * r * face, cy + u * r * (0.4 - 0.18 * a)}, Qt::FlatCap);
            } else if (kind == K::yoga) {
                for (const double s : {-1.0, 1.0})
                    cyberLine(p, {x + s * 0.3 * r, cy + 0.05 * r * u}, {x + s * r, cy + 0.05 * r * u},
                              Qt::FlatCap);
                const double e = (std::sin(1.2 * phi) + 1) / 2, R = r * (1.35 + 0.5 * e);
                for (int i = 0; i < 6; ++i) {
                    const double th = 0.4 * phi + 2 * kCyberPi * i / 6;
                    p.save();
                    p.translate(x + R * std::cos(th), cy + 0.6 * R * std::sin(th));
                    rotateRad(p, th);
                    const QRectF cube(-0.09 * r, -0.09 * r, 0.18 * r, 0.18 * r);
                    if (i % 2 == 0) fillRect(p, cube, rgba(0, 1, 1, 0.6 + 0.4 * e));
                    p.setPen(QPen(NS::cyan(), 1.2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(cube);
                    p.restore();
                }
            } else if (kind == K::exercise) {
                const double a = std::abs(std::sin(8 * phi)), B = cy + 0.55 * r * u;
                cyberLine(p, {x - 0.3 * r, cy + 0.15 * r * u}, {x - 0.55 * r, B + u * r * (0.09 + 0.05 * a)},
                          Qt::FlatCap);
                cyberLine(p, {x + 0.3 * r, cy + 0.15 * r * u},
                          {x + 0.55 * r, B + u * r * (0.09 + 0.05 * (1 - a))}, Qt::FlatCap);
                const QRectF bar(x - 0.9 * r, B, 1.8 * r, 0.18 * r);
                fillRect(p, bar, rgba(0.02, 0.06, 0.12, 0.9));
                p.setPen(QPen(NS::cyan(), 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(bar);
                p.setPen(Qt::NoPen);
                const int n = int(std::floor(8 * phi));
                const int lit1 = ((n % 10) + 10) % 10, lit2 = (((n + 4) % 10) + 10) % 10;
                for (int i = 0; i < 10; ++i)
                    fillRect(p, QRectF(x - 0.9 * r + 0.18 * r * i + 2, B + 2, 0.18 * r - 4, 0.18 * r - 4),
                             i == lit1 || i == lit2 ? rgba(0, 1, 1, 0.9) : rgba(0, 1, 1, 0.25));
                const double M = cy + 1.45 * r * u;
                const QRectF monitor(x - 0.8 * r, M, 1.6 * r, 0.7 * r);
                fillRect(p, monitor, rgba(0.02, 0.05, 0.12, 0.85));
                p.setPen(QPen(NS::cyan(), 1.2));
                p.drawRect(monitor);
                p.setPen(Qt::NoPen);
                const double cs[3] = {0.55, 0.7, 0.85};
                const QColor lc[3] = {rgba(0, 1, 1, 0.85), rgba(0, 1, 1, 0.7), rgba(0, 1, 1, 0.55)};
                for (int j = 0; j < 3; ++j) {
                    const double L = M + 0.7 * r - 6 - 0.196 * r * j - 4 * (phi - std::floor(phi));
                    strokeLine(p, {x - 0.8 * r + 4, L}, {x - 0.8 * r + 4 + 1.6 * r * cs[j], L}, lc[j], 2);
                }
                strokeLine(p, {x, M}, {x, cy + 0.5 * r * u}, rgba(0, 1, 1, 0.25), 1);
            }

            // The chip never changes shape: its glow, rim and spokes are drawn once per size and copied.
            StampCache::draw(p, QStringLiteral("cyber-chip|%1").arg(r), QPointF(x, cy),
                             QRectF(-0.9 * r - 18, -r - 18, 1.8 * r + 36, 2 * r + 36), [r](QPainter& q) {
                q.setRenderHint(QPainter::Antialiasing);
                cyberChip(q, r);
            });

            const double ey = cy + 0.1 * r * u;
            for (const double ex : {x - 0.55 * r, x + 0.15 * r}) {
                if (closed) {
                    fillRect(p, QRectF(ex, ey, 0.4 * r, 2), NS::cyan());
                } else {
                    const QRectF eye(ex, ey, 0.4 * r, 0.15 * r);
                    haloRect(p, eye, 4, rgba(1, 1, 1, 1));
                    fillRect(p, eye, rgba(0, 1, 1, 1));
                }
            }

            if (kind == K::drinking) {
                const double s = std::abs(std::sin(1.8 * f.t));
                const QRectF mouth(x - 0.25 * r, cy - 0.25 * r * u - 0.1 * r, 0.5 * r, 0.2 * r);
                fillRect(p, mouth, rgba(0, 1, 1, 0.5));
                p.setPen(QPen(NS::cyan(), 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(mouth);
                p.setPen(Qt::NoPen);
                const double hx = x + face * r * (0.55 + 0.05 * (1 - s)), hy = cy + u * r * (0.2 + 0.1 * s);
                cyberLine(p, {x + 0.25 * r * face, cy + 0.1 * r * u}, {hx, hy}, Qt::FlatCap);
                p.save();
                p.translate(hx + 0.175 * r * face, hy + 0.0975 * r * u);
                rotateRad(p, 0.35 * face * s);
                const QRectF cup(-0.25 * r, -0.325 * r, 0.5 * r, 0.65 * r);
                fillRect(p, cup, rgba(0.1, 0.1, 0.1, 0.9));
                fillRect(p,
                         QRectF(-0.25 * r + 2, -0.325 * r + 2, 0.5 * r - 4,
                                std::max(0.65 * r * (0.65 - 0.3 * s), 3.0)),
                         rgba(0, 1, 1, 0.8));
                p.setPen(QPen(NS::cyan(), 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawRect(cup);
                p.restore();
            }
        });
}

}  // namespace RealmBodies
