// The poses that differ by realm: eating, exercise, drinking, hiding, thinking and relaxing.

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace drago_realm_poses {

using namespace DragoEngine;
using Pose = DragoEngine::Pose;
using State = DragoEngine::State;

QPainterPath poly(std::initializer_list<QPointF> pts) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& v : pts) {
        first ? path.moveTo(v) : path.lineTo(v);
        first = false;
    }
    path.closeSubpath();
    return path;
}

QPainterPath mound(double x0, double x1, double y0, double cx, double cy) {
    QPainterPath path;
    path.moveTo(x0, y0);
    path.quadTo(cx, cy, x1, y0);
    path.closeSubpath();
    return path;
}

// ---- eating ----
Pose eat(const State& p, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    Pose pose;
    if (regno == Regno::astro) {
        const double k = std::abs(std::sin(5 * ts));
        pose.dy = 0.2 * r + 0.06 * r * std::sin(1.5 * ts);
        pose.mouth = 0.2 + 0.4 * k;
        pose.post = [r, x, y, s, ts, k](QPainter& c) {
            const double tx = x + 0.5 * r * s, ty = y + r;
            c.save();
            c.translate(tx, ty);
            rotateRad(c, 0.4 * s);
            QPainterPath tube;
            tube.addRect(QRectF(-0.12 * r, -0.06 * r, 0.24 * r, (0.5 - 0.08 * k) * r));
            fillPath(c, tube, rgba(0.86, 0.88, 0.92, 1));
            strokePath(c, tube, rgba(0.5, 0.53, 0.6, 1), 1.4);
            fillRect(c, QRectF(-0.1 * r, 0.18 * r, 0.2 * r, 0.2 * r), rgba(0.35, 0.65, 0.4, 1));
            fillRect(c, QRectF(-0.05 * r, -0.14 * r, 0.1 * r, 0.1 * r), rgba(0.6, 0.62, 0.68, 1));
            c.restore();
            for (const double off : {0.0, 2.1, 4.2}) {
                const double a = 1.2 * ts + off;
                fillEllipse(c, dotRect(tx + 0.45 * r * std::cos(a), ty + 0.35 * r + 0.3 * r * std::sin(a), 0.08 * r, 0.08 * r),
                            rgba(0.45, 0.78, 0.5, 0.9));
            }
        };
        return pose;
    }
    const double k = std::abs(std::sin(7 * ts));
    const bool fungi = regno == Regno::funghi;
    pose.sx = 1 + (fungi ? 0.05 : 0.04) * k;
    pose.sy = 1 - (fungi ? 0.06 : 0.05) * k;
    if (regno == Regno::gatto) {
        pose.mouth = 0.25 + 0.5 * k;
        pose.pre = [r, x, y, s](QPainter& c) {
            const double xd = x + 0.95 * r * s;
            fillPath(c, mound(xd - 0.42 * r, xd + 0.42 * r, y + 0.06 * r, xd, y + 0.42 * r), rgba(0.85, 0.4, 0.45, 1));
            fillEllipse(c, QRectF(xd - 0.42 * r, y - 0.02 * r, 0.84 * r, 0.16 * r), rgba(0.95, 0.93, 0.88, 1));
        };
        pose.post = [r, x, y, s](QPainter& c) {
            c.save();
            c.translate(x + 0.52 * r * s, y + r);
            rotateRad(c, 0.3 * s);
            const QColor fish = rgba(0.7, 0.8, 0.9, 1);
            fillEllipse(c, QRectF(-0.22 * r, -0.13 * r, 0.44 * r, 0.26 * r), fish);
            fillPath(c, poly({{-0.2 * r, 0}, {-0.4 * r, 0.14 * r}, {-0.4 * r, -0.14 * r}}), fish);
            fillEllipse(c, QRectF(0.06 * r, -0.05 * r, 0.06 * r, 0.06 * r), NS::black());
            c.restore();
        };
    } else if (fungi) {
        pose.mouth = 0.25 + 0.5 * k;
        pose.post = [r, x, y, s](QPainter& c) {
            const double cx = x + 0.52 * r * s, cy = y + r;
            QPainterPath stem;
            stem.moveTo(cx - 0.04 * r, cy + 0.34 * r);
            stem.quadTo(cx + 0.06 * r * s, cy + 0.5 * r, cx + 0.16 * r * s, cy + 0.32 * r);
            strokePath(c, stem, rgba(0.3, 0.6, 0.25, 1), 0.05 * r, Qt::RoundCap);
            fillEllipse(c, QRectF(cx - 0.18 * r, cy - 0.14 * r, 0.28 * r, 0.28 * r), rgba(0.85, 0.16, 0.22, 1));
            fillEllipse(c, QRectF(cx + 0.04 * r * s, cy - 0.04 * r, 0.24 * r, 0.24 * r), rgba(0.85, 0.16, 0.22, 1));
            fillEllipse(c, QRectF(cx - 0.12 * r, cy - 0.07 * r, 0.08 * r, 0.08 * r), rgba(1, 0.8, 0.8, 0.7));
        };
    } else {
        pose.mouth = 0.3 + 0.55 * k;
        pose.post = [r, x, y, s](QPainter& c) {
            c.save();
            c.translate(x + 0.55 * r * s, y + r);
            rotateRad(c, 0.5 * s);
            const QColor bone = rgba(0.96, 0.94, 0.86, 1);
            strokeLine(c, {-0.12 * r, 0.34 * r}, {0.02 * r, -0.04 * r}, bone, 0.1 * r, Qt::RoundCap);
            fillEllipse(c, QRectF(-0.26 * r, 0.24 * r, 0.18 * r, 0.14 * r), bone);
            fillEllipse(c, QRectF(-0.3 * r, -0.32 * r, 0.5 * r, 0.5 * r), rgba(0.65, 0.3, 0.18, 1));
            fillEllipse(c, QRectF(-0.2 * r, -0.22 * r, 0.28 * r, 0.24 * r), rgba(0.84, 0.5, 0.34, 1));
            c.restore();
        };
    }
    return pose;
}

