#include "UI/Bodies/HybridMarkers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/PetView/SoftShadow.h"

namespace {

constexpr double kMarkerPi = std::numbers::pi;

QColor markerRgb(double r, double g, double b, double a) {
    return QColor::fromRgbF(r, g, b, std::clamp(a, 0.0, 1.0));
}
QColor markerWhite(double w, double a) { return markerRgb(w, w, w, a); }

QPolygonF starPolygon(double cx, double cy, int points, double outer, double inner, double firstDeg, double stepDeg) {
    QPolygonF poly;
    for (int n = 0; n < points; ++n) {
        const double a = (firstDeg + stepDeg * n) * kMarkerPi / 180;
        const double rr = n % 2 == 0 ? outer : inner;
        poly << QPointF(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return poly;
}

void markerFill(QPainter& p, const QPainterPath& path, const QColor& c) { p.fillPath(path, c); }
void markerStroke(QPainter& p, const QPainterPath& path, const QColor& c, double w) { p.strokePath(path, QPen(c, w)); }

}  // namespace

namespace HybridMarkers {

std::vector<std::pair<int, double>> dnaMarkers(const std::vector<double>& dna, std::optional<int> excludingPrimary) {
    std::vector<std::pair<int, double>> kept;
    for (int i = 0; i < int(dna.size()); ++i) {
        if (excludingPrimary && *excludingPrimary == i) continue;
        if (dna[i] > 0.25) kept.emplace_back(i, dna[i]);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (kept.size() > 4) kept.resize(4);
    return kept;
}

double firstEraFade(int currentEra, double virtualAgeDays, double eraDay2Threshold) {
    if (currentEra > 1 || eraDay2Threshold <= 0) return 1;
    const double t = std::min(virtualAgeDays / eraDay2Threshold, 1.0);
    const double u = std::clamp(2 * (t - 0.5), 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

void draw(QPainter& p, const Pet& pet, const std::vector<double>& dna, std::optional<int> excludingPrimary,
          double radius, double fade, double tau) {
    if (fade <= 0.02) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [idx, value] : dnaMarkers(dna, excludingPrimary))
        drawMarker(p, pet, idx, fade * std::min(2 * value, 1.0), radius, tau);
    p.restore();
}

void drawMarker(QPainter& p, const Pet& pet, int realm, double st, double R, double tau) {
    const double x = pet.x, y = pet.y, s = pet.orientation == Orientation::ceiling ? -1 : 1;
    p.save();
    switch (realm) {
    case 0: {
        p.translate(x - 0.85 * R, y + 1.35 * s * R);
        p.rotate(-0.6 * s * 180 / kMarkerPi);
        const double lw = 0.18 * R * st, l = 0.5 * R * st * s;
        QPainterPath leaf(QPointF(0, 0));
        leaf.quadTo(QPointF(lw, l / 2), QPointF(0, l));
        leaf.quadTo(QPointF(-lw, l / 2), QPointF(0, 0));
        markerFill(p, leaf, markerRgb(0.3, 0.7, 0.3, 0.95 * st));
        p.setPen(QPen(markerRgb(0.15, 0.4, 0.18, st), 0.7));
        p.drawLine(QPointF(0, 0), QPointF(0, l));
        break;
    }
    case 1: {
        const double w = 0.4 * R * st, h = 0.16 * R * st;
        const QRectF K(x + 0.42 * R - w / 2, y + 1.3 * s * R - h / 2, w, h);
        p.fillRect(K, markerWhite(0.08, 0.9 * st));
        const double ph = 2 * tau - std::floor(2 * tau);
        p.fillRect(QRectF(K.left() + ph * (K.width() - 2), K.top(), 2, K.height()), markerRgb(0, 1, 1, st));
        p.setPen(QPen(markerRgb(0, 1, 1, 0.85 * st), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(K);
        break;
    }
    case 2: {
        p.translate(x + 0.88 * R, y + 1.15 * s * R);
        const double a = 0.16 * R * st, k = R * st;
        QPainterPath drop(QPointF(0, 0.3 * s * k));
        drop.cubicTo(QPointF(-0.1 * k, 0.18 * s * k), QPointF(-a, 0.06 * s * k), QPointF(-a, -0.04 * s * k));
        // The round bottom: half a circle below the centre on a floor, above it on a ceiling. Arc
        // angles turn the other way in the y-up world: a positive sweep from 180° passes above.
        drop.arcTo(QRectF(-a, -a, 2 * a, 2 * a), 180, s > 0 ? -180 : 180);
        drop.cubicTo(QPointF(a, 0.06 * s * k), QPointF(0.1 * k, 0.18 * s * k), QPointF(0, 0.3 * s * k));
        drop.closeSubpath();
        markerFill(p, drop, markerRgb(0.3, 0.65, 1, 0.9 * st));
        markerStroke(p, drop, markerRgb(0.15, 0.4, 0.65, st), 0.6);
        QPainterPath glint;
        glint.addEllipse(QRectF(-0.08 * R, -0.02 * s * R, 2, 3));
        markerFill(p, glint, markerWhite(1, 0.7 * st));
        break;
    }
    case 3: {
        p.translate(x + 0.78 * R, y + 1.45 * s * R);
        p.rotate(-0.3 * s * 180 / kMarkerPi);
        const double h = 0.4 * R * st, w = 0.2 * R * st;
        QPainterPath gem(QPointF(0, s * h));
        gem.lineTo(w, 0);
        gem.lineTo(0, -s * h);
        gem.lineTo(-w, 0);
        gem.closeSubpath();
        markerFill(p, gem, markerRgb(0.85, 0.95, 1, 0.9 * st));
        markerStroke(p, gem, markerWhite(1, st), 0.9);
        p.setPen(QPen(markerWhite(1, 0.6 * st), 0.5));
        p.drawLine(QPointF(-w, 0), QPointF(w, 0));
        break;
    }
    case 4: {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            const double a = 0.8 * tau + 2 * kMarkerPi * i / 3;
            const double cx = x + 0.55 * R * std::cos(a), cy = y + 2.25 * s * R + 0.2 * s * R * std::sin(a);
            p.setBrush(markerRgb(0.85, 0.65, 1, (0.6 + 0.4 * std::sin(3 * tau + i)) * st));
            p.drawPolygon(starPolygon(cx, cy, 10, 3.5 * st, 1.4 * st, -90, 36));
        }
        break;
    }
    case 5: {
        const double fs = std::round(14 * st * 2) / 2;
        if (fs < 0.5) break;
        const auto& g = GlyphCache::bold(QStringLiteral("Ω"), fs, markerRgb(1, 0.85, 0.3, 1));
        p.setOpacity(p.opacity() * (0.5 + 0.4 * (0.5 * std::sin(2 * tau) + 0.5)) * st);
        GlyphCache::drawCentered(p, g, x, y + s * R);
        break;
    }
    case 6: {
        p.translate(x + 0.7 * R, y + 0.5 * s * R);
        const QPolygonF burst = starPolygon(0, 0, 12, 0.32 * R * st, 0.14 * R * st, -90, 30);
        p.setPen(QPen(markerWhite(0, st), 1.5));
        p.setBrush(markerRgb(1, 0.85, 0.2, st));
        p.drawPolygon(burst);
        if (st > 0.55) {
            p.setOpacity(p.opacity() * st);
            GlyphCache::drawCentered(p, GlyphCache::bold(QStringLiteral("POW"), 7, Qt::black), 0, 0);
        }
        break;
    }
    case 7: {
        p.translate(x - 0.85 * R, y + 1.85 * s * R);
        p.rotate(tau * 180 / kMarkerPi);
        QPolygonF gear;
        for (int n = 0; n < 16; ++n) {
            const double a = n * kMarkerPi / 8, rr = (n % 2 == 0 ? 0.22 : 0.12) * R * st;
            gear << QPointF(rr * std::cos(a), rr * std::sin(a));
        }
        p.setPen(QPen(markerRgb(0.45, 0.3, 0.1, st), 0.8));
        p.setBrush(markerRgb(0.85, 0.65, 0.2, 0.9 * st));
        p.drawPolygon(gear);
        p.setPen(Qt::NoPen);
        p.setBrush(markerWhite(0.15, st));
        p.drawEllipse(QRectF(-2, -2, 4, 4));
        break;
    }
    case 8: {
        QPainterPath mist;
        mist.addEllipse(QRectF(x - R * st, y - 0.1 * s * R, 2 * R * st, 0.28 * R));
        p.save();
        p.translate(x, y);
        SoftShadow::draw(p, QStringLiteral("mist%1/%2/%3").arg(R).arg(st).arg(s), mist.translated(-x, -y), 0, 0, 8,
                         markerWhite(0.05, 0.6 * st));
        p.restore();
        markerFill(p, mist, markerWhite(0.08, 0.4 * st));
        break;
    }
    case 9: {
        p.translate(x - 0.85 * R + 3 * std::sin(1.2 * tau), y + 1.95 * s * R + 3 * s * std::cos(0.84 * tau));
        p.rotate(0.3 * std::sin(1.2 * tau) * 180 / kMarkerPi);
        const double w = 0.3 * R * st, h = 0.38 * R * st;
        p.setPen(QPen(markerRgb(0.55, 0.45, 0.25, st), 0.5));
        p.setBrush(markerRgb(0.97, 0.93, 0.82, 0.95 * st));
        p.drawRect(QRectF(-w / 2, -h / 2, w, h));
        if (st > 0.55) {
            p.setPen(QPen(markerWhite(0.35, 0.7 * st), 0.35));
            for (const double k : {2.0, 4.5}) p.drawLine(QPointF(-w / 2 + 1, -h / 2 + k), QPointF(w / 2 - 1, -h / 2 + k));
        }
        break;
    }
    case 10: {
        p.translate(x + 0.82 * R, y + 1.4 * s * R);
        const double f = std::sin(6 * tau), fw = 0.22 * R * st, fh = 0.52 * R * st * s;
        QPainterPath outer(QPointF(0, 0));
        outer.quadTo(QPointF(fw * (0.9 + 0.12 * f), fh / 2), QPointF(0, fh));
        outer.quadTo(QPointF(-fw * (0.9 - 0.12 * f), fh / 2), QPointF(0, 0));
        markerFill(p, outer, markerRgb(1, 0.48, 0.12, 0.92 * st));
        if (st > 0.5) {
            QPainterPath inner(QPointF(0, 0.15 * fh));
            inner.quadTo(QPointF(0.45 * fw, 0.45 * fh), QPointF(0, 0.72 * fh));
            inner.quadTo(QPointF(-0.45 * fw, 0.45 * fh), QPointF(0, 0.15 * fh));
            markerFill(p, inner, markerRgb(1, 0.85, 0.32, 0.95 * st));
        }
        break;
    }
    case 11: {
        p.translate(x - 0.82 * R, y + 1.45 * s * R);
        p.rotate(0.2 * 180 / kMarkerPi);
        const double side = 0.34 * R * st;
        p.fillRect(QRectF(-side / 2, -side / 2, side, side), markerRgb(0.85, 0.55, 0.8, 0.9 * st));
        QPen stitch(markerWhite(1, 0.85 * st), 0.6);
        stitch.setDashPattern({1.5 / 0.6, 1.2 / 0.6});
        p.setPen(stitch);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(-side / 2 + 1.2, -side / 2 + 1.2, side - 2.4, side - 2.4));
        if (st > 0.5) {
            p.setPen(Qt::NoPen);
            p.setBrush(markerWhite(0.95, st));
            p.drawEllipse(QRectF(-1.5, -1.5, 3, 3));
        }
        break;
    }
    default: break;
    }
    p.restore();
}

}  // namespace HybridMarkers
