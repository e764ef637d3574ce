// Silk and smoke drawn over a skin's frames. All sizes follow the drawn character's height, so the
// effects keep their proportions at any pet size.

#include "UI/PetView/SkinSilkEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include "Core/Skins/RenderDefaults.h"
#include "Core/World/World.h"
#include "UI/PetView/ProcOverlays.h"
#include "UI/PetView/StrokeGlow.h"
#include "UI/Skins/SpriteSkin.h"

namespace {

constexpr double silkPi = std::numbers::pi;

QColor silkWhite(double level, double a) {
    return QColor::fromRgbF(float(level), float(level), float(level), float(std::clamp(a, 0.0, 1.0)));
}
QColor silkRgb(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}
QPen silkPen(const QColor& c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The halo under a silk stroke: a blurred copy of it in the glow's colour.
void silkGlow(QPainter& p, const QPainterPath& path, const QColor& glow, double width, double blur) {
    StrokeGlow::path(p, path, width, blur, glow);
}

// Spokes from `c` and closed rings through the same angles: the little web rosettes.
void silkRosette(QPainter& p, QPointF c, int spokes, double radius, const std::vector<double>& rings,
                 double spokeAlpha, double ringAlpha, double angle0 = 0) {
    if (radius <= 0.5) return;
    QPainterPath s;
    for (int j = 0; j < spokes; ++j) {
        const double a = angle0 + 2 * silkPi * j / spokes;
        s.moveTo(c);
        s.lineTo(c + radius * QPointF(std::cos(a), std::sin(a)));
    }
    p.strokePath(s, silkPen(silkWhite(0.97, spokeAlpha), 1.9));
    for (const double r : rings) {
        QPainterPath ring;
        for (int j = 0; j <= spokes; ++j) {
            const double a = angle0 + 2 * silkPi * (j % spokes) / spokes;
            const QPointF q = c + r * QPointF(std::cos(a), std::sin(a));
            if (j == 0) ring.moveTo(q);
            else ring.lineTo(q);
        }
        ring.closeSubpath();
        p.strokePath(ring, silkPen(silkWhite(0.97, ringAlpha), 1.5));
    }
}

void silkThread(QPainter& p, QPointF s, QPointF a, double omega, double k, double charH, double now) {
    const QPointF d = a - s;
    const double len = std::max(std::hypot(d.x(), d.y()), 1.0);
    const QPointF n(-d.y() / len, d.x() / len);
    QPainterPath path(s);
    for (int i = 1; i <= 16; ++i) {
        const double f = i / 16.0;
        const double wave = (1.3 - 2 * std::abs(f - 0.5)) * 0.035 * charH * std::sin(omega * now + 2 * silkPi * f);
        path.lineTo(s + d * f + n * wave);
    }
    silkGlow(p, path, silkWhite(1, 0.35 * k), 2.6, 2);
    p.strokePath(path, silkPen(silkWhite(0.95, 0.9 * k), 2.6));
    if (0.12 * charH > 0.5) silkRosette(p, a, 6, 0.12 * charH, {0.06 * charH, 0.12 * charH}, 0.85 * k, 0.68 * k);
}

std::shared_ptr<SpriteSkin> silkActiveSkin() {
    RenderDefaults::refreshIfStale();
    const auto name = RenderDefaults::skinActive();
    if (!name || name->isEmpty()) return nullptr;
    return SpriteSkin::cachedSkin(*name);
}

QString silkFolder(const Pet& pet) { return pet.signatureMove.value_or(pet.state.spriteActionFolder()); }

struct SilkFrame {
    double x, y, sigma, dir, mid, top, charH;
};
SilkFrame silkFrame(const Pet& pet, double charH) {
    SilkFrame f{};
    f.x = pet.x;
    f.y = pet.y;
    f.sigma = pet.orientation == Orientation::ceiling ? -1 : 1;
    f.dir = pet.facingRight ? 1 : -1;
    f.mid = pet.y + 0.5 * f.sigma * charH;
    f.top = pet.y + f.sigma * charH;
    f.charH = charH;
    return f;
}

void drawWebCover(QPainter& p, const World& w, const SilkFrame& f, double now) {
    const Pet& pet = w.pet;
    const double P = std::clamp(pet.stateTimer / 3.5, 0.0, 1.0);
    if (P > 0.5)
        silkThread(p, {f.x, f.top}, [&] { const Point a = SkinSilkEffects::webAnchorAbove(w, f.charH); return QPointF(a.x, a.y); }(),
                   1, 2 * (P - 0.5), f.charH, now);
    for (const double side : {-1.0, 1.0}) {
        QPainterPath strand(QPointF(f.x + side * 0.55 * f.charH, f.y + 1.1 * f.sigma * f.charH));
        strand.lineTo(f.x, f.mid);
        p.strokePath(strand, silkPen(silkWhite(0.95, 0.5 + 0.3 * P), 2));
    }
    const int n = int(std::lround(10 * P)) + 6, m = int(std::lround(4 * P)) + 1;
    const auto rings = [&](double radius) {
        std::vector<double> r;
        for (int i = 1; i <= m; ++i) r.push_back(radius * i / m);
        return r;
    };
    const double alpha = 0.55 * P + 0.2;
    silkRosette(p, {f.x, f.mid}, n, 0.78 * f.charH, rings(0.78 * f.charH), alpha, 0.8 * alpha);
    if (P > 0.6) {
        const double beta = 0.45 * (P - 0.6) / 0.4;
        silkRosette(p, {f.x, f.mid}, n, 0.72 * f.charH, rings(0.72 * f.charH), beta, 0.8 * beta, silkPi / n);
    }
}

void drawWebBeam(QPainter& p, const World& w, const SilkFrame& f, double now) {
    const double pr = SkinSilkEffects::actionProgress(w, QStringLiteral("webShot"), now);
    const double e = 1 - (1 - pr) * (1 - pr), L = 3.2 * f.charH * e;
    const double fade = pr < 0.8 ? 1 : (1 - pr) / 0.2;
    if (L <= 1 || (pr >= 0.8 && fade <= 0.02)) return;
    const QPointF o(f.x + f.dir * 0.22 * f.charH, f.y + 0.55 * f.sigma * f.charH), end(o.x() + f.dir * L, o.y());
    for (const double s : {-1.0, 1.0}) {
        QPainterPath strand(o);
        for (int i = 1; i <= 14; ++i) {
            const double g = i / 14.0;
            strand.lineTo(o + (end - o) * g + QPointF(0, s * (1 - g) * 1.6 * std::sin(14 * now + 4 * silkPi * g)));
        }
        silkGlow(p, strand, silkWhite(1, 0.6 * fade), 3.2, 3);
        p.strokePath(strand, silkPen(silkWhite(0.97, 0.95 * fade), 3.2));
    }
    const double rr = (0.18 + 0.3 * e) * f.charH;
    silkRosette(p, end, 7, rr, {0.5 * rr, rr}, 0.9 * fade, 0.72 * fade);
    if (pr < 0.4 && 0.12 * f.charH > 0.5) {
        const double b = 0.5 * (1 - pr / 0.4);
        silkRosette(p, o, 6, 0.12 * f.charH, {0.12 * f.charH}, b, 0.8 * b);
    }
}

void drawCocoon(QPainter& p, const World& w, const SilkFrame& f, double now) {
    const double pr = SkinSilkEffects::actionProgress(w, QStringLiteral("phoenixAscension"), now);
    const QPointF c(f.x, f.y + 0.55 * f.sigma * f.charH);
    const double hw = 0.5 * f.charH, hh = 0.72 * f.sigma * f.charH;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setOpacity(std::clamp(pr < 0.85 ? pr : (1 - pr) / 0.15, 0.0, 1.0));
    QRadialGradient glow(c, 0.72 * f.charH);
    glow.setColorAt(0, silkRgb(1, 0.95, 0.7, 0.9));
    glow.setColorAt(1, silkRgb(1, 0.55, 0.2, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 0.72 * f.charH, 0.72 * f.charH);
    p.restore();
    const double k = std::max((pr - 0.55) / 0.45, 0.0);
    const QPen strandPen = silkPen(silkWhite(0.97, 0.9 * (1 - 0.85 * k)), 1.4);
    for (int i = -3; i <= 3; ++i) {
        const double u = i / 3.0, side = i < 0 ? -1 : 1, x = f.x + 0.2 * hw * u;
        QPainterPath strand(QPointF(x, c.y() + hh));
        strand.quadTo(QPointF(x + side * hw * (1 - u * u) * (1 - 0.6 * k), c.y()), QPointF(x, c.y() - hh));
        p.strokePath(strand, strandPen);
    }
    QPen band = strandPen;
    band.setWidthF(1);
    p.setPen(band);
    p.setBrush(Qt::NoBrush);
    for (const double fr : {0.2, 0.4, 0.6, 0.8}) {
        const double y = c.y() + hh * (2 * fr - 1), a = hw * std::sin(silkPi * fr) * (1 - 0.5 * k);
        p.drawEllipse(QRectF(f.x - a, y - 1.5, 2 * a, 3));
    }
}

void drawWebSling(QPainter& p, const SilkFrame& f, double now) {
    const QPointF o(f.x + 0.25 * f.dir * f.charH, f.y + 0.55 * f.sigma * f.charH);
    for (const double off : {0.0, 0.5}) {
        const double ph = 1.4 * now + off - std::floor(1.4 * now + off), fr = 1 - ph, a = 0.9 * fr;
        if (fr < 0 || a <= 0.05) continue;
        const double e = 1 - fr * fr;
        const QPointF tip(o.x() + f.dir * f.charH * (0.6 + 2 * e), o.y() + f.sigma * f.charH * (0.4 + 1.1 * e));
        const QPointF d = tip - o;
        const double len = std::max(std::hypot(d.x(), d.y()), 1.0);
        const QPointF n(-d.y() / len, d.x() / len);
        QPainterPath line(o);
        for (int i = 1; i <= 10; ++i) {
            const double g = i / 10.0;
            line.lineTo(o + d * g + n * ((1 - g) * 1.4 * std::sin(10 * now + 3 * silkPi * g)));
        }
        silkGlow(p, line, silkWhite(1, 0.5 * a), 2.6, 2);
        p.strokePath(line, silkPen(silkWhite(0.96, 0.95 * a), 2.6));
        const double rr = (0.1 + 0.06 * e) * f.charH;
        silkRosette(p, tip, 6, rr, {rr}, a, 0.8 * a);
    }
}

// The deved skin's effects are scaled by 1.6 × 0.8 of the body radius.
double devedCharH(const World& w) { return std::max(1.28 * w.petBodyRadius(), 8.0); }

std::shared_ptr<SpriteSkin> devedSkin() {
    auto skin = silkActiveSkin();
    if (!skin || skin->name != QLatin1String("zevevodo")) return nullptr;
    return skin;
}

bool devedHidesBehindDoor(const World& w, const SpriteSkin& skin) {
    return w.pet.state.is(PetState::Kind::hiding) && skin.proc(QStringLiteral("hiding")) == QStringLiteral("hide-door");
}

void smokePuff(QPainter& p, double px, double py, double s, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(px, py), s, s);
    p.drawEllipse(QPointF(px - 0.7 * s, py + 0.1 * s), 0.7 * s, 0.7 * s);
    p.drawEllipse(QPointF(px + 0.7 * s, py + 0.15 * s), 0.7 * s, 0.7 * s);
    p.drawEllipse(QPointF(px, py + 0.6 * s), 0.65 * s, 0.65 * s);
    p.drawEllipse(QPointF(px - 0.4 * s, py - 0.4 * s), 0.55 * s, 0.55 * s);
}

}  // namespace

namespace SkinSilkEffects {

Point webAnchorAbove(const World& w, double charH) {
    const double x = w.pet.x, top = w.pet.y + (w.pet.orientation == Orientation::ceiling ? -1 : 1) * charH;
    std::optional<Point> best;
    double bestRise = 0;
    for (const Rect& r : w.geometry.windowRects) {
        if (x < r.minX() - 30 || x > r.maxX() + 30) continue;
        for (const double edge : {r.minY(), r.maxY()}) {
            const double rise = edge - top;
            if (!(rise > 6 && rise < 6 * charH)) continue;
            if (best && !(rise < bestRise)) continue;
            best = Point(std::clamp(x, r.minX(), r.maxX()), edge);
            bestRise = rise;
        }
    }
    return best.value_or(Point(x, top + charH));
}

double actionProgress(const World& w, const QString& folder, double now) {
    const Pet& pet = w.pet;
    if (pet.signatureMove == folder && pet.signatureMoveDuration > 0)
        return std::clamp((now - pet.signatureMoveStart) / pet.signatureMoveDuration, 0.0, 1.0);
    if (pet.stateDuration > 0) return std::clamp(pet.stateTimer / pet.stateDuration, 0.0, 1.0);
    return std::min(pet.stateTimer / 1.2, 1.0);
}

void drawSpider(QPainter& p, const World& w, double charH, double now) {
    const auto active = silkActiveSkin();
    if (!active || active->locomotionStyle != QStringLiteral("spider")) return;
    SpriteSkin& skin = *active;
    const Pet& pet = w.pet;
    const SilkFrame f = silkFrame(pet, charH);
    const QString effect = skin.proc(silkFolder(pet)).value_or(QString());
    const auto anchor = [&] {
        const Point a = webAnchorAbove(w, charH);
        return QPointF(a.x, a.y);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (effect == QStringLiteral("web-beam")) {
        drawWebBeam(p, w, f, now);
    } else if (effect == QStringLiteral("web-cover")) {
        drawWebCover(p, w, f, now);
    } else if (effect == QStringLiteral("web-lower")) {
        const QPointF to = w.carriedHangsFromCursor()
                               ? QPointF(w.geometry.mouseLocation.x, w.geometry.mouseLocation.y)
                               : QPointF(f.x, f.y + 1.95 * f.sigma * charH);
        silkThread(p, {f.x, f.y + 1.02 * f.sigma * charH}, to, 2.2, 1, charH, now);
    } else if (effect == QStringLiteral("web-hang")) {
        silkThread(p, {f.x, f.top}, anchor(), 0.9, 1, charH, now);
    } else if (effect == QStringLiteral("aura-zen")) {
        silkThread(p, {f.x, f.top}, anchor(), 1.1, 0.95, charH, now);
        ProcOverlays::AuraZenStyle style;
        style.ringBlue = 0.9;
        style.ringBase = 0.55;
        style.ringStep = 0.18;
        style.ringRise = 1.15;
        style.ringHeight = 2.3;
        style.alphaBase = 0.16;
        style.alphaSwing = 0.18;
        style.moteOrbit = 0.62;
        style.moteTilt = 1.1;
        style.moteSize = 0.04;
        ProcOverlays::drawAuraZen(p, pet, charH, style, now);
    } else if (effect == QStringLiteral("cocoon-rebirth")) {
        drawCocoon(p, w, f, now);
    } else if (effect == QStringLiteral("halo")) {
        ProcOverlays::drawHalo(p, pet, charH, now);
    } else if (effect == QStringLiteral("web")) {
        if (!pet.state.is(PetState::Kind::swinging)) drawWebSling(p, f, now);
    } else if (pet.state.is(PetState::Kind::carried) && skin.hasFrames(QStringLiteral("carried"))) {
        const QPointF to = w.carriedHangsFromCursor()
                               ? QPointF(w.geometry.mouseLocation.x, w.geometry.mouseLocation.y)
                               : QPointF(f.x, f.y + 1.95 * f.sigma * charH);
        silkThread(p, {f.x, f.y + 1.02 * f.sigma * charH}, to, 2.2, 1, charH, now);
    } else if (pet.state.is(PetState::Kind::sleep) && skin.hasFrames(QStringLiteral("sleep"))) {
        silkThread(p, {f.x, f.top}, anchor(), 0.9, 1, charH, now);
    }
    p.restore();
}

bool devedSpriteSuppressed(const World& w) {
    const auto skin = devedSkin();
    return skin && devedHidesBehindDoor(w, *skin) && !w.pet.hidingFoundOpening && w.pet.hidingArriveT >= 0;
}

void drawSmokePoof(QPainter& p, double cx, double cy, double up, double charH, double progress) {
    const double pr = std::clamp(progress, 0.0, 1.0), a = 0.85 * (1 - pr);
    if (a <= 0.02) return;
    for (int k = 0; k < 7; ++k) {
        const int m = (53 * k) % 7, n = (37 * k) % 10;
        const double s = (0.1 + 0.1 * pr) * charH * (0.7 + 0.5 * m / 7.0);
        if (s <= 0.4) continue;
        const double th = 2 * silkPi * k / 7, d = (0.18 + 0.55 * pr) * charH * (0.5 + 0.05 * n);
        smokePuff(p, cx + d * std::cos(th), cy + up * 0.35 * charH * pr + 0.55 * d * std::sin(th), s,
                  silkWhite(0.55 + 0.15 * (k % 3), a));
    }
    if (pr < 0.6) {
        const double s = 0.22 * charH * (1 - pr);
        if (s > 0.4) smokePuff(p, cx, cy + up * 0.2 * charH * pr, s, silkWhite(0.7, a));
    }
}

void drawDevedHideDoor(QPainter& p, const World& w, double now) {
    const auto skin = devedSkin();
    if (!skin || !devedHidesBehindDoor(w, *skin)) return;
    const Pet& pet = w.pet;
    const double charH = devedCharH(w), doorW = 0.62 * charH, doorH = 1.05 * charH;
    const double dx = pet.hidingDoorX, dy = pet.hidingDoorY, left = dx - doorW / 2;
    const double fadeIn = std::min(pet.stateTimer / 0.2, 1.0);
    const double sigma = pet.orientation == Orientation::ceiling ? -1 : 1;
    double open = 1, alpha = fadeIn;
    if (pet.hidingFoundOpening) {
        open = std::min(pet.hidingFoundT / 0.4, 1.0);
    } else if (pet.hidingArriveT >= 1.7) {
        const double u = 2 * (pet.hidingArriveT - 1.7);
        open = u < 1 ? 1 - u : 0;
        alpha = std::min(fadeIn, u < 1 ? 1 - 0.65 * u : 0.35);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(silkRgb(0.28, 0.16, 0.34, alpha));
    p.drawRect(QRectF(left - 2, dy, doorW + 4, doorH + 2));
    p.setBrush(silkWhite(0.05, alpha));
    p.drawRect(QRectF(left, dy + 1, doorW, doorH));
    p.save();
    p.translate(left, dy);
    p.rotate(-0.42 * 180 * open);
    p.setPen(QPen(silkRgb(0.2, 0.12, 0.26, alpha), 1.4));
    p.setBrush(silkRgb(0.46, 0.3, 0.55, alpha));
    p.drawRect(QRectF(0, 0, doorW, doorH));
    p.setPen(QPen(silkRgb(0.3, 0.18, 0.38, alpha), 1));
    p.drawLine(QPointF(0.33 * doorW, 2), QPointF(0.33 * doorW, doorH - 2));
    p.drawLine(QPointF(0.66 * doorW, 2), QPointF(0.66 * doorW, doorH - 2));
    p.setPen(Qt::NoPen);
    p.setBrush(silkRgb(0.85, 0.78, 0.3, alpha));
    p.drawEllipse(QRectF(doorW - 6, 0.45 * doorH, 3.4, 3.4));
    p.restore();
    if (pet.hidingFoundOpening) {
        drawSmokePoof(p, dx, dy + 0.3 * doorH, sigma, charH, 0.7 * std::min(2 * pet.hidingFoundT, 1.0));
    } else {
        if (pet.hidingArriveT >= 0 && pet.hidingArriveT < 1.35)
            drawSmokePoof(p, dx, dy + 0.3 * doorH, sigma, charH, pet.hidingArriveT / 1.35);
        if (pet.hidingArriveT >= 1) {
            for (int i = 0; i < 5; ++i) {
                const double fr = i / 5.0, s = 0.05 * charH * (1 + fr);
                if (s <= 0.4) continue;
                smokePuff(p, dx + (fr + 0.4) * 0.07 * charH * std::sin(1.4 * now - 2.2 * fr),
                          dy + 4 + sigma * charH * (0.12 + 0.55 * fr), s, silkWhite(0.62, 0.35 * (1 - fr)));
            }
        }
    }
    p.restore();
}

void drawDevedEffects(QPainter& p, const World& w, double now) {
    const auto skin = devedSkin();
    if (!skin) return;
    const Pet& pet = w.pet;
    const auto proc = skin->proc(silkFolder(pet));
    if (!proc) return;
    const double charH = devedCharH(w);
    if (*proc == QStringLiteral("alert")) ProcOverlays::drawAlert(p, pet, charH, now);
    else if (*proc == QStringLiteral("aura-zen")) ProcOverlays::drawAuraZen(p, pet, charH, {}, now);
    else if (*proc == QStringLiteral("fire-aura")) ProcOverlays::drawFireAura(p, pet, charH, now);
    else if (*proc == QStringLiteral("halo")) ProcOverlays::drawHalo(p, pet, charH, now);
}

void drawDevedLadder(QPainter& p, const World& w) {
    const Pet& pet = w.pet;
    if (!pet.state.is(PetState::Kind::swinging)) return;
    const double charH = devedCharH(w);
    const double ax = pet.swingAnchor.x, ay = pet.swingAnchor.y, L = std::max(pet.swingLength, 1.0);
    const double hw = std::max(0.27 * charH, 5.0), bottom = ay - L - 0.08 * charH, top = ay;
    p.setRenderHint(QPainter::Antialiasing);
    QPen rail(silkRgb(0.6, 0.42, 0.22, 1), std::max(0.06 * charH, 2.0), Qt::SolidLine, Qt::RoundCap);
    p.setPen(rail);
    p.drawLine(QPointF(ax - hw, bottom), QPointF(ax - hw, top));
    p.drawLine(QPointF(ax + hw, bottom), QPointF(ax + hw, top));
    const double span = std::max(top - bottom, 1.0);
    const int n = std::max(int(std::floor(span / std::max(0.34 * charH, 1.0))), 3);
    QPen rung(silkRgb(0.4, 0.26, 0.12, 1), std::max(0.045 * charH, 1.5), Qt::SolidLine, Qt::RoundCap);
    p.setPen(rung);
    for (int k = 0; k <= n; ++k) {
        const double y = bottom + span * k / n;
        p.drawLine(QPointF(ax - hw, y), QPointF(ax + hw, y));
    }
}

}  // namespace SkinSilkEffects