// ---- exercise ----
Pose exercise(const State& p, double ph, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    const double S = std::sin(2 * M_PI * ph);
    Pose pose;
    switch (regno) {
        case Regno::drago:
        case Regno::brace: {
            const double w = S;
            pose.sx = w <= 0 ? 1 - 0.08 * w : 1;
            pose.mouth = w > 0.3 ? 0.7 : 0.3 * std::max(w, 0.0);
            pose.pre = [r, x, y, s](QPainter& c) {
                const double xt = x + 1.7 * r * s;
                fillEllipse(c, QRectF(xt - 0.24 * r, y, 0.48 * r, 0.36 * r), rgba(0.4, 0.38, 0.4, 1));
                fillEllipse(c, QRectF(xt - 0.1 * r, y + 0.1 * r, 0.18 * r, 0.14 * r), rgba(0.3, 0.28, 0.3, 1));
            };
            if (w > 0.3)
                pose.post = [r, x, y, s](QPainter& c) {
                    const double x0 = x + 0.72 * r * s, y0 = y + r;
                    QPainterPath flame;
                    flame.moveTo(x0, y0 - 0.18 * r);
                    flame.quadTo(x0 + 1.1 * r * s, y0 - 0.3 * r, x0 + 1.45 * r * s, y0);
                    flame.quadTo(x0 + 1.1 * r * s, y0 + 0.3 * r, x0, y0 + 0.18 * r);
                    flame.closeSubpath();
                    c.save();
                    c.setClipPath(flame, Qt::IntersectClip);
                    radial(c, Grad::dragonFlame, {x0, y0}, 2, {x0 + 0.7 * r * s, y0}, r);
                    c.restore();
                };
            break;
        }
        case Regno::gatto: {
            const double cc = std::sin(7 * ts);
            pose.dy = 0.06 * r * std::abs(cc);
            pose.rot = 0.09 * s * cc;
            pose.post = [r, x, y, s, ts, cc](QPainter& c) {
                const QPointF top(x + r * s, y + 2.6 * r), toy(x + r * s + 0.25 * r * cc, y + 1.7 * r + 0.2 * r * std::sin(3 * ts));
                strokeLine(c, top, toy, rgba(0.5, 0.5, 0.55, 0.7), 1.5);
                c.save();
                c.translate(toy);
                rotateRad(c, 0.5 * cc);
                QPainterPath feather;
                feather.moveTo(0, 0);
                feather.quadTo(0.18 * r, 0.22 * r, 0, 0.42 * r);
                feather.quadTo(-0.18 * r, 0.22 * r, 0, 0);
                fillPath(c, feather, rgba(0.9, 0.4, 0.5, 0.95));
                c.restore();
            };
            break;
        }
        case Regno::astro:
            pose.dy = 0.3 * r + 0.08 * r * std::sin(1.5 * ts);
            pose.rot = 0.04 * s;
            pose.post = [r, x, y, s, ts](QPainter& c) {
                c.save();
                c.translate(x + 0.7 * r * s, y + r);
                rotateRad(c, -0.35 * s);
                fillRect(c, QRectF(-0.36 * r, -0.26 * r, 0.72 * r, 0.5 * r), rgba(0.15, 0.18, 0.24, 1));
                fillRect(c, QRectF(-0.29 * r, -0.19 * r, 0.58 * r, 0.36 * r), rgba(0.3, 0.85, 0.95, 0.9));
                for (int i = 0; i < 3; ++i)
                    fillEllipse(c, QRectF(-0.2 * r + 0.18 * r * i, -0.12 * r, 0.07 * r, 0.07 * r),
                                std::sin(4 * ts + i) > 0 ? rgba(0.4, 1, 0.6, 1) : rgba(0.2, 0.3, 0.3, 1));
                c.restore();
            };
            break;
        case Regno::funghi: {
            const double k = std::abs(S);
            pose.dy = 0.8 * r * k;
            pose.sx = 1 + 0.14 * (1 - k) - 0.04 * k;
            pose.sy = 1 - 0.18 * (1 - k) + 0.08 * k;
            if (k < 0.15)
                pose.post = [r, x, y](QPainter& c) {
                    fillEllipse(c, QRectF(x - 0.5 * r, y, 0.24 * r, 0.12 * r), rgba(0.85, 0.82, 0.74, 0.5));
                    fillEllipse(c, QRectF(x + 0.3 * r, y, 0.24 * r, 0.12 * r), rgba(0.85, 0.82, 0.74, 0.5));
                };
            break;
        }
    }
    return pose;
}

