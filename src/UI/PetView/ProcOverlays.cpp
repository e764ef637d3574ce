#include "UI/PetView/ProcOverlays.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "Core/Pet/Pet.h"
#include "UI/PetView/SoftShadow.h"

namespace {

constexpr double kProcPi = std::numbers::pi;

QColor procRgb(double r, double g, double b, double a) { return QColor::fromRgbF(r, g, b, std::clamp(a, 0.0, 1.0)); }
double procSign(const Pet& pet) { return pet.orientation == Orientation::ceiling ? -1 : 1; }

void procRadialGlow(QPainter& p, QPointF c, double radius, const QColor& inner, const QColor& outer) {
    QRadialGradient g(c, radius);
    g.setColorAt(0, inner);
    g.setColorAt(1, outer);
    QPainterPath disc;
    disc.addEllipse(c, radius, radius);
    p.fillPath(disc, QBrush(g));
}

}  // namespace

namespace ProcOverlays {

void drawAlert(QPainter& p, const Pet& pet, double c, double t) {
    const double s = procSign(pet), x = pet.x;
    const double yb = pet.y + s * (1.05 * c + 0.02 * c * std::sin(6 * t));
    const double alpha = 0.55 + 0.45 * std::abs(std::sin(5 * t));
    const double w = 0.0425 * c, w2 = 0.0238 * c;
    QPainterPath bar(QPointF(x - w, yb + 0.245 * s * c));
    bar.lineTo(x + w, yb + 0.245 * s * c);
    bar.lineTo(x + w2, yb + 0.045 * s * c);
    bar.lineTo(x - w2, yb + 0.045 * s * c);
    bar.closeSubpath();
    QPainterPath dot;
    dot.addEllipse(QRectF(x - w, yb - s * w, 2 * w, 2 * w));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(procRgb(0.25, 0.12, 0, alpha), 1.4);
    for (const QPainterPath* path : {&bar, &dot}) {
        p.fillPath(*path, procRgb(1, 0.82, 0.12, alpha));
        p.strokePath(*path, outline);
    }
    p.restore();
}

void drawAuraZen(QPainter& p, const Pet& pet, double c, const AuraZenStyle& S, double t) {
    const double s = procSign(pet), x = pet.x, cy = pet.y + 0.5 * s * c, a = 1.6 * t;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        const double w = 0.5 + 0.5 * std::sin(a - 0.9 * k);
        const double r = (S.ringBase + k * S.ringStep) * c + 0.06 * c * w;
        p.setPen(QPen(procRgb(0.45, 0.95, S.ringBlue, S.alphaBase + w * S.alphaSwing), 1.6));
        p.drawEllipse(QRectF(x - r, cy - S.ringRise * r, 2 * r, S.ringHeight * r));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(procRgb(1, 1, 1, 0.85));
    for (int j = 0; j < 4; ++j) {
        const double th = 0.9 * t + j * kProcPi / 2;
        const double mr = (0.7 + 0.3 * std::sin(4 * t + j)) * S.moteSize * c;
        p.drawEllipse(QPointF(x + std::cos(th) * S.moteOrbit * c, cy + S.moteTilt * std::sin(th) * S.moteOrbit * c), mr, mr);
    }
    p.restore();
}

void drawFireAura(QPainter& p, const Pet& pet, double c, double t) {
    const double s = procSign(pet), x = pet.x, y = pet.y;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    procRadialGlow(p, QPointF(x, y + 0.5 * s * c), 0.85 * c, procRgb(1, 0.7, 0.25, 0.55), procRgb(1, 0.35, 0.05, 0));
    for (int i = 0; i < 9; ++i) {
        const double u = i / 8.0 - 0.5, fx = x + 0.74 * c * u;
        const double sway = 0.05 * c * std::sin(6 * t + 1.3 * i);
        const double fh = (0.45 + 0.32 * std::abs(std::sin(4.5 * t + 1.7 * i))) * c;
        const double fw = (0.1 - 0.05 * std::abs(u)) * c;
        const auto tongue = [&](double b, double g, const QColor& col) {
            QPainterPath path(QPointF(fx - b, y));
            path.quadTo(QPointF(fx - b / 2, y + 0.6 * s * g), QPointF(fx + sway, y + s * g));
            path.quadTo(QPointF(fx + b / 2, y + 0.6 * s * g), QPointF(fx + b, y));
            path.closeSubpath();
            p.fillPath(path, col);
        };
        tongue(fw, fh, procRgb(1, 0.3, 0.1, 0.8));
        tongue(0.62 * fw, 0.72 * fh, procRgb(1, 0.6, 0.12, 0.85));
        tongue(0.32 * fw, 0.44 * fh, procRgb(1, 0.92, 0.5, 0.9));
    }
    p.setPen(Qt::NoPen);
    for (int m = 0; m < 6; ++m) {
        const double v = 0.9 * t + 0.37 * m, q = v - std::floor(v);
        const double er = 0.025 * c * (1 - q);
        p.setBrush(procRgb(1, 0.75, 0.3, 0.9 * (1 - q)));
        p.drawEllipse(QPointF(x + 0.3 * c * std::sin(3 * t + m), y + s * c * (0.2 + 1.1 * q)), er, er);
    }
    p.restore();
}

void drawHalo(QPainter& p, const Pet& pet, double c, double t) {
    const double s = procSign(pet), x = pet.x, hy = pet.y + s * (1.08 * c + 0.03 * c * std::sin(1.4 * t));
    const QColor gold = procRgb(1, 0.86, 0.35, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    procRadialGlow(p, QPointF(x, hy), 0.5 * c, procRgb(1, 0.86, 0.35, 0.5), procRgb(1, 0.86, 0.35, 0));
    p.restore();
    QPainterPath ring;
    ring.addEllipse(QRectF(-0.34 * c, -0.06 * c, 0.68 * c, 0.12 * c));
    p.save();
    p.translate(x, hy);
    QPainterPathStroker stroker;
    stroker.setWidth(0.06 * c);
    SoftShadow::draw(p, QStringLiteral("halo-ring%1").arg(std::round(c * 2) / 2), stroker.createStroke(ring), 0, 0, 6, gold);
    p.strokePath(ring, QPen(gold, 0.06 * c));
    p.restore();
    QPen rays(procRgb(1, 0.86, 0.35, 0.7), 1.2);
    rays.setCapStyle(Qt::RoundCap);
    p.setPen(rays);
    for (int j = 0; j < 8; ++j) {
        const double th = 0.5 * t + 2 * kProcPi * j / 8;
        const double L = (0.46 + 0.05 * (0.5 + 0.5 * std::sin(3 * t + j))) * c;
        p.drawLine(QPointF(x + 0.4 * c * std::cos(th), hy + 0.45 * 0.4 * c * std::sin(th)),
                   QPointF(x + L * std::cos(th), hy + 0.45 * L * std::sin(th)));
    }
    p.restore();
}

}  // namespace ProcOverlays
