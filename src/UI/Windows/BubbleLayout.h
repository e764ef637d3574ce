#pragma once

#include <vector>

#include <QString>

#include "Geometry/Rect.h"

class Pet;
class QFont;

// The one rectangle of the speech bubble, in global y-up screen points: the balloon drawn by the pet
// view and the text panel laid over it share it.
namespace BubbleLayout {

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Box&) const = default;
};

// A screen as the layout sees it: its full frame and its visible frame, both y-up.
struct ScreenFrames {
    Rect frame;
    Rect visible;
};

// Everything about the pet that the placement needs.
struct Anchor {
    Point point;          // where the pet's feet touch its surface
    bool onCeiling = false;
    double headHeight = 0;  // from the anchor to the top of the head
    double gap = 30;        // between the head and the balloon
};

// The system font at 13 pt, medium weight: measured and shown.
const QFont& font();

// The wrap width for a screen of this width: 340 pt from 800 pt up, never below 80 pt.
double widthBudget(double screenWidth);

// Keeps a box 4 pt inside the screen, each axis on its own; the lower limits win when the box is
// larger than the screen.
Point clampedOrigin(Point desired, Size box, const Rect& screen);

// The visible frame of the screen whose frame contains p, else of the nearest screen (the first on a
// tie); 0,0,1200x800 with no screens at all.
Rect hostScreenFrame(Point p, const std::vector<ScreenFrames>& screens);
// The same over the application's screens.
Rect hostScreenFrame(Point p);
std::vector<ScreenFrames> currentScreens();

// What the bubble shows of a text: at most kMaxShownChars characters, a longer text cut with "…".
// Texts from outside (a model's reply, a title) can be of any length; laying one out must stay cheap.
inline constexpr qsizetype kMaxShownChars = 600;
QString shownText(const QString& text);

// The text's wrapped size in whole points; the last measurement is cached.
Size measuredTextSize(const QString& text, double budget);

// The bubble's box for a text and a pet anchor on the given screens.
Box compute(const QString& text, const Anchor& anchor, const std::vector<ScreenFrames>& screens);

// The pet's anchor: the head height follows the active sprite skin's drawn size when the skin loads
// (the "zevevodo" skin wears its balloon close, 8 pt up), else the body's.
Anchor anchorFor(const Pet& pet);
// The box for the pet's line on the application's screens.
Box compute(const QString& text, const Pet& pet);

}  // namespace BubbleLayout

namespace BubbleLayoutSelfTest {
// The `--bubble-test` mode: prints each case and a verdict; 0 when every case passes, else 1.
int run();
}  // namespace BubbleLayoutSelfTest