// ---- drinking ----
Pose drinking(const State& p, double ph, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    const double k = std::max(std::sin(2 * M_PI * ph), 0.0);
    Pose pose;
    switch (regno) {
        case Regno::drago:
        case Regno::brace:
        case Regno::gatto: {
            const bool cat = regno == Regno::gatto;
            pose.dy = (cat ? -0.04 : -0.05) * r * k;
            pose.rot = (cat ? 0.12 : 0.14) * s * k;
            pose.mouth = (cat ? 0.22 : 0.3) * k;
            if (cat)
                pose.pre = [r, x, y, s](QPainter& c) {
                    const double xb = x + 0.82 * r * s;
                    fillPath(c, mound(xb - 0.42 * r, xb + 0.42 * r, y + 0.05 * r, xb, y + 0.4 * r), rgba(0.5, 0.55, 0.62, 1));
                    fillEllipse(c, QRectF(xb - 0.42 * r, y - 0.02 * r, 0.84 * r, 0.16 * r), rgba(0.98, 0.98, 0.96, 1));
                };
            else
                pose.pre = [r, x, y, s, ts](QPainter& c) {
                    const double xp = x + 0.75 * r * s;
                    fillEllipse(c, QRectF(xp - 0.55 * r, y - 0.05 * r, 1.1 * r, 0.2 * r), rgba(0.4, 0.62, 0.88, 0.45));
                    const double u = ts - std::trunc(ts);
                    strokeEllipse(c, QRectF(xp - 0.55 * r * u, y - 0.04 * r, 1.1 * r * u, 0.18 * r * u),
                                  rgba(0.7, 0.85, 1, (1 - u) * 0.5), 1.5);
                };
            if (k > 0.35)
                pose.post = [r, x, y, s, cat](QPainter& c) {
                    if (cat)
                        strokeLine(c, {x + 0.5 * r * s, y + 0.85 * r}, {x + 0.72 * r * s, y + 0.2 * r}, rgba(0.95, 0.5, 0.55, 0.95),
                                   0.06 * r, Qt::RoundCap);
                    else
                        strokeLine(c, {x + 0.55 * r * s, y + 0.9 * r}, {x + 0.78 * r * s, y + 0.25 * r}, rgba(0.95, 0.46, 0.5, 0.95),
                                   0.07 * r, Qt::RoundCap);
                };
            break;
        }
        case Regno::astro:
            pose.dy = 0.2 * r + 0.06 * r * std::sin(1.5 * ts);
            pose.rot = -0.06 * s * k;
            pose.mouth = 0.18 * k;
            pose.post = [r, x, y, s, ts](QPainter& c) {
                const double px = x + 0.5 * r * s, py = y + r;
                c.save();
                c.translate(px, py);
                rotateRad(c, -0.3 * s);
                const QPainterPath pouch = poly({{-0.16 * r, -0.2 * r}, {0.16 * r, -0.2 * r}, {0.12 * r, 0.28 * r}, {-0.12 * r, 0.28 * r}});
                fillPath(c, pouch, rgba(0.82, 0.5, 0.85, 0.9));
                strokePath(c, pouch, rgba(0.5, 0.3, 0.5, 1), 1.4);
                strokeLine(c, {0, -0.2 * r}, {-0.1 * r * s, -0.5 * r}, rgba(0.92, 0.92, 0.96, 1), 0.04 * r);
                c.restore();
                for (const double off : {0.0, 2.1, 4.2}) {
                    const double a = 1.4 * ts + off;
                    fillEllipse(c, dotRect(px + 0.5 * r * std::cos(a), py + 0.4 * r + 0.35 * r * std::sin(a), 0.06 * r, 0.06 * r),
                                rgba(0.82, 0.5, 0.85, 0.8));
                }
            };
            break;
        case Regno::funghi:
            pose.rot = -0.1 * s * k;
            pose.mouth = 0.22 * k;
            pose.post = [r, x, y, s, k](QPainter& c) {
                c.save();
                c.translate(x + 0.5 * r * s, y + r);
                rotateRad(c, -0.4 * s * k);
                fillRect(c, QRectF(-0.13 * r, -0.28 * r, 0.26 * r, 0.5 * r), rgba(0.95, 0.85, 0.3, 0.95));
                fillRect(c, QRectF(-0.13 * r, 0.04 * r, 0.26 * r, 0.16 * r), rgba(0.82, 0.2, 0.26, 1));
                fillRect(c, QRectF(-0.06 * r, -0.36 * r, 0.12 * r, 0.1 * r), rgba(0.55, 0.55, 0.6, 1));
                fillPath(c, star5(0, 0.12 * r, 0.08 * r, 0.035 * r), rgba(1, 0.9, 0.3, 1));
                c.restore();
            };
            break;
    }
    return pose;
}

