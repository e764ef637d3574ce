#pragma once

class Pet;
class QPainter;

// Four animated overlays a sprite skin can ask for by name instead of drawing them frame by frame:
// an exclamation mark over the head, a zen aura of rings and motes, a fire aura of flames and
// embers, and a golden halo with rays. Each is a pure function of the pet's position and
// orientation, the drawn character's height `charH` (points) and the media clock `t`.
namespace ProcOverlays {

struct AuraZenStyle {
    double ringBlue = 0.85;
    double ringBase = 0.52;
    double ringStep = 0.18;
    double ringRise = 1.05;
    double ringHeight = 2.1;
    double alphaBase = 0.14;
    double alphaSwing = 0.16;
    double moteOrbit = 0.6;
    double moteTilt = 1.05;
    double moteSize = 0.035;
};

void drawAlert(QPainter& p, const Pet& pet, double charH, double t);
void drawAuraZen(QPainter& p, const Pet& pet, double charH, const AuraZenStyle& style, double t);
void drawFireAura(QPainter& p, const Pet& pet, double charH, double t);
void drawHalo(QPainter& p, const Pet& pet, double charH, double t);

}  // namespace ProcOverlays
