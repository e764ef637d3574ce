#pragma once

#include <limits>

#include "UI/Bodies/BodyStyle.h"

class Pet;
class QPainter;

// The pet's classic procedural look: a round orange creature with stick legs and arms, big eyes
// and a small mouth, plus the props of a few states and the relaxing pose. Every frame is a pure
// function of the pet and these inputs. The painter must already draw in world coordinates (y up).
struct LegacyBodyInputs {
    double radius = 20;  // R: 33 with a sprite skin, else the stage radius
    double hunger = 30;
    double happiness = 70;
    double energy = 100;
    bool hasPendingFiles = false;
    // Free height above the pet's feet (window edges overhead); infinite without any.
    double headroom = std::numeric_limits<double>::infinity();
    // The lowest y the drawing can show (the bottom of the screen); the body never sinks below it.
    double screenBottomY = -std::numeric_limits<double>::infinity();
    BodyColors colors;
    EyeExpression expression = EyeExpression::normal;
};

namespace LegacyBody {

void drawPet(QPainter& p, const Pet& pet, const LegacyBodyInputs& in);
void drawRelaxingPose(QPainter& p, const Pet& pet, const LegacyBodyInputs& in);

}  // namespace LegacyBody