// ---- hiding ----
Pose diveHide(const State& p, double ts, bool lava) {
    const double r = p.radius, x = p.x, y = p.y, t = std::fmod(ts, 4.4);
    Pose pose;
    double dive = 0;
    bool peek = false;
    if (t < 1.0) {
        pose.dy = 0.1 * r + 0.9 * r * std::sin(M_PI * t);
    } else if (t < 1.8) {
        const double u = (t - 1) / 0.8;
        pose.dy = 0.1 * r * (1 - u);
        pose.alpha = 1 - 0.9 * u;
        pose.sx = 1 - 0.08 * u;
        dive = u;
    } else if (t < 3.6) {
        pose.hidden = true;
    } else {
        peek = std::sin(3 * (t - 3.6)) > 0.5;
        pose.hidden = !peek;
    }
    pose.pre = [r, x, y, ts, lava](QPainter& c) {
        if (lava) {
            softGlowEllipse(c, dotRect(x, y, 2.6 * r, 0.5 * r), rgba(0.85, 0.22, 0.08, 1), rgba(1, 0.4, 0.1, 0.9));
            softGlowEllipse(c, dotRect(x, y - 0.025 * r, 1.82 * r, 0.25 * r), rgba(1, 0.7, 0.2, 0.9), rgba(1, 0.4, 0.1, 0.9));
            const double cj[4] = {-0.75, -0.25, 0.25, 0.75};
            for (int j = 0; j < 4; ++j) {
                const double v = 0.8 * ts + 0.5 * j, u = v - std::floor(v), d = 0.1 * r * (1 - u);
                fillEllipse(c, QRectF(x + cj[j] * r - 0.05 * r, y + 0.5 * r * u, d, d), rgba(1, 0.85, 0.4, 0.9));
            }
            return;
        }
        fillPath(c, mound(x - 1.35 * r, x + 1.35 * r, y, x, y + 1.5 * r), rgba(0.86, 0.68, 0.16, 1));
        for (int i = 0; i <= 10; ++i) {
            const double a = ((53 * i) % 100 - 50) / 50.0, b = ((37 * i) % 50) / 50.0;
            const QRectF coin(x + 1.215 * r * a - 0.1 * r, y + 0.7125 * r * b - 0.06 * r, 0.2 * r, 0.12 * r);
            fillEllipse(c, coin, rgba(1, 0.85, 0.3, 1));
            strokeEllipse(c, coin, rgba(0.7, 0.5, 0.1, 1), 1);
        }
    };
    if (peek || (dive > 0 && dive < 1))
        pose.post = [r, x, y, peek, dive, lava](QPainter& c) {
            if (peek) {
                for (const int q : {-1, 1}) {
                    fillEllipse(c, QRectF(x + q * 0.22 * r - 0.1 * r, y + 0.5 * r, 0.2 * r, 0.16 * r), NS::white());
                    fillEllipse(c, QRectF(x + q * 0.22 * r - 0.04 * r, y + 0.54 * r, 0.08 * r, 0.08 * r), NS::black());
                }
            }
            if (dive > 0 && dive < 1) {
                const QColor splash = lava ? rgba(1, 0.55, 0.15, 1 - dive) : rgba(1, 0.85, 0.3, 1 - dive);
                for (int i = 0; i < 8; ++i) {
                    const double th = i * M_PI / 4;
                    fillEllipse(c, dotRect(x + dive * r * std::cos(th), y + 0.3 * r + 0.4 * dive * r * std::sin(th), 0.12 * r, 0.12 * r),
                                splash);
                }
            }
        };
    return pose;
}

