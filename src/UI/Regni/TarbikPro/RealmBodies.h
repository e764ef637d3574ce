#pragma once

class Pet;
class QPainter;

// The procedural bodies of realms 0 to 11. Each draws the pet at its contact point with radius
// `radius` (33 with a sprite skin, else the stage radius), in world coordinates (y up), as a pure
// function of the pet's state and clocks: nothing while it hides, the relaxed pose while it relaxes.
namespace RealmBodies {

// Whether realm `index` has its own body here.
bool has(int index);
// Draws realm `index`'s body; false (and nothing drawn) when the realm has none.
bool draw(int index, QPainter& p, const Pet& pet, double radius);

void drawBio(QPainter& p, const Pet& pet, double radius);
void drawCyber(QPainter& p, const Pet& pet, double radius);
void drawFluid(QPainter& p, const Pet& pet, double radius);
void drawCrystal(QPainter& p, const Pet& pet, double radius);
void drawStellar(QPainter& p, const Pet& pet, double radius);
void drawAncient(QPainter& p, const Pet& pet, double radius);
void drawPop(QPainter& p, const Pet& pet, double radius);
void drawSteam(QPainter& p, const Pet& pet, double radius);
void drawShadow(QPainter& p, const Pet& pet, double radius);
void drawAcademic(QPainter& p, const Pet& pet, double radius);
void drawFuoco(QPainter& p, const Pet& pet, double radius);
void drawPatchwork(QPainter& p, const Pet& pet, double radius);
// The patchwork realm's sewn ball alone, centred on (cx, cy), breathing with the clock `t`.
void drawPatchworkSphere(QPainter& p, double cx, double cy, double radius, double t);

}  // namespace RealmBodies
