#include "UI/Regni/TarbikPro/DragoEngine.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QRadialGradient>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace DragoEngine {

std::optional<Action> actionFor(const PetState& state) {
    using K = PetState::Kind;
    switch (state.kind()) {
        case K::walk: return Action::walk;
        case K::climb: return Action::climb;
        case K::jump: return Action::jump;
        case K::fall: return Action::fall;
        case K::idle:
            switch (state.idleAction()) {
                case IdleAction::lookAround: return Action::lookAround;
                case IdleAction::stretch: return Action::stretch;
                case IdleAction::yawn: return Action::yawn;
                case IdleAction::sit: return Action::sit;
            }
            return Action::lookAround;
        case K::sleep: return Action::sleep;
        case K::alert: return Action::alert;
        case K::carried: return Action::carried;
        case K::eat: return Action::eat;
        case K::thinking: return Action::thinking;
        case K::askingFeed: return Action::askingFeed;
        case K::askingSelfSnack: return Action::askingSelfSnack;
        case K::exercise: return Action::exercise;
        case K::running: return Action::running;
        case K::yoga: return Action::yoga;
        case K::collapsed: return Action::collapsed;
        case K::drinking: return Action::drinking;
        case K::swinging: return Action::swinging;
        case K::hiding: return Action::hiding;
        case K::relaxing: return Action::relaxing;
        case K::phoenixAscension: return Action::phoenixAscension;
        case K::sageAscension: return Action::sageAscension;
    }
    return std::nullopt;
}

double duration(Action a) {
    static constexpr double kDurations[] = {0.85, 1.2, 1.2, 0.5, 3.0, 2.4, 2.6, 2.2, 3.4, 1.6, 1.4, 1.6, 2.6,
                                            2.0,  1.4, 0.6, 4.0, 1.6, 2.2, 2.2, 3.4, 1.4, 4.6, 3.5, 3.2};
    return kDurations[int(a)];
}

double timeScale(Regno regno) {
    static constexpr double kScale[] = {0.95, 0.92, 1.12, 0.76, 1.18};
    return kScale[int(regno)];
}

double hopFactor(Regno regno) {
    static constexpr double kHop[] = {1.0, 1.05, 0.9, 1.55, 1.5};
    return kHop[int(regno)];
}

namespace {
double realmTilt(Regno regno) {
    return regno == Regno::brace ? -0.03 : regno == Regno::astro ? 0.05 : 0;
}
bool hops(Action a) {
    return a == Action::walk || a == Action::jump || a == Action::fall || a == Action::stretch ||
           a == Action::running;
}
void drawRealmBodyOf(QPainter& ctx, const State& p, Regno regno) {
    switch (regno) {
        case Regno::drago: dragoBody(ctx, p); break;
        case Regno::brace: drago2Body(ctx, p); break;
        case Regno::gatto: gattoBody(ctx, p); break;
        case Regno::astro: astroBody(ctx, p); break;
        case Regno::funghi: funghiBody(ctx, p); break;
    }
}
}  // namespace

void render(QPainter& ctx, Action action, const State& p, Regno regno) {
    const double d = duration(action);
    const double ts = p.stateTimer * timeScale(regno);
    const double ph = d > 0 ? std::fmod(ts, d) / d : 0;
    Pose pose = poseFor(action, p, ph, ts, regno);
    const double dy = hops(action) ? pose.dy * hopFactor(regno) : pose.dy;
    State q = p;
    q.eyesClosed = pose.eyesClosed;
    q.mouthOpen = pose.mouth;
    profileFX(ctx, q, ts, regno);
    if (pose.pre) pose.pre(ctx);
    if (!pose.hidden) {
        ctx.save();
        ctx.setOpacity(ctx.opacity() * std::clamp(pose.alpha, 0.0, 1.0));
        ctx.translate(pose.dx + p.x, dy + pose.pivotY + p.y);
        const double rot = pose.rot + realmTilt(regno);
        if (rot != 0) rotateRad(ctx, rot);
        if (pose.sx != 1 || pose.sy != 1) ctx.scale(pose.sx, pose.sy);
        ctx.translate(-p.x, -(pose.pivotY + p.y));
        drawRealmBodyOf(ctx, q, regno);
        ctx.restore();
    }
    if (pose.post) pose.post(ctx);
}

