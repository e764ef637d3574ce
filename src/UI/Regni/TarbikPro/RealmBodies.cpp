#include "UI/Regni/TarbikPro/RealmBodies.h"

namespace RealmBodies {

bool has(int index) { return (index >= 0 && index <= 3) || index == 7 || index == 8; }

bool draw(int index, QPainter& p, const Pet& pet, double radius) {
    switch (index) {
    case 0: drawBio(p, pet, radius); return true;
    case 1: drawCyber(p, pet, radius); return true;
    case 2: drawFluid(p, pet, radius); return true;
    case 3: drawCrystal(p, pet, radius); return true;
    case 7: drawSteam(p, pet, radius); return true;
    case 8: drawShadow(p, pet, radius); return true;
    default: return false;
    }
}

}  // namespace RealmBodies
