#pragma once

#include <QString>

#include "Geometry/Point.h"

class QPainter;
class World;

// Procedural silk a spider skin's actions ask for by name (a thread to the window above, a web
// shot, a sling, a cocoon, a web wrapping the pet), and the "zevevodo" skin's extras (a door it
// hides behind with puffs of smoke, a wooden ladder to swing from, named overlays). Everything is
// recomputed each frame from the pet and the media clock `now`; y grows upward.
namespace SkinSilkEffects {

// Spider skins only; `charH` is the drawn character's height in points.
void drawSpider(QPainter& p, const World& w, double charH, double now);
// The point a thread from the top of the character hangs from: the nearest window edge above
// within reach, else one character height above the top.
Point webAnchorAbove(const World& w, double charH);
// Progress 0…1 of an action folder: the signature move's own time when it plays that folder, else
// the state's.
double actionProgress(const World& w, const QString& folder, double now);

// The deved skin ("zevevodo"): whether its sprite is hidden behind the door this frame, the door,
// the overlays its actions name, and the ladder it swings from.
bool devedSpriteSuppressed(const World& w);
void drawDevedHideDoor(QPainter& p, const World& w, double now);
void drawDevedEffects(QPainter& p, const World& w, double now);
void drawDevedLadder(QPainter& p, const World& w);
void drawSmokePoof(QPainter& p, double cx, double cy, double up, double charH, double progress);

}  // namespace SkinSilkEffects