void drawForPet(QPainter& ctx, const Pet& pet, double radius, Regno regno) {
    const auto action = actionFor(pet.state);
    if (!action) return;
    State p;
    p.radius = radius;
    p.x = pet.x;
    p.y = pet.y;
    p.facingRight = pet.facingRight;
    p.stateTimer = pet.stateTimer;
    p.idleBlink = pet.idleBlink;
    ctx.save();
    ctx.setRenderHint(QPainter::Antialiasing);
    ctx.setPen(Qt::NoPen);
    if (pet.orientation == Orientation::ceiling) {
        ctx.translate(0, p.y);
        ctx.scale(1, -1);
        ctx.translate(0, -p.y);
    }
    render(ctx, *action, p, regno);
    ctx.restore();
}

void profileFX(QPainter& ctx, const State& p, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    switch (regno) {
        case Regno::drago:
        case Regno::brace: {
            const bool drago = regno == Regno::drago;
            const QColor c = drago ? rgba(0.82, 0.84, 0.84, 0.18) : rgba(1, 0.6, 0.25, 0.2);
            for (const double off : {0.0, 0.34, 0.68}) {
                const double u = std::fmod((drago ? 0.7 : 0.8) * ts + off, 1.05);
                const double cx = x + s * (0.55 * r + 0.5 * r * u);
                const double cy = drago ? y + 1.05 * r + 0.9 * r * u : y + r + 0.85 * r * u;
                const double rho = drago ? (0.05 + 0.1 * u) * r : (0.045 + 0.09 * u) * r;
                fillEllipse(ctx, dotRect(cx, cy, 2 * rho, 2 * rho), c);
            }
            break;
        }
        case Regno::gatto:
            for (int i = 0; i < 3; ++i) {
                const double u = std::fmod(0.8 * ts + 0.5 * i, 1.6);
                fillEllipse(ctx, dotRect(x + 1.1 * r * std::cos(2.0 * i), y + 0.5 * r + 1.6 * r * u, 0.08 * r, 0.08 * r),
                            rgba(1, 0.9, 0.7, 0.45));
            }
            break;
        case Regno::astro:
            for (int i = 0; i < 5; ++i) {
                const double a = 0.3 * ts + 2.2 * i;
                fillPath(ctx,
                         sparkle4(x + r * std::cos(a) * (1.2 + 0.2 * std::sin(i + ts)), y + 1.3 * r + 1.1 * r * std::sin(1.3 * a),
                                  0.06 * r, 0.03 * r),
                         rgba(1, 1, 1, 0.7));
            }
            break;
        case Regno::funghi:
            for (const double off : {0.0, 2.1, 4.2}) {
                const double a = ts + off;
                fillEllipse(ctx, dotRect(x + r * std::cos(a), y + 1.6 * r + 0.7 * r * std::sin(a), 0.1 * r, 0.1 * r),
                            rgba(1, 0.96, 0.96, 0.6));
            }
            break;
    }
}

void eyePair(QPainter& ctx, const State& p, double ex1, double ex2, double ey, double w, double h) {
    const double r = p.radius;
    const bool blink = std::fmod(p.idleBlink, 4.2) < 0.12;
    if (p.eyesClosed || blink) {
        QPainterPath lids;
        for (const double ex : {ex1, ex2}) {
            lids.moveTo(ex - w / 2, ey);
            lids.quadTo(ex, p.eyesClosed ? ey - 0.07 * r : ey, ex + w / 2, ey);
        }
        strokePath(ctx, lids, NS::black(), std::max(1.6, 0.05 * r), Qt::RoundCap);
        return;
    }
    for (const double ex : {ex1, ex2}) fillEllipse(ctx, dotRect(ex, ey, w, h), NS::black());
    for (const double ex : {ex1, ex2}) fillEllipse(ctx, QRectF(ex, ey + 0.1 * h, 0.34 * w, 0.34 * h), NS::white());
}

