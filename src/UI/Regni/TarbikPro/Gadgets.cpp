#include "UI/Regni/TarbikPro/Gadgets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace Gadgets {

Frame frameFor(const Pet& pet, double radius) {
    Frame f;
    f.x = pet.x;
    f.y = pet.y;
    f.r = radius;
    f.m = pet.orientation == Orientation::ceiling ? -1 : 1;
    f.t = pet.stateTimer;
    return f;
}

namespace {
using Entry = void (*)(QPainter&, const Frame&, int);
struct Known {
    const char* id;
    Entry draw;
};
constexpr Known kGadgets[] = {{"wings", drawWings},         {"halo", drawHalo}, {"aura", drawAura},
                              {"face_extra", drawFaceExtra}, {"tail", drawTail}, {"hat", drawHat}};

Entry entryFor(const QString& id) {
    for (const Known& k : kGadgets)
        if (id == QLatin1String(k.id)) return k.draw;
    return nullptr;
}
}  // namespace

bool isKnown(const QString& id) {
    return entryFor(id) != nullptr;
}

int formFor(int style) {
    if (style >= 0 && style <= 11) return style;
    // The newer realms borrow the form of the older realm closest to their look: the green dragon
    // the bio one, the fire dragon the fuoco one, the cat the shadow one, the astronaut the stellar
    // one and the mushroom the bio one.
    switch (style) {
    case 12: return 0;
    case 13: return 10;
    case 14: return 8;
    case 15: return 4;
    case 16: return 0;
    default: return -1;
    }
}

void drawAdaptive(QPainter& p, const QString& id, const Pet& pet, double radius, int style) {
    const Entry entry = entryFor(id);
    const int form = formFor(style);
    if (!entry || form < 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    entry(p, frameFor(pet, radius), form);
    p.restore();
}

void drawWornBehind(QPainter& p, const QStringList& worn, const Pet& pet, double radius, int style) {
    if (worn.contains(QStringLiteral("wings"))) drawAdaptive(p, QStringLiteral("wings"), pet, radius, style);
}

void drawWornInFront(QPainter& p, const QStringList& worn, const Pet& pet, double radius, int style) {
    // An accessory listed twice (an old save, two menus racing) is one thing on the pet: drawn once,
    // where it was first put on.
    for (qsizetype i = 0; i < worn.size(); ++i) {
        const QString& id = worn[i];
        if (id != QLatin1String("wings") && worn.indexOf(id) == i) drawAdaptive(p, id, pet, radius, style);
    }
}

QRectF box(double x, double y, double w, double h) {
    return QRectF(x, y, w, h).normalized();
}

QRectF disc(double cx, double cy, double rho) {
    return {cx - rho, cy - rho, 2 * rho, 2 * rho};
}

void glowBehind(QPainter& p, const QPainterPath& path, const QColor& color, double blur) {
    using namespace RealmPaint;
    // Two enlarged translucent copies of the shape read as a blurred glow at pet sizes; filling is
    // far cheaper per frame than stroking wide outlines of a shape that changes every frame.
    const QRectF b = path.boundingRect();
    if (b.isEmpty()) return;
    const QPointF c = b.center();
    for (const auto& [grow, alpha] : {std::pair{1.0, 0.14}, std::pair{0.5, 0.3}}) {
        p.save();
        p.translate(c);
        p.scale(1 + 2 * grow * blur / std::max(b.width(), 1.0), 1 + 2 * grow * blur / std::max(b.height(), 1.0));
        p.translate(-c);
        fillPath(p, path, scaledAlpha(color, alpha));
        p.restore();
    }
}

QPainterPath starPath(double cx, double cy, int points, double outer, double inner, double start) {
    QPainterPath path;
    for (int k = 0; k < 2 * points; ++k) {
        const double a = start + k * M_PI / points;
        const double rho = k % 2 == 0 ? outer : inner;
        const QPointF v(cx + rho * std::cos(a), cy + rho * std::sin(a));
        if (k == 0)
            path.moveTo(v);
        else
            path.lineTo(v);
    }
    path.closeSubpath();
    return path;
}

void glyph(QPainter& p, const QString& text, double size, const QColor& color, double cx, double cy,
           double alpha) {
    QColor opaque = color;
    const double a = color.alphaF() * alpha;
    opaque.setAlphaF(1);
    // The glyph image is cached opaque; the opacity varies freely without filling the cache.
    const auto& g = GlyphCache::bold(text, size, opaque);
    const double before = p.opacity();
    p.setOpacity(before * std::clamp(a, 0.0, 1.0));
    GlyphCache::drawCentered(p, g, cx, cy);
    p.setOpacity(before);
}

double hash(double n) {
    const double v = std::sin(12.9898 * n + 78.233) * 43758.5453;
    return v - std::floor(v);
}

}  // namespace Gadgets