Pose catBox(const State& p, double ts) {
    const double r = p.radius, x = p.x, y = p.y, t = std::fmod(ts, 4.4);
    Pose pose;
    if (t < 0.7)
        pose.dy = 0.2 * r * (1 - std::min(t / 0.7, 1.0));
    else
        pose.dy = std::sin(2 * (t - 0.7)) > 0.55 ? -0.25 * r : -1.15 * r;
    pose.post = [r, x, y](QPainter& c) {
        QPainterPath box;
        box.addRect(QRectF(x - 0.95 * r, y - 0.1 * r, 1.9 * r, 1.45 * r));
        fillPath(c, box, rgba(0.78, 0.6, 0.36, 1));
        strokePath(c, box, rgba(0.5, 0.36, 0.18, 1), 2);
        fillRect(c, QRectF(x - 0.95 * r, y + 0.5 * r, 1.9 * r, 0.12 * r), rgba(0.6, 0.45, 0.24, 1));
        const double yt = y + 1.35 * r;
        const QColor flap = rgba(0.72, 0.54, 0.32, 1);
        fillPath(c, poly({{x - 0.95 * r, yt}, {x - 0.4 * r, yt + 0.45 * r}, {x - 0.5 * r, yt}}), flap);
        fillPath(c, poly({{x + 0.95 * r, yt}, {x + 0.4 * r, yt + 0.45 * r}, {x + 0.5 * r, yt}}), flap);
    };
    return pose;
}

