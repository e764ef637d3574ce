/*
 * Draws the scene a hiding pet shows, and reports how far that scene reaches and when its picture
 * changes. drawForPet() picks a realm, packs the pet's values into an Input and passes both to
 * drawScene(), whose scene functions come back here for the phase clock, the door's size, the
 * guest and the eye. sceneBounds() goes by the same realm numbers, so the two switches must change
 * together. redrawKey() and stillFor() repeat the clock's 6 s cycle and its hidden stretch from 4
 * s on, and must follow any change to it. Apart from a store of fonts, results depend only on the
 * arguments.
 */
#include "UI/Regni/TarbikPro/HidingScenes.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QHash>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"

namespace HidingScenes {

namespace {
double hidingRamp(double v) {
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

// Splits each 6 s into fading in (to 0.4), opening (to 1.2), standing open (to 2.6), the guest
// shrinking (to 3.4), closing (to 4) and hidden. For example, 8.8 s is 2.8 s into the second
// cycle, so the door is open and the guest's scale is 0.75.
HidingPhaseStatePro hidingPhaseClockPro(double secondsHiding) {
    HidingPhaseStatePro s;
    double t = std::fmod(secondsHiding, 6.0);
    // fmod keeps the sign of its input, so -1 becomes 5; an infinite or NaN time gives NaN and is
    // treated as the cycle's start.
    if (!std::isfinite(t) || t < 0) t = std::isfinite(t) ? t + 6.0 : 0;
    s.cycleTime = t;
    s.cycleLength = 6.0;
    if (t < 0.4) {
        s.doorOpen = 0, s.sceneAlpha = hidingRamp(t / 0.4), s.guestScale = 1;
    } else if (t < 1.2) {
        s.doorOpen = hidingRamp((t - 0.4) / 0.8), s.sceneAlpha = 1, s.guestScale = 1;
    } else if (t < 2.6) {
        s.doorOpen = 1, s.sceneAlpha = 1, s.guestScale = 1;
    } else if (t < 3.4) {
        s.doorOpen = 1, s.sceneAlpha = 1, s.guestScale = hidingRamp(1 - (t - 2.6) / 0.8);
    } else if (t < 4.0) {
        s.doorOpen = hidingRamp(1 - (t - 3.4) / 0.6), s.sceneAlpha = 1, s.guestScale = 0;
    } else {
        // Sets nothing but the flag here; the other values stay as HidingPhaseStatePro initialises
        // them.
        s.hiddenPhase = true;
    }
    return s;
}

Input inputFor(const Pet& pet, double radius, bool skinActive) {
    Input in;
    in.x = pet.x;
    in.y = pet.y;
    in.t = std::max(pet.stateTimer, 0.0);
    in.r = skinActive ? 33 : radius;
    in.skin = skinActive;
    return in;
}

// A forced realm counts only from 0 to 11; otherwise the pet's strongest dna entry decides, and
// before era 2 or without dna the result is 0.
int sceneRealm(std::optional<int> forcedRealm, int era, const std::vector<double>& dna) {
    if (forcedRealm && *forcedRealm >= 0 && *forcedRealm <= 11) return *forcedRealm;
    if (era < 2 || dna.empty()) return 0;
    double best = -1.0;
    int index = 0;
    for (int i = 0; i < int(dna.size()); ++i) {
        // The strict comparison lets the first of equal values win: {0.2, 0.5, 0.5} gives 1.
        if (dna[size_t(i)] > best) {
            best = dna[size_t(i)];
            index = i;
        }
    }
    return index;
}

// Realms 0, 3, 5 and 7 share the generic door and differ by this key alone; other realms that
// reach it get the plain one.
QString doorKeyFor(int realm) {
    switch (realm) {
    case 0: return QStringLiteral("bio");
    case 3: return QStringLiteral("crystal");
    case 5: return QStringLiteral("ancient");
    case 7: return QStringLiteral("steam");
    default: return QStringLiteral("default");
    }
}

void drawScene(QPainter& p, int realm, const Input& in) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (realm) {
    case 1: drawCyberHidingPortalPro(p, in); break;
    case 2: drawFluidHidingPondPro(p, in); break;
    case 4: drawStellarHidingVortexPro(p, in); break;
    case 6: drawPopHidingWarholPro(p, in); break;
    case 8: drawShadowHidingDarknessPro(p, in); break;
    case 9: drawAcademicHidingDoorPro(p, in); break;
    case 10: drawFuocoHidingCandlePro(p, in); break;
    case 11: drawPatchworkHidingCushionPro(p, in); break;
    default: drawHidingDoorGenericPro(p, in, doorKeyFor(realm)); break;
    }
    p.restore();
}

Rect sceneBounds(int realm, const Input& in) {
    Rect r;
    switch (realm) {
    case 1: r = cyberHidingBounds(in); break;
    case 2: r = fluidHidingBounds(in); break;
    case 4: r = stellarHidingBounds(in); break;
    case 6: r = popHidingBounds(in); break;
    case 8: r = shadowHidingBounds(in); break;
    case 9: r = academicHidingBounds(in); break;
    case 10: r = fuocoHidingBounds(in); break;
    case 11: r = patchworkHidingBounds(in); break;
    default: r = hidingDoorGenericBounds(in, doorKeyFor(realm)); break;
    }
    // Antialiased edges, and drawings copied from a cache onto whole pixels, spill a little further.
    constexpr double edge = 1.5;
    return r.insetBy(-edge, -edge);
}

// The distances are measured from the pet's contact point, with y growing upward, so the rectangle
// starts at its lower left.
Rect around(const Input& in, double left, double right, double below, double above) {
    return {in.x - left, in.y - below, left + right, below + above};
}

// Finds the upright box that holds the leaf, widened by `overhang` on all sides, through its whole
// swing. The box starts from the hinge and is stretched by the paths of the four corners.
Rect leafSweep(const Input& in, double overhang) {
    const double W = doorWidth(in), H = doorHeight(in), hx = in.x - W / 2, hy = in.y;
    double x0 = hx, x1 = hx, y0 = hy, y1 = hy;
    const auto take = [&](double rho, double a) {
        const double px = hx + rho * std::cos(a), py = hy + rho * std::sin(a);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    };
    for (const double u : {-overhang, W + overhang}) {
        for (const double v : {-overhang, H + overhang}) {
            // Each corner runs along an arc round the hinge: its ends, and wherever it crosses an
            // axis, where it reaches furthest that way.
            const double rho = std::hypot(u, v), a0 = std::atan2(v, u), a1 = a0 + kLeafSwing;
            take(rho, a0);
            take(rho, a1);
            // These quarter turns run from -180 to 360 degrees, as a start angle from atan2 can be
            // negative. The test expects a1 above a0, so kLeafSwing has to be positive.
            for (int k = -2; k <= 4; ++k)
                if (const double a = k * M_PI / 2; a > a0 && a < a1) take(rho, a);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void drawForPet(QPainter& p, const Pet& pet, double radius, bool skinActive, std::optional<int> forcedRealm) {
    if (pet.state.kind() != PetState::Kind::hiding) return;
    const int realm = sceneRealm(forcedRealm, pet.stats.currentEra, pet.stats.dna);
    drawScene(p, realm, inputFor(pet, radius, skinActive));
}

double doorWidth(const Input& in) {
    // With a skin the door is always 30 by 54. Otherwise those are minimums: a radius of 50 gives
    // 36 by 64, while 33 stays at 30 by 54.
    return in.skin ? 30 : std::max(0.72 * in.r, 30.0);
}
double doorHeight(const Input& in) {
    return in.skin ? 54 : std::max(1.28 * in.r, 54.0);
}

// Gives the progress of a peek during the last 0.6 s of each 2.5 s of the running timer, and
// nothing in between; t = 4.7 gives 0.5.
std::optional<double> timerPeek(double t) {
    const double m = std::fmod(t, 2.5);
    if (!(m > 1.9)) return std::nullopt;
    return std::min((m - 1.9) / 0.6, 1.0);
}

// Has the same rhythm as timerPeek() but restarts it with each cycle: at t = 10.7 this gives 0.5,
// while timerPeek() gives nothing.
std::optional<double> cyclePeek(double t) {
    const double cycle = t - 6 * std::floor(t / 6);
    const double m = std::fmod(cycle, 2.5);
    if (!(m > 1.9)) return std::nullopt;
    return std::min((m - 1.9) / 0.6, 1.0);
}

// Equal keys mean an unchanged picture for one realm, position and size, none of which is in the
// key. The top two bits tell moving, peeking and still apart, so their step counts cannot collide.
quint64 redrawKey(int realm, double t, double hz) {
    const double cycle = t - 6 * std::floor(t / 6);
    const auto steps = [&](double rate) { return quint64(qint64(std::floor(t * rate))) & 0xffffffffffULL; };
    // The candle's smoke drifts on through the hidden stretch.
    if (cycle < 4.0 || realm == 10) return (1ULL << 62) | steps(hz);
    // Otherwise only the peeking eye moves; between its peeks the drawing stands still.
    if (timerPeek(t) || cyclePeek(t)) return (2ULL << 62) | steps(hz);
    // One key serves all the still moments of a cycle, before and after a peek.
    return (3ULL << 62) | quint64(qint64(std::floor(t / 6)));
}

// Returns the seconds until the picture next changes, or 0 while it is moving.
double stillFor(int realm, double t) {
    const double cycle = t - 6 * std::floor(t / 6);
    if (cycle < 4.0 || realm == 10 || timerPeek(t) || cyclePeek(t)) return 0;
    // Until the next cycle begins, or either rhythm's eye starts to peek (past 1.9 s of its 2.5).
    double still = 6 - cycle;
    still = std::min(still, 1.9 - std::fmod(t, 2.5));
    // The cycle's own rhythm peeks 4.4 s in, and its next peek would fall after the cycle's end.
    // At t = 10.1 the limits are 1.9, 1.8 and 0.3, so the result is 0.3.
    if (cycle <= 4.4) still = std::min(still, 4.4 - cycle);
    return std::max(still, 0.0);
}

// Writes ex, ey, w and h only when it draws and returns true. With a 30 by 54 door the guest is 21
// by 29.7 at full scale; as it shrinks, its lower edge rises from 4 above the floor.
bool drawGuest(QPainter& p, const Input& in, double g, const QColor& fill, const QColor& outline, double& ex,
               double& ey, double& w, double& h) {
    if (g <= 0.05) return false;
    const double W = doorWidth(in), H = doorHeight(in);
    w = 0.7 * W * g;
    h = 0.55 * H * g;
    const double wobble = 2 * std::sin(4 * in.t);
    ex = in.x - w / 2 + wobble;
    ey = in.y + 4 + (1 - g) * (H - h) * 0.4;
    const QRectF rect(ex, ey, w, h);
    RealmPaint::fillRect(p, rect, fill);
    p.setPen(QPen(outline, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
    return true;
}

void drawStandardEye(QPainter& p, double cx, double cy, const QColor& disc, const QColor& rim, const QColor& pupil) {
    using namespace RealmPaint;
    const QRectF eye(cx - 4, cy - 4, 8, 8);
    fillEllipse(p, eye, disc);
    strokeEllipse(p, eye, rim, 1);
    // The pupil sits 0.6 right of the eye's centre, toward the side the eye slides to.
    fillEllipse(p, QRectF(cx - 1.2, cy - 1.8, 3.6, 3.6), pupil);
}

void drawUprightText(QPainter& p, const QString& text, const QString& family, double size, bool bold,
                     const QColor& color, double x, double y) {
    // Eight pixels per point, scaled back down: the size holds whatever the device's resolution.
    // The few fonts the scenes use are made once (a missing family falls back to the system font).
    static QHash<QString, QFont> fonts;
    // Family, size and weight all belong in the key, or texts differing in one of them would share
    // a font.
    const QString key = family + QLatin1Char('|') + QString::number(size) + (bold ? QLatin1String("|b") : QLatin1String(""));
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        QFont f = family.isEmpty() ? QFont() : QFont(family);
        f.setPixelSize(std::max(1, int(std::lround(size * 8))));
        f.setBold(bold);
        it = fonts.insert(key, f);
    }
    const QFont& f = *it;
    p.save();
    p.translate(x, y);
    // The negative factor turns the letters upright again, because the scenes draw with y growing
    // upward; (x, y) is the left end of the baseline.
    p.scale(1.0 / 8, -1.0 / 8);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

}  // namespace HidingScenes
