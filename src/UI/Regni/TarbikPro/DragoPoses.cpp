// The poses every newer realm shares, and the two ascensions.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace drago_poses {

using namespace DragoEngine;
using Pose = DragoEngine::Pose;
using State = DragoEngine::State;

constexpr double kTau = 2 * M_PI;

QColor yawnColor() {
    static const QColor c = rgba(0.5, 0.7, 0.95, 0.8);
    return c;
}
QColor alertColor() {
    static const QColor c = rgba(0.95, 0.32, 0.2, 0.95);
    return c;
}

void sweatDrop(QPainter& ctx, double cx, double cy, double h) {
    QPainterPath d;
    d.moveTo(cx, cy + h);
    d.quadTo(cx + 0.7 * h, cy, cx, cy - h);
    d.quadTo(cx - 0.7 * h, cy, cx, cy + h);
    fillPath(ctx, d, rgba(0.45, 0.78, 0.95, 0.9));
}

Pose shared(Action a, const State& p, double ph, double ts) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    const double S = std::sin(kTau * ph);
    Pose pose;
    switch (a) {
        case Action::walk:
            pose.dy = 0.12 * r * std::abs(S);
            pose.rot = 0.05 * S;
            break;
        case Action::climb:
            pose.dx = -0.06 * r;
            pose.dy = 0.06 * r * S;
            pose.rot = 0.05;
            pose.pre = [r, x, y](QPainter& c) {
                const double xw = x - 1.05 * r;
                strokeLine(c, {xw, y - 0.2 * r}, {xw, y + 2.6 * r}, rgba(0, 0, 0, 0.22), 3);
                QPainterPath hatch;
                for (const double h : {0.3 * r, 0.95 * r, 1.6 * r, 2.25 * r}) {
                    hatch.moveTo(xw, y + h);
                    hatch.lineTo(xw + 0.22 * r, y + h + 0.12 * r);
                }
                strokePath(c, hatch, rgba(0, 0, 0, 0.14), 2);
            };
            break;
        case Action::jump: {
            const double k = std::sin(std::min(ph / 0.82, 1.0) * M_PI);
            const double q = ph < 0.12 ? ph / 0.12 : ph <= 0.86 ? 0 : 1 - (ph - 0.86) / 0.14;
            pose.dy = 1.5 * r * k;
            pose.sx = 1 + 0.16 * q - 0.05 * k;
            pose.sy = 1 - 0.22 * q + 0.12 * k;
            break;
        }
        case Action::fall:
            pose.dy = 0.25 * r;
            pose.rot = 0.14 * std::sin(7 * ts);
            pose.sx = 0.96;
            pose.sy = 1.08;
            pose.post = [r, x, y](QPainter& c) {
                QPainterPath lines;
                for (const double lx : {x - 0.5 * r, x, x + 0.5 * r}) {
                    lines.moveTo(lx, y + 2.8 * r);
                    lines.lineTo(lx, y + 3.5 * r);
                }
                strokePath(c, lines, rgba(0, 0, 0, 0.18), 2.5, Qt::RoundCap);
            };
            break;
        case Action::stretch:
            pose.dy = 0.06 * r * std::abs(S);
            pose.sx = 1 - 0.07 * std::abs(S);
            pose.sy = 1 + 0.18 * std::abs(S);
            break;
        case Action::yawn: {
            const double k = ph > 0.22 && ph < 0.66 ? std::sin((ph - 0.22) / 0.44 * M_PI) : 0;
            pose.rot = 0.04 * S;
            pose.sx = 1 - 0.04 * k;
            pose.sy = 1 + 0.1 * k;
            pose.eyesClosed = true;
            pose.mouth = 0.15 + 0.85 * k;
            if (k > 0.4)
                pose.post = [r, x, y](QPainter& c) { textStamp(c, QStringLiteral("~"), 0.5 * r, yawnColor(), x + 0.95 * r, y + 1.9 * r); };
            break;
        }
        case Action::sit:
            pose.sx = 1.08;
            pose.sy = 0.8;
            break;
        case Action::sleep:
            pose.sx = 1.16 - 0.03 * std::sin(1.6 * ts);
            pose.sy = 0.72 + 0.03 * std::sin(1.6 * ts);
            pose.eyesClosed = true;
            break;
        case Action::alert: {
            const double k = std::sin(std::min(ph / 0.3, 1.0) * M_PI);
            pose.dy = 0.06 * r * k;
            pose.rot = -0.07 * k;
            pose.sx = pose.sy = 1 + 0.12 * k;
            pose.mouth = 0.7 * k;
            if (k > 0.2)
                pose.post = [r, x, y, k](QPainter& c) { textStamp(c, QStringLiteral("!"), 0.7 * r * k, alertColor(), x + 0.7 * r, y + 2.7 * r); };
            break;
        }
        case Action::carried:
            pose.dx = 0.12 * r * std::sin(2.2 * ts);
            pose.dy = 1.7 * r;
            pose.rot = 0.12 * std::sin(2.2 * ts);
            pose.sx = 0.98;
            pose.sy = 1.03;
            pose.post = [r, x, y, ts](QPainter& c) {
                const double mx = x + 0.2 * r * std::sin(2.2 * ts);
                const QRectF mouse = dotRect(mx, y + 4 * r, 0.32 * r, 0.48 * r);
                fillEllipse(c, mouse, rgba(0.92, 0.93, 0.96, 0.95));
                strokeEllipse(c, mouse, rgba(0.2, 0.22, 0.28, 0.9), 1.4);
                fillEllipse(c, QRectF(mx - 0.1 * r, y + 4.02 * r, 0.2 * r, 0.32 * r), rgba(0.75, 0.78, 0.84, 1));
                const double wy = y + 2.2 * r + 0.04 * r * std::sin(6 * ts);
                QPainterPath marks;
                marks.moveTo(x - 1.5 * r, wy);
                marks.lineTo(x - 1.9 * r, wy);
                marks.moveTo(x + 1.5 * r, wy);
                marks.lineTo(x + 1.9 * r, wy);
                strokePath(c, marks, rgba(0.6, 0.64, 0.72, 0.5), 2, Qt::RoundCap);
            };
            break;
        case Action::askingFeed:
            pose.dy = -0.02 * r;
            pose.rot = 0.03 * std::sin(2 * ts);
            pose.sy = 0.94;
            pose.mouth = 0.18;
            pose.post = [r, x, y, ts](QPainter& c) {
                for (int i = 0; i < 3; ++i) {
                    const double a = 1.5 * ts + 2.1 * i, rho = (1.2 + 0.25 * std::sin(3 * ts + i)) * r;
                    fillPath(c, sparkle4(x + rho * std::cos(a), y + 1.6 * r + 0.8 * rho * std::sin(a), 0.1 * r, 0.04 * r),
                             rgba(1, 1, 0.8, 0.9));
                }
            };
            break;
        case Action::askingSelfSnack:
            pose.sy = 1 - 0.05 * std::abs(std::sin(8 * ts));
            pose.mouth = 0.22 + 0.45 * std::abs(std::sin(8 * ts));
            pose.post = [r, x, y, s](QPainter& c) {
                c.save();
                c.translate(x + 0.5 * r * s, y + 1.05 * r);
                rotateRad(c, 0.5 * s);
                QPainterPath carrot;
                carrot.moveTo(-0.12 * r, 0.4 * r);
                carrot.lineTo(0.12 * r, 0.4 * r);
                carrot.lineTo(0, -0.5 * r);
                carrot.closeSubpath();
                fillPath(c, carrot, rgba(0.95, 0.5, 0.15, 1));
                const double leaves[3][2] = {{-0.08, -0.4}, {0, 0}, {0.08, 0.4}};
                for (const auto& l : leaves) {
                    c.save();
                    c.translate(l[0] * r, 0.45 * r);
                    rotateRad(c, l[1]);
                    fillEllipse(c, dotRect(0, 0, 0.1 * r, 0.32 * r), rgba(0.35, 0.65, 0.3, 1));
                    c.restore();
                }
                c.restore();
            };
            break;
        case Action::running:
            pose.dy = 0.14 * r * std::abs(S);
            pose.rot = 0.09 * s;
            pose.post = [r, x, y, s](QPainter& c) {
                QPainterPath lines;
                const double hs[3] = {0.6, 1.1, 1.6}, starts[3] = {1.1, 1.5, 1.9};
                for (int i = 0; i < 3; ++i) {
                    lines.moveTo(x - s * starts[i] * r, y + hs[i] * r);
                    lines.lineTo(x - s * (starts[i] + 0.4) * r, y + hs[i] * r);
                }
                strokePath(c, lines, rgba(0, 0, 0, 0.15), 2.5, Qt::RoundCap);
            };
            break;
        case Action::yoga:
            pose.rot = 0.04 * std::sin(0.9 * ts);
            pose.sx = 1.1;
            pose.sy = 0.84;
            pose.eyesClosed = std::fmod(ts, 4) > 1.2;
            pose.post = [r, x, y, ts](QPainter& c) {
                for (int i = 0; i < 6; ++i) {
                    const double a = 0.5 * ts + i * M_PI / 3;
                    fillEllipse(c, dotRect(x + 1.5 * r * std::cos(a), y + 1.2 * r + r * std::sin(a), 0.16 * r, 0.16 * r),
                                rgba(0.6, 0.85, 0.6, 0.6));
                }
            };
            break;
        case Action::collapsed:
            pose.dy = -0.04 * r;
            pose.sx = 1.32 + 0.04 * std::abs(std::sin(5 * ts));
            pose.sy = 0.55;
            pose.eyesClosed = true;
            pose.post = [r, x, y, ts](QPainter& c) {
                sweatDrop(c, x + 0.9 * r, y + 1.5 * r + 0.1 * r * std::abs(std::sin(5 * ts)), 0.16 * r);
                sweatDrop(c, x - r, y + 1.2 * r, 0.13 * r);
            };
            break;
        default: break;
    }
    return pose;
}

}  // namespace drago_poses