Pose astroPlanet(const State& p, double ts) {
    const double r = p.radius, x = p.x, y = p.y, t = std::fmod(ts, 4.0);
    Pose pose;
    pose.dy = 0.2 * r;
    if (t < 0.8) {
        pose.dx = 0.1 * r;
    } else if (std::sin(2 * (t - 0.8)) > 0.55) {
        pose.dx = 1.2 * r;
    } else {
        pose.hidden = true;
    }
    pose.post = [r, x, y](QPainter& c) {
        const double yc = y + 1.1 * r, R = 1.25 * r;
        fillEllipse(c, dotRect(x, yc, 2 * R, 2 * R), rgba(0.5, 0.42, 0.82, 1));
        fillEllipse(c, QRectF(x - 0.7 * R, yc - 0.2 * r, R, 0.4 * r), rgba(0.42, 0.34, 0.68, 1));
        fillEllipse(c, QRectF(x - 0.45 * R, yc + 0.4 * r, 0.5 * R, 0.3 * r), rgba(0.6, 0.52, 0.9, 1));
        c.save();
        c.translate(x, yc);
        rotateRad(c, -0.35);
        strokeEllipse(c, QRectF(-1.5 * R, -0.35 * r, 3 * R, 0.7 * r), rgba(0.95, 0.88, 0.6, 0.85), 0.12 * r);
        c.restore();
    };
    return pose;
}

double easeInOut(double u) {
    return u < 0.5 ? 2 * u * u : 1 - (2 - 2 * u) * (2 - 2 * u) / 2;
}

Pose fungiPipe(const State& p, double ts) {
    const double r = p.radius, x = p.x, y = p.y, t = std::fmod(ts, 4.4);
    Pose pose;
    if (t < 0.9) {
        pose.dy = 1.6 * r * easeInOut(t / 0.9);
    } else if (t < 1.7) {
        const double v = easeInOut((t - 0.9) / 0.8);
        pose.dy = 1.6 * r * (1 - v) - 0.4 * r * v;
        pose.hidden = v > 0.9;
    } else if (t < 3.5) {
        pose.hidden = true;
    } else if (std::sin(2.5 * (t - 3.5)) > 0.5) {
        pose.dy = 1.15 * r;
    } else {
        pose.hidden = true;
    }
    pose.post = [r, x, y](QPainter& c) {
        const double yt = y + 1.25 * r;
        fillRect(c, QRectF(x - 0.7 * r, y - 0.1 * r, 1.4 * r, 1.35 * r), rgba(0.2, 0.7, 0.3, 1));
        fillRect(c, QRectF(x + 0.32 * r, y - 0.1 * r, 0.38 * r, 1.35 * r), rgba(0.12, 0.55, 0.22, 1));
        fillRect(c, QRectF(x - 0.7 * r, y - 0.1 * r, 0.16 * r, 1.35 * r), rgba(0.5, 0.88, 0.5, 1));
        fillRect(c, QRectF(x - 0.92 * r, yt, 1.84 * r, 0.34 * r), rgba(0.22, 0.75, 0.32, 1));
        fillRect(c, QRectF(x - 0.92 * r, yt, 1.84 * r, 0.08 * r), rgba(0.5, 0.88, 0.5, 1));
        fillRect(c, QRectF(x - 0.92 * r, yt + 0.28 * r, 1.84 * r, 0.06 * r), rgba(0.12, 0.55, 0.22, 1));
        fillEllipse(c, QRectF(x - 0.8 * r, yt - 0.03 * r, 1.6 * r, 0.18 * r), rgba(0.05, 0.22, 0.1, 1));
    };
    return pose;
}