void openMouth(QPainter& ctx, const State& p, double mx, double my) {
    const double r = p.radius, m = p.mouthOpen;
    if (!(m > 0.01)) return;
    fillEllipse(ctx, dotRect(mx, my, 0.4 * r, r * (0.14 + 0.5 * m)), NS::black());
    fillEllipse(ctx, dotRect(mx, my - 0.04 * r * m, 0.22 * r, r * (0.06 + 0.22 * m)), rgba(0.95, 0.46, 0.5, 1));
}

QPainterPath sparkle4(double cx, double cy, double outer, double inner) {
    const double d = 0.7071 * inner;
    QPainterPath path;
    path.moveTo(cx, cy - outer);
    path.lineTo(cx + d, cy - d);
    path.lineTo(cx + outer, cy);
    path.lineTo(cx + d, cy + d);
    path.lineTo(cx, cy + outer);
    path.lineTo(cx - d, cy + d);
    path.lineTo(cx - outer, cy);
    path.lineTo(cx - d, cy - d);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath star5(double cx, double cy, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = (-90 + 36 * i) * M_PI / 180, rho = i % 2 == 0 ? outer : inner;
        const QPointF v(cx + rho * std::cos(a), cy + rho * std::sin(a));
        i == 0 ? path.moveTo(v) : path.lineTo(v);
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

void softGlowEllipse(QPainter& ctx, const QRectF& core, const QColor& coreColor, const QColor& glow) {
    for (const auto& [g, factor] : {std::pair{1.4, 0.07}, std::pair{0.9, 0.16}, std::pair{0.45, 0.32}}) {
        const double grow = g * 14;
        fillEllipse(ctx, core.adjusted(-grow, -grow, grow, grow), scaledAlpha(glow, factor));
    }
    fillEllipse(ctx, core, coreColor);
}

void textStamp(QPainter& ctx, const QString& text, double size, const QColor& color, double cx, double cy) {
    if (!(size > 0.5)) return;
    // Sizes are rounded to half points so a growing "!" reuses a handful of cached glyphs.
    const auto& g = GlyphCache::bold(text, std::round(size * 2) / 2, color);
    GlyphCache::drawCentered(ctx, g, cx, cy);
}

void radial(QPainter& ctx, Grad g, QPointF c0, double r0, QPointF c1, double r1) {
    if (!(r1 > 0)) return;
    QRadialGradient grad(c1, r1, c0, std::max(0.0, r0));
    switch (g) {
        case Grad::phoenixGlow:
            grad.setColorAt(0, rgba(1, 0.85, 0.4, 0.5));
            grad.setColorAt(0.5, rgba(1, 0.5, 0.12, 0.32));
            grad.setColorAt(1, rgba(1, 0.4, 0, 0));
            break;
        case Grad::sageGlow:
            grad.setColorAt(0, rgba(0.8, 0.92, 1, 0.4));
            grad.setColorAt(1, rgba(0.7, 0.85, 1, 0));
            break;
        case Grad::dragonFlame:
            grad.setColorAt(0, rgba(1, 0.95, 0.6, 0.95));
            grad.setColorAt(0.5, rgba(1, 0.5, 0.12, 0.8));
            grad.setColorAt(1, rgba(1, 0.3, 0, 0));
            break;
    }
    grad.setSpread(QGradient::PadSpread);
    // The caller has clipped to the glow's shape; fill the clip's extent.
    const QRectF area = ctx.hasClipping() ? ctx.clipBoundingRect() : QRectF(c1.x() - r1, c1.y() - r1, 2 * r1, 2 * r1);
    ctx.fillRect(area, grad);
}

}  // namespace DragoEngine