namespace DragoEngine {

Pose phoenixPose(const State& p, double ph, double ts) {
    const double r = p.radius, x = p.x, y = p.y;
    Pose pose;
    pose.dy = 0.35 * r * std::sin(M_PI * ph);
    pose.sy = 1 + 0.04 * std::sin(6 * ts);
    pose.mouth = 0.5;
    pose.pre = [r, x, y, ts](QPainter& c) {
        const QPointF centre(x, y + 1.2 * r);
        c.save();
        QPainterPath clip;
        clip.addEllipse(centre, 3 * r, 3 * r);
        c.setClipPath(clip, Qt::IntersectClip);
        radial(c, Grad::phoenixGlow, centre, 0.3 * r, centre, 3 * r);
        c.restore();
        QPainterPath fan;
        fan.moveTo(0, 0);
        for (int k = 0; k < 6; ++k) {
            const double th = k * 28.8 * M_PI / 180, len = (1.6 + 0.4 * std::sin(8 * ts + k)) * r;
            fan.lineTo(len * std::cos(th), 1.2 * len * std::sin(th));
        }
        fan.closeSubpath();
        for (const double side : {-1.0, 1.0}) {
            c.save();
            c.translate(x, y + 1.3 * r);
            c.scale(side, 1);
            fillPath(c, fan, rgba(1, 0.62, 0.16, 0.8));
            c.restore();
        }
    };
    pose.post = [r, x, y, ts](QPainter& c) {
        for (int i = 0; i < 10; ++i) {
            const double u = std::fmod(1.2 * ts + 0.37 * i, 1.6), rho = 0.07 * r * (1 - u / 1.7);
            fillEllipse(c, dotRect(x + 1.2 * r * std::cos(2.4 * i), y + 0.6 * r + 2.6 * r * u, 2 * rho, 2 * rho),
                        rgba(1, 0.8, 0.35, 0.9));
        }
    };
    return pose;
}

Pose sagePose(const State& p, double ph, double ts) {
    (void)ph;
    const double r = p.radius, x = p.x, y = p.y;
    Pose pose;
    pose.dy = 0.45 * r + 0.12 * r * std::sin(1.2 * ts);
    pose.sx = 1.04;
    pose.sy = 0.92;
    pose.eyesClosed = true;
    pose.pre = [r, x, y](QPainter& c) {
        const QPointF centre(x, y + 1.4 * r);
        c.save();
        QPainterPath clip;
        clip.addEllipse(centre, 2.6 * r, 2.6 * r);
        c.setClipPath(clip, Qt::IntersectClip);
        radial(c, Grad::sageGlow, centre, 0.4 * r, centre, 2.6 * r);
        c.restore();
    };
    pose.post = [r, x, y, ts](QPainter& c) {
        QPainterPath halo;
        halo.addEllipse(dotRect(x, y + 3 * r + 0.12 * r * std::sin(1.2 * ts), 1.4 * r, 0.32 * r));
        glowStroke(c, halo, 0.12 * r, 5, rgba(1, 0.9, 0.4, 0.9), rgba(1, 0.92, 0.5, 0.95));
        for (int i = 0; i < 5; ++i) {
            const double a = 0.6 * ts + i * 2 * M_PI / 5;
            fillPath(c, sparkle4(x + 1.6 * r * std::cos(a), y + 1.4 * r + 1.4 * r * std::sin(a), 0.1 * r, 0.04 * r),
                     rgba(1, 1, 0.85, 0.8));
        }
    };
    return pose;
}

Pose poseFor(Action a, const State& p, double ph, double ts, Regno regno) {
    switch (a) {
        case Action::lookAround:
        case Action::swinging: return Pose{};
        case Action::sageAscension: return sagePose(p, ph, ts);
        case Action::phoenixAscension: return phoenixPose(p, ph, ts);
        case Action::eat:
        case Action::exercise:
        case Action::drinking:
        case Action::hiding:
        case Action::thinking:
        case Action::relaxing: return realmPose(a, p, ph, ts, regno);
        default: return drago_poses::shared(a, p, ph, ts);
    }
}

}  // namespace DragoEngine
