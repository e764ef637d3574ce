// Realm 9: an overworked scholar, trembling, with eye bags and papers circling it, and its books.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

using namespace RealmPaint;

namespace {

constexpr double kAcademicPi = std::numbers::pi;

double academicHash(double v) {
    const double s = std::sin(12.9898 * v + 78.233) * 43758.5453;
    return s - std::floor(s);
}

QColor academicInk() { return rgba(0.2, 0.15, 0.15, 1); }
QColor academicBand() { return rgba(0.95, 0.95, 0.95, 0.85); }
QColor academicBookColour(int i) {
    static const QColor books[5] = {rgba(0.65, 0.15, 0.15, 1), rgba(0.15, 0.3, 0.55, 1), rgba(0.8, 0.65, 0.2, 1),
                                    rgba(0.15, 0.4, 0.2, 1), rgba(0.4, 0.15, 0.35, 1)};
    return books[((i % 5) + 5) % 5];
}

void academicStrokeRect(QPainter& p, const QRectF& r, const QColor& c, double width) {
    QPainterPath path;
    path.addRect(r);
    strokePath(p, path, c, width);
}

void academicGlyph(QPainter& p, const QString& text, double size, const QColor& c, double cx, double cy, double alpha) {
    const auto& g = GlyphCache::bold(text, size, c);
    p.save();
    p.setOpacity(p.opacity() * std::clamp(alpha, 0.0, 1.0));
    GlyphCache::drawCentered(p, g, cx, cy);
    p.restore();
}

void academicPapers(QPainter& p, const Frame& f, double cy, bool running) {
    const int N = running ? 8 : 3;
    const double omega = running ? 5 : 2, rho = running ? 2.5 : 1.5, r = f.r;
    for (int i = 0; i < N; ++i) {
        const double a = omega * f.t + 2 * i;
        p.save();
        p.translate(f.x + rho * r * std::sin(a), cy + 1.2 * r * f.flip * std::cos(1.3 * a));
        rotateRad(p, 0.5 * a);
        const QRectF sheet(-0.2 * r, -0.25 * r, 0.4 * r, 0.5 * r);
        fillRect(p, sheet, rgba(1, 1, 1, 0.8));
        academicStrokeRect(p, sheet, NS::lightGray(), 1);
        strokeLine(p, {-0.1 * r, 0.1 * r}, {0.1 * r, 0.1 * r}, NS::lightGray(), 1);
        strokeLine(p, {-0.1 * r, 0}, {0.1 * r, 0}, NS::lightGray(), 1);
        strokeLine(p, {-0.1 * r, -0.1 * r}, {0, -0.1 * r}, NS::lightGray(), 1);
        p.restore();
    }
}

void academicClimbing(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, y = f.y, u = f.flip, face = f.face, w = f.walkPhase;
    const double s = (std::sin(w) + 1) / 2, X0 = x + face * (0.95 * r + 2), m = std::fmod(8 * w, 0.45 * r);
    for (int i = -1; i <= 4; ++i) {
        const double B = y - 0.135 * r + 0.45 * r * i - m;
        const QRectF book(std::min(X0, X0 + 0.7 * r * face), B, 0.7 * r, 0.45 * r);
        fillRect(p, book, academicBookColour(i));
        const double bl = std::min(X0 + 4 * face, X0 + face * (0.7 * r - 4)), bw = std::abs(0.7 * r - 8);
        fillRect(p, QRectF(bl, B + 0.135 * r, bw, 1.5), academicBand());
        fillRect(p, QRectF(bl, B + 0.2475 * r, bw, 1), academicBand());
        fillRect(p, QRectF(bl, B + 0.3375 * r, bw, 1), academicBand());
        academicStrokeRect(p, book, gray(0.1, 1), 1.2);
    }
    const double h1 = cy + u * r * (0.45 + 0.35 * s), h2 = cy + u * r * (0.05 + 0.35 * (1 - s));
    strokeLine(p, {x + 0.15 * r * face, cy + 0.15 * r * u}, {x + 0.95 * r * face, h1}, academicInk(), 2.5, Qt::RoundCap);
    strokeLine(p, {x + 0.15 * r * face, cy - 0.15 * r * u}, {x + 0.95 * r * face, h2}, academicInk(), 2.5, Qt::RoundCap);
    const double near = x + face * (0.95 * r + 3);
    const QRectF note(std::min(near, near + 10 * face), h1 - 4, 10, 8);
    fillRect(p, note, rgba(1, 0.95, 0.55, 1));
    academicStrokeRect(p, note, rgba(0.6, 0.55, 0.2, 1), 0.8);
    for (int i = 0; i < 3; ++i) {
        const double q = std::fmod(1.2 * w + 0.7 * i, 2.0) / 2, a = 0.7 * (1 - q);
        p.save();
        p.translate(x + face * (0.5 * r + 1.2 * r * q) + 0.1 * r * std::sin(w + i), y + 2.5 * r - 1.5 * r * q);
        rotateRad(p, w + 2 * i);
        const QRectF sheet(-0.1 * r, -0.13 * r, 0.2 * r, 0.26 * r);
        fillRect(p, sheet, rgba(1, 1, 1, a));
        academicStrokeRect(p, sheet, rgba(0.4, 0.4, 0.4, a), 0.8);
        p.restore();
    }
}

void academicRunningArms(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face, a6 = std::sin(6 * f.phi);
    strokeLine(p, {x + 0.3 * r * face, cy + 0.1 * r * u}, {x + 0.7 * r * face, cy + u * r * (1.1 + 0.1 * a6)}, academicInk(), 2.5);
    const QPointF hand(x - 0.55 * r * face, cy + 0.05 * r * u);
    strokeLine(p, {x - 0.25 * r * face, cy + 0.1 * r * u}, hand, academicInk(), 2.5);
    p.save();
    p.translate(hand);
    rotateRad(p, -face * (0.25 + 0.08 * a6));
    const QRectF sheet(-0.3 * r, -0.05 * r, 0.6 * r, 0.42 * r);
    fillRect(p, sheet, gray(0.92, 1));
    academicStrokeRect(p, sheet, academicInk(), 1.2);
    for (const double v : {0.05 * r, 0.15 * r, 0.25 * r}) strokeLine(p, {-0.25 * r, v}, {0.2 * r, v}, academicInk(), 1.2);
    p.restore();
}

void academicBook(QPainter& p, double L, double B, double W, double H, const QColor& c) {
    fillRect(p, QRectF(L, B, W, H), c);
    fillRect(p, QRectF(L + 1, B + H - 1.5, W - 2, 1.5), rgba(0.95, 0.95, 0.95, 0.9));
    fillRect(p, QRectF(L + 3, B + 0.3 * H, W - 6, 1.5), academicBand());
    fillRect(p, QRectF(L + 3, B + 0.55 * H, W - 6, 0.8), academicBand());
    fillRect(p, QRectF(L + 3, B + 0.7 * H, W - 6, 0.8), academicBand());
    academicStrokeRect(p, QRectF(L, B, W, H), gray(0.1, 1), 1);
}

void academicWeights(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, l = (std::sin(f.phi) + 1) / 2;
    const double hy = cy + u * r * (0.85 + 0.75 * l + 0.08 * (1 - l));
    strokeLine(p, {x - 0.35 * r, cy + 0.15 * r * u}, {x - 0.95 * r, hy}, academicInk(), 2.8);
    strokeLine(p, {x + 0.35 * r, cy + 0.15 * r * u}, {x + 0.95 * r, hy}, academicInk(), 2.8);
    const struct {
        double hx;
        double heights[3], bottoms[3];
        QColor colours[3];
    } stacks[2] = {{x - 0.95 * r, {0.22, 0.18, 0.16}, {0, 0.22, 0.4}, {rgba(0.65, 0.15, 0.15, 1), rgba(0.15, 0.2, 0.5, 1), rgba(0.75, 0.55, 0.1, 1)}},
                   {x + 0.95 * r, {0.22, 0.2, 0.14}, {0, 0.22, 0.42}, {rgba(0.15, 0.4, 0.2, 1), rgba(0.4, 0.15, 0.35, 1), rgba(0.85, 0.78, 0.62, 1)}}};
    for (const auto& st : stacks)
        for (int i = 0; i < 3; ++i)
            academicBook(p, st.hx - 0.45 * r, hy - 0.1 * r + st.bottoms[i] * r, 0.9 * r, st.heights[i] * r, st.colours[i]);
}

void academicYoga(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, y = f.y, u = f.flip, phi = f.phi;
    fillRect(p, QRectF(x - 0.7 * r, y, 1.4 * r, 0.12 * r), rgba(0.4, 0.15, 0.35, 1));
    fillRect(p, QRectF(x - 0.7 * r + 2, y + 0.12 * r - 1.5, 1.4 * r - 4, 1.5), academicBand());
    academicStrokeRect(p, QRectF(x - 0.7 * r, y, 1.4 * r, 0.12 * r), gray(0.1, 1), 1);
    fillRect(p, QRectF(x - 0.65 * r, y - 0.12 * r - 1, 1.3 * r, 0.12 * r), rgba(0.65, 0.15, 0.15, 1));
    fillRect(p, QRectF(x - 0.65 * r + 2, y - 2.5, 1.3 * r - 4, 1.5), academicBand());
    academicStrokeRect(p, QRectF(x - 0.65 * r, y - 0.12 * r - 1, 1.3 * r, 0.12 * r), gray(0.1, 1), 1);
    for (const double s : {-1.0, 1.0})
        strokeLine(p, {x + s * 0.25 * r, cy + 0.05 * r * u}, {x + s * 0.55 * r, cy - 0.2 * r * u}, academicInk(), 2.5);
    static const QString glyphs[4] = {QStringLiteral("∑"), QStringLiteral("∫"), QStringLiteral("π"), QStringLiteral("λ")};
    for (int i = 0; i < 4; ++i) {
        const double a = 0.35 * phi + i * kAcademicPi / 2, g = 0.55 + 0.35 * std::abs(std::sin(1.2 * phi + 0.7 * i));
        academicGlyph(p, glyphs[i], std::floor(0.45 * r), rgba(0.55, 0.2, 0.2, 1), x + 0.62 * r * std::cos(a),
                      cy + 1.7 * r * u + 0.279 * r * std::sin(a), 0.55 + 0.3 * g);
    }
    strokeEllipse(p, QRectF(x - 0.62 * r, cy + 1.7 * r * u - 0.279 * r, 1.24 * r, 0.558 * r), rgba(0.55, 0.2, 0.2, 0.18), 0.8);
    const QColor orbiting[3] = {rgba(0.55, 0.15, 0.15, 0.9), rgba(0.15, 0.3, 0.55, 0.9), rgba(0.8, 0.65, 0.2, 0.9)};
    for (int j = 0; j < 3; ++j) {
        const double a = 0.6 * phi + j * 2 * kAcademicPi / 3;
        p.save();
        p.translate(x + 1.55 * r * std::cos(a), cy + 0.6975 * r * std::sin(a));
        rotateRad(p, a + kAcademicPi / 2);
        fillRect(p, QRectF(-0.2 * r, -0.09 * r, 0.4 * r, 0.18 * r), orbiting[j]);
        fillRect(p, QRectF(-0.2 * r + 1, -0.036 * r, 0.4 * r - 2, 1), academicBand());
        fillRect(p, QRectF(-0.2 * r + 1, 0.036 * r, 0.4 * r - 2, 0.7), academicBand());
        academicStrokeRect(p, QRectF(-0.2 * r, -0.09 * r, 0.4 * r, 0.18 * r), gray(0.1, 1), 0.7);
        p.restore();
    }
}

void academicCoffeeMug(QPainter& p, const Frame& f, double cy) {
    const double r = f.r, x = f.x, u = f.flip, face = f.face, t = f.t, s = std::abs(std::sin(1.8 * t));
    const double W = 0.7 * r, H = 0.75 * r;
    const QPointF hand(x + face * (0.5 * r + 0.05 * r * (1 - s)), cy - r * u * (0.1 - 0.05 * s));
    strokeLine(p, {x + 0.2 * r * face, cy + 0.05 * r * u}, hand, academicInk(), 2.5, Qt::RoundCap);
    p.save();
    p.translate(hand.x() + 0.1 * W * face, hand.y() + 0.05 * H * u);
    rotateRad(p, 0.3 * face * s);
    fillEllipse(p, QRectF(-0.55 * W, -0.5 * H - 4, 1.1 * W, 6), gray(0.3, 1));
    const QRectF cup(-0.5 * W, -0.5 * H, W, H);
    fillRect(p, cup, NS::white());
    fillRect(p, QRectF(-0.5 * W + 3, -0.15 * H - 3, W - 6, 0.65 * H), rgba(0.32, 0.18, 0.08, 1));
    fillEllipse(p, QRectF(-0.5 * W + 3, 0.5 * H - 6, W - 6, 4), rgba(0.55, 0.35, 0.18, 0.85));
    fillRect(p, QRectF(-0.5 * W, 0.5 * H - 3, W, 3), gray(0.2, 1));
    academicStrokeRect(p, cup, academicInk(), 2);
    QPainterPath handle(QPointF(-0.5 * W * face, -0.25 * H));
    handle.cubicTo(QPointF(-1.05 * W * face, -0.2 * H), QPointF(-1.05 * W * face, 0.2 * H), QPointF(-0.5 * W * face, 0.25 * H));
    strokePath(p, handle, academicInk(), 2.5, Qt::RoundCap);
    const double bx = face > 0 ? 0.1 * W : -0.3 * W;
    fillEllipse(p, QRectF(bx, -0.05 * H, 0.2 * W, 0.2 * H), rgba(0.2, 0.12, 0.05, 1));
    QPainterPath crease(QPointF(bx + 0.1 * W, -0.05 * H));
    crease.quadTo(QPointF(bx + 0.08 * W, 0), QPointF(bx + 0.1 * W, 0.05 * H));
    strokePath(p, crease, rgba(0.55, 0.35, 0.15, 1), 1, Qt::RoundCap);
    QPainterPath steam;
    const double y0 = 0.5 * H + 2;
    for (const auto& [x0, c] : {std::pair{-0.22 * W, -1.0}, std::pair{0.0, 0.0}, std::pair{0.22 * W, 1.0}}) {
        steam.moveTo(x0, y0);
        steam.quadTo(QPointF(x0 + 4 * std::sin(4 * t + c), y0 + 4), QPointF(x0 - 3 * std::sin(3 * t + c), y0 + 8));
        steam.quadTo(QPointF(x0 + 5 * std::sin(2 * t + c + 1), y0 + 13), QPointF(x0 + 4 * std::sin(3.5 * t + c), y0 + 18));
    }
    strokePath(p, steam, rgba(0.65, 0.65, 0.65, 0.55 + 0.35 * (1 - s)), 1.6, Qt::RoundCap);
    p.restore();
}

void academicRelaxing(QPainter& p, const Frame& f) {
    const double r = f.r, x = f.x, y = f.y, t = f.t, face = f.face;
    const double bx = x - 0.15 * r * face, by = y + 0.575 * r, W = 2.3 * r, H = 1.15 * r;
    const double hx = bx + 0.3 * W * face, ey = by + 0.1 * H;
    const QRectF body(bx - 0.5 * W, y, W, H);
    fillEllipse(p, body.translated(0, -2).adjusted(-1.5, -1.5, 1.5, 1.5), rgba(0, 0, 0, 0.12));
    fillEllipse(p, body.translated(0, -2), rgba(0, 0, 0, 0.18));
    fillEllipse(p, body, rgba(0.9, 0.85, 0.8, 1));
    fillEllipse(p, QRectF(bx - 0.35 * W, by + 0.18 * H, 0.6 * W, 0.3 * H), rgba(0.95, 0.92, 0.87, 1));
    strokeEllipse(p, body, academicInk(), 1.4);
    fillEllipse(p, QRectF(bx - 0.3 * W, by + 0.05 * H, 0.18 * W, 0.18 * H), rgba(0.2, 0.2, 0.2, 0.25));
    for (const double ex : {hx - 4, hx + 4}) {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(ex - 3, ey - 3, 6, 6), 180);
        arc.arcTo(QRectF(ex - 3, ey - 3, 6, 6), 180, 180);  // y is up: the upper half in the world
        strokePath(p, arc, academicInk(), 1.6);
    }
    p.save();
    p.translate(hx, ey + 0.5);
    rotateRad(p, -0.18);
    strokeEllipse(p, QRectF(-8, -3, 6, 6), academicInk(), 1.3);
    strokeEllipse(p, QRectF(2, -3, 6, 6), academicInk(), 1.3);
    strokeLine(p, {-2, 0}, {2, 0}, academicInk(), 1.3);
    p.restore();
    p.save();
    p.translate(bx - 0.1 * W * face, by + 0.45 * H);
    rotateRad(p, 0.18 * face);
    const QRectF pages(-0.7 * r, -0.275 * r, 1.4 * r, 0.55 * r);
    fillRect(p, pages, rgba(0.98, 0.96, 0.9, 1));
    academicStrokeRect(p, pages, academicInk(), 1.2);
    strokeLine(p, {0, -0.275 * r}, {0, 0.275 * r}, academicInk(), 1.2);
    for (const double v : {-0.1375 * r, -0.0275 * r, 0.0825 * r}) {
        strokeLine(p, {-0.588 * r, v}, {-0.14 * r, v}, rgba(0.4, 0.4, 0.4, 0.7), 0.8);
        strokeLine(p, {0.14 * r, v}, {0.588 * r, v}, rgba(0.4, 0.4, 0.4, 0.7), 0.8);
    }
    p.restore();
    const double mx = bx - 0.6 * W * face;
    const QRectF mug(mx - 0.275 * r, y + 4, 0.55 * r, 0.55 * r);
    fillRect(p, mug, NS::white());
    academicStrokeRect(p, mug, academicInk(), 1.4);
    fillRect(p, QRectF(mx - 0.275 * r + 2, y + 4 + 0.3575 * r, 0.55 * r - 4, 0.11 * r), rgba(0.3, 0.18, 0.1, 1));
    const double handleX = face > 0 ? mx + 0.275 * r : mx - 0.275 * r - 0.2 * r;
    academicStrokeRect(p, QRectF(handleX, y + 4 + 0.1375 * r, 0.2 * r, 0.2475 * r), academicInk(), 1.4);
    QPainterPath steam;
    const double y0 = y + 0.55 * r + 8;
    for (int c = 0; c < 3; ++c) {
        const double x0 = mx + 0.1375 * r * (c - 1);
        steam.moveTo(x0, y0);
        steam.quadTo(QPointF(x0 + 4 * std::sin(3 * t + c), y0 + 3), QPointF(x0 + 3 * std::sin(2 * t + c), y0 + 6));
        steam.quadTo(QPointF(x0 + 5 * std::sin(1.5 * t + c), y0 + 10), QPointF(x0 + 3 * std::sin(2.5 * t + c + 1), y0 + 14));
    }
    strokePath(p, steam, rgba(0.7, 0.7, 0.7, 0.8), 1.5);
    if (t > 1.5) {
        static const QString glyphs[6] = {QStringLiteral("∑"), QStringLiteral("∫"), QStringLiteral("λ"),
                                          QStringLiteral("π"), QStringLiteral("∂"), QStringLiteral("ω")};
        const double q = std::fmod(t, 2.5) / 2.5;
        const auto& g = GlyphCache::bold(glyphs[int(std::floor(t / 2.5)) % 6], std::floor(14 + 4 * q), rgba(0.2, 0.15, 0.15, 1));
        p.save();
        p.setOpacity(p.opacity() * 0.85 * std::max(0.0, 1 - q));
        GlyphCache::drawCentered(p, g, hx + face * (0.5 * r + 9 * q) + g.size.width() / 2, by + 0.45 * H + 18 * q + g.size.height() / 2);
        p.restore();
    }
}

}  // namespace

