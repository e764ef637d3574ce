#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QtGlobal>
#include <QString>

#include "Geometry/Rect.h"

class Pet;
class QPainter;

// Where the pet vanishes while it hides: a scene per realm 0 to 11 (a door, a vortex, a pond, a
// server rack, a candle, a cushion, pop-art panels, a knot of darkness) drawn on the spot the pet
// hides on, cycling every six seconds and ending each cycle with an eye that peeks out now and
// then. Every scene is a pure function of the pet's position and the seconds it has been hiding.
namespace HidingScenes {

// The phase of the six-second cycle.
struct HidingPhaseStatePro {
    double cycleTime = 0;
    double cycleLength = 6.0;
    double doorOpen = 0;     // 0 closed … 1 open
    double sceneAlpha = 0;   // the door, frame and decor
    double guestScale = 0;   // the pet seen in the doorway
    bool hiddenPhase = false;
};
HidingPhaseStatePro hidingPhaseClockPro(double secondsHiding);

// What a scene reads: the spot (x the centre, y the ground line), the seconds spent hiding, the body
// radius (33 with a sprite skin, else the stage radius) and whether a sprite skin is active.
struct Input {
    double x = 0, y = 0, t = 0, r = 20;
    bool skin = false;
};
Input inputFor(const Pet& pet, double radius, bool skinActive);

// The realm whose scene a hiding pet gets: the forced realm when it lies in 0 to 11, else the generic
// door below the second era or without DNA, else the first largest DNA weight.
int sceneRealm(std::optional<int> forcedRealm, int era, const std::vector<double>& dna);
// The generic door's key for a realm: "bio", "crystal", "ancient", "steam" or "default".
QString doorKeyFor(int realm);

// Draws the scene of `realm` (what sceneRealm gives), or nothing when the pet does not hide.
void drawForPet(QPainter& p, const Pet& pet, double radius, bool skinActive, std::optional<int> forcedRealm);
void drawScene(QPainter& p, int realm, const Input& in);

// Everything the scene of `realm` may paint on this spot, in any frame of its cycle (the door at its
// widest swing, the guest, the peeking eye, smoke, sparks and the blur of its glows), in world
// coordinates. The view redraws only this box while the pet hides, so a pixel a scene paints outside
// it would stay on the screen: each scene declares its own box next to its drawing.
Rect sceneBounds(int realm, const Input& in);

// A number that changes whenever the drawing of `realm`'s scene at `t` seconds may have: `hz`
// times a second while something in it moves, never while only a still remnant (or nothing) shows.
quint64 redrawKey(int realm, double t, double hz);
// How long from `t` the drawing of `realm`'s scene stays as it is (the hidden stretch between two
// peeks of the eye); 0 while something in it moves.
double stillFor(int realm, double t);

// How far the door leaf of the door-type scenes swings open: 81°, counter-clockwise in the y-up
// world, so the leaf turns over to the left of the doorway.
inline constexpr double kLeafSwing = 1.413716694115407;

// The door box: 30 × 54 with a sprite skin, else grown with the radius.
double doorWidth(const Input& in);
double doorHeight(const Input& in);
// The peek eye of the door-type scenes: how far it has slid out (0…1), or nothing while it hides.
std::optional<double> timerPeek(double t);
// The same on the cycle's own clock: once per cycle, from 4.4 s to 5.0 s.
std::optional<double> cyclePeek(double t);

// The scenes.
void drawHidingDoorGenericPro(QPainter& p, const Input& in, const QString& regnoKey);
void drawHidingLeafDecorationPro(QPainter& p, const Input& in, const QString& regnoKey, double doorW, double doorH,
                                 double doorAlpha);
void drawHidingFrameOrnamentsPro(QPainter& p, const Input& in, const QString& regnoKey, double fx, double fy,
                                 double fw, double fh, double baseX, double doorW, double doorAlpha);
void drawAcademicHidingDoorPro(QPainter& p, const Input& in);
void drawStellarHidingVortexPro(QPainter& p, const Input& in);
void drawFluidHidingPondPro(QPainter& p, const Input& in);
void drawCyberHidingPortalPro(QPainter& p, const Input& in);
void drawFuocoHidingCandlePro(QPainter& p, const Input& in);
void drawPatchworkHidingCushionPro(QPainter& p, const Input& in);
void drawPopHidingWarholPro(QPainter& p, const Input& in);
void drawShadowHidingDarknessPro(QPainter& p, const Input& in);

// The scenes' boxes (see sceneBounds), each without the edge its antialiasing adds.
Rect hidingDoorGenericBounds(const Input& in, const QString& regnoKey);
Rect academicHidingBounds(const Input& in);
Rect stellarHidingBounds(const Input& in);
Rect fluidHidingBounds(const Input& in);
Rect cyberHidingBounds(const Input& in);
Rect fuocoHidingBounds(const Input& in);
Rect patchworkHidingBounds(const Input& in);
Rect popHidingBounds(const Input& in);
Rect shadowHidingBounds(const Input& in);
// The box reaching `left`, `right`, `below` and `above` from the scene's spot.
Rect around(const Input& in, double left, double right, double below, double above);
// What the door leaf of the door box covers through its whole swing, its drawing overhanging the
// leaf by `overhang` on every side.
Rect leafSweep(const Input& in, double overhang);

// Shared pieces of the door-type scenes.
// The pet in the doorway, sinking towards the threshold as it shrinks; returns its rectangle
// (x, y, w, h) through the out-parameters. Draws nothing when g ≤ 0.05.
bool drawGuest(QPainter& p, const Input& in, double g, const QColor& fill, const QColor& outline, double& ex,
               double& ey, double& w, double& h);
// The standard eye: a disc of 8, its rim, a pupil of 3.6 set 0.6 pt right of centre.
void drawStandardEye(QPainter& p, double cx, double cy, const QColor& disc, const QColor& rim, const QColor& pupil);
// Text whose baseline starts at (x, y), upright in the y-up world.
void drawUprightText(QPainter& p, const QString& text, const QString& family, double size, bool bold,
                     const QColor& color, double x, double y);

}  // namespace HidingScenes