// ---- thinking ----
Pose reflect(const State& p, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    Pose pose;
    pose.dx = -0.04 * r * s;
    pose.rot = 0.03 * s;
    pose.post = [r, x, y, s, ts, regno](QPainter& c) {
        const double cx = x + 1.15 * r * s, cy = y + 2.5 * r + 0.06 * r * std::sin(1.5 * ts);
        const QColor white = rgba(1, 1, 1, 0.95);
        fillEllipse(c, dotRect(x + 0.6 * r * s, y + 1.85 * r, 0.2 * r, 0.2 * r), white);
        fillEllipse(c, dotRect(x + 0.86 * r * s, y + 2.09 * r, 0.15 * r, 0.15 * r), white);
        for (int i = 0; i < 5; ++i) {
            const double th = i * 72 * M_PI / 180;
            fillEllipse(c, dotRect(cx + 0.4 * r * std::cos(th), cy + 0.32 * r * std::sin(th), 0.52 * r, 0.52 * r), white);
        }
        fillEllipse(c, dotRect(cx, cy, 0.8 * r, 0.68 * r), white);
        switch (regno) {
            case Regno::drago:
            case Regno::brace: {
                QPainterPath flame;
                flame.moveTo(cx, cy - 0.32 * r);
                flame.quadTo(cx + 0.26 * r, cy, cx + 0.14 * r, cy + 0.26 * r);
                flame.quadTo(cx, cy + 0.34 * r, cx - 0.14 * r, cy + 0.26 * r);
                flame.quadTo(cx - 0.26 * r, cy, cx, cy - 0.32 * r);
                fillPath(c, flame, rgba(1, 0.55, 0.15, 1));
                fillEllipse(c, QRectF(cx - 0.07 * r, cy, 0.14 * r, 0.2 * r), rgba(1, 0.9, 0.4, 1));
                break;
            }
            case Regno::gatto: {
                const QColor fish = rgba(0.55, 0.68, 0.82, 1);
                fillEllipse(c, QRectF(cx - 0.26 * r, cy - 0.14 * r, 0.5 * r, 0.28 * r), fish);
                fillPath(c, poly({{cx - 0.24 * r, cy}, {cx - 0.42 * r, cy + 0.16 * r}, {cx - 0.42 * r, cy - 0.16 * r}}), fish);
                fillEllipse(c, QRectF(cx + 0.08 * r, cy - 0.04 * r, 0.05 * r, 0.05 * r), NS::black());
                break;
            }
            case Regno::astro:
                fillEllipse(c, dotRect(cx, cy, 0.48 * r, 0.48 * r), rgba(0.5, 0.42, 0.82, 1));
                c.save();
                c.translate(cx, cy);
                rotateRad(c, -0.4);
                strokeEllipse(c, QRectF(-0.4 * r, -0.12 * r, 0.8 * r, 0.24 * r), rgba(0.9, 0.85, 0.55, 1), 0.05 * r);
                c.restore();
                break;
            case Regno::funghi: fillPath(c, star5(cx, cy, 0.3 * r, 0.13 * r), rgba(1, 0.85, 0.25, 1)); break;
        }
    };
    return pose;
}

