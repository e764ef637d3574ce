#include "UI/Regni/TarbikPro/RealmBodies.h"

#include <iterator>

namespace RealmBodies {

namespace {
using Body = void (*)(QPainter&, const Pet&, double);
constexpr Body kBodies[] = {drawBio,   drawCyber, drawFluid,    drawCrystal, drawStellar, drawAncient,
                            drawPop,   drawSteam, drawShadow,   drawAcademic, drawFuoco,  drawPatchwork};
}  // namespace

bool has(int index) { return index >= 0 && index < int(std::size(kBodies)); }

bool draw(int index, QPainter& p, const Pet& pet, double radius) {
    if (!has(index)) return false;
    kBodies[index](p, pet, radius);
    return true;
}

}  // namespace RealmBodies