namespace RealmBodies {

void drawAcademic(QPainter& p, const Pet& pet, double radius) {
    using K = PetState::Kind;
    drawRealmBody(p, pet, radius, academicRelaxing, [&](const Frame& f) {
        const auto kind = pet.state.kind();
        const bool idle = pet.state.isIdle();
        const auto pose = poseFor(pet, f, {.stretch = 1.15, .sit = 0.7, .sleep = 0.88, .collapsed = 0.4, .yoga = {1, 0.04},
                                           .exercise = {1, 0.05}, .running = {1, 0.08, 2}});
        const bool resting = kind == K::sleep || kind == K::collapsed;
        const double sx = kind == K::collapsed ? 1.45 : 1, sy = kind == K::collapsed ? 0.55 : 1;
        const double r = f.r, x = f.x, y = f.y, u = f.flip, t = f.t, w = f.walkPhase, cy = f.centerY(pose.k);
        bool legs = !(resting || kind == K::exercise || kind == K::yoga || kind == K::drinking ||
                      (idle && pet.state.idleAction() == IdleAction::sit));
        double swing = 0;
        if (kind == K::walk) swing = 0.45 * r * std::sin(w);
        else if (kind == K::climb) swing = 0.3 * r * std::sin(w);
        else if (kind == K::running) swing = 0.65 * r * std::sin(2 * f.phi);
        const double T30 = std::floor(30 * t), T10 = std::floor(10 * t);

        academicPapers(p, f, cy, kind == K::running);
        if (legs) {
            const double j = (academicHash(T30) - 0.5) * 0.8;
            strokeLine(p, {x - 0.4 * r + j, cy - 0.55 * r * u}, {x - 0.4 * r + swing + j, y}, academicInk(), 2.5);
            strokeLine(p, {x + 0.4 * r + j, cy - 0.55 * r * u}, {x + 0.4 * r - swing + j, y}, academicInk(), 2.5);
        }
        if (idle && pet.state.idleAction() == IdleAction::stretch) {
            strokeLine(p, {x - 0.3 * r, cy}, {x - 0.85 * r, cy + 1.1 * r * u}, academicInk(), 2.5);
            strokeLine(p, {x + 0.3 * r, cy}, {x + 0.85 * r, cy + 1.1 * r * u}, academicInk(), 2.5);
        } else if (kind == K::climb) {
            academicClimbing(p, f, cy);
        } else if (kind == K::running) {
            academicRunningArms(p, f, cy);
        } else if (kind == K::exercise) {
            academicWeights(p, f, cy);
        } else if (kind == K::yoga) {
            academicYoga(p, f, cy);
        }

        p.save();
        if (resting) p.translate(x, cy);
        else p.translate(x + (academicHash(T30 + 11.3) - 0.5) * 0.8, cy + (academicHash(T30 + 27.7) - 0.5) * 0.8);
        p.scale(sx, sy);
        fillEllipse(p, dotRect(0, 0, 2 * r, 2 * r), rgba(0.9, 0.85, 0.8, 1));
        const QColor spot = rgba(0.2, 0.2, 0.2, 0.4);
        fillEllipse(p, QRectF(-0.6 * r, -0.4 * r, 0.4 * r, 0.3 * r), spot);
        fillEllipse(p, QRectF(0.3 * r, 0.5 * r, 0.3 * r, 0.2 * r), spot);
        fillEllipse(p, QRectF(0.5 * r, -0.2 * r, 0.2 * r, 0.25 * r), spot);
        strokeEllipse(p, dotRect(0, 0, 2 * r, 2 * r), academicInk(), 1.8);
        p.restore();

        const double ey = cy + 0.22 * r * u * sy;
        const double eyes[2] = {x - 0.35 * r * sx, x + 0.35 * r * sx};
        for (const double ex : eyes) fillEllipse(p, QRectF(ex - 0.25 * r, ey - 0.15 * r, 0.5 * r, 0.25 * r), rgba(0.4, 0.3, 0.5, 0.6));
        for (int i = 0; i < 2; ++i) {
            const double ex = eyes[i];
            if (pose.closed) fillRect(p, QRectF(ex - 0.15 * r * sx, ey, 0.3 * r * sx, 2), NS::black());
            else if (i == 1 && !resting && academicHash(T10 + 5.1) < 0.06)
                fillEllipse(p, QRectF(ex - 0.125 * r * sx, ey - 0.175 * r * sy, 0.25 * r * sx, 0.175 * r * sy), NS::black());
            else fillEllipse(p, QRectF(ex - 0.125 * r * sx, ey, 0.25 * r * sx, 0.35 * r * sy), NS::black());
        }
        const double my = cy - 0.15 * r * u * sy;
        if (kind == K::drinking) {
            const QRectF o(x - 0.2 * r * sx, my - 0.15 * r * sy, 0.4 * r * sx, 0.3 * r * sy);
            fillEllipse(p, o, rgba(0.6, 0.2, 0.2, 1));
            strokeEllipse(p, o, academicInk(), 1.5);
            academicCoffeeMug(p, f, cy);
        } else {
            QPainterPath zigzag(QPointF(x - 0.3 * r * sx, my));
            zigzag.lineTo(x - 0.15 * r * sx, my - 2);
            zigzag.lineTo(x, my + 2);
            zigzag.lineTo(x + 0.15 * r * sx, my - 2);
            zigzag.lineTo(x + 0.3 * r * sx, my);
            strokePath(p, zigzag, academicInk(), 1.5);
        }
    });
}

}  // namespace RealmBodies