// ---- relaxing ----
Pose relax(const State& p, double ts, Regno regno) {
    const double r = p.radius, x = p.x, y = p.y, s = p.facingRight ? 1 : -1;
    Pose pose;
    switch (regno) {
        case Regno::drago:
        case Regno::brace: {
            pose.dy = -0.2 * r;
            pose.rot = 0.4 * s;
            pose.sx = 1.06;
            const QColor ring = regno == Regno::brace ? rgba(1, 0.6, 0.2, 0.45) : rgba(0.8, 0.82, 0.84, 0.4);
            pose.post = [r, x, y, s, ts, ring](QPainter& c) {
                for (int i = 0; i < 3; ++i) {
                    const double u = std::fmod(0.5 * ts + 0.4 * i, 1.2), rho = (0.14 + 0.4 * u) * r;
                    strokeEllipse(c, dotRect(x + 0.7 * r * s, y + (1.4 + 1.2 * u) * r, 2 * rho, 0.8 * rho), ring, 0.06 * r);
                }
            };
            break;
        }
        case Regno::gatto: {
            pose.dy = -0.3 * r;
            pose.rot = 0.5 * s;
            pose.sx = 1.08;
            const double cc = std::sin(3 * ts);
            pose.post = [r, x, y, s, cc](QPainter& c) {
                const QPointF b(x + 0.4 * r * s + 0.3 * r * cc, y + 2.3 * r + 0.2 * r * std::abs(cc));
                strokeLine(c, {x + 0.5 * r * s, y + 1.4 * r}, b, rgba(0.85, 0.3, 0.45, 0.8), 1.5);
                fillEllipse(c, dotRect(b.x(), b.y(), 0.4 * r, 0.4 * r), rgba(0.85, 0.3, 0.45, 1));
                for (const double a : {0.0, 0.9, 1.8}) {
                    c.save();
                    c.translate(b);
                    rotateRad(c, a);
                    strokeEllipse(c, QRectF(-0.2 * r, -0.1 * r, 0.4 * r, 0.2 * r), rgba(0.7, 0.2, 0.35, 1), 1.2);
                    c.restore();
                }
            };
            break;
        }
        case Regno::astro:
            pose.dy = 0.4 * r + 0.12 * r * std::sin(1.2 * ts);
            pose.rot = 0.12 * std::sin(0.8 * ts);
            pose.post = [r, x, y, ts](QPainter& c) {
                for (int i = 0; i < 4; ++i) {
                    const double a = 0.5 * ts + i * M_PI / 2;
                    fillPath(c, sparkle4(x + 1.6 * r * std::cos(a), y + 1.3 * r + 1.2 * r * std::sin(a), 0.08 * r, 0.035 * r),
                             rgba(1, 1, 0.7, 0.9));
                }
            };
            break;
        case Regno::funghi: {
            pose.dy = -0.1 * r;
            pose.rot = 0.2 * s;
            const double k = std::abs(std::sin(2 * ts));
            pose.post = [r, x, y, s, ts, k](QPainter& c) {
                c.save();
                c.translate(x + 0.5 * r * s, y + 1.5 * r + 1.1 * r * k);
                rotateRad(c, 3 * ts);
                fillPath(c, star5(0, 0, 0.26 * r, 0.11 * r), rgba(1, 0.85, 0.2, 1));
                c.restore();
            };
            break;
        }
    }
    return pose;
}

}  // namespace drago_realm_poses

DragoEngine::Pose DragoEngine::realmPose(Action a, const State& p, double ph, double ts, Regno regno) {
    using namespace drago_realm_poses;
    switch (a) {
        case Action::eat: return eat(p, ts, regno);
        case Action::exercise: return exercise(p, ph, ts, regno);
        case Action::drinking: return drinking(p, ph, ts, regno);
        case Action::hiding:
            switch (regno) {
                case Regno::drago: return diveHide(p, ts, false);
                case Regno::brace: return diveHide(p, ts, true);
                case Regno::gatto: return catBox(p, ts);
                case Regno::astro: return astroPlanet(p, ts);
                case Regno::funghi: return fungiPipe(p, ts);
            }
            return Pose{};
        case Action::thinking: return reflect(p, ts, regno);
        case Action::relaxing: return relax(p, ts, regno);
        default: return Pose{};
    }
}
