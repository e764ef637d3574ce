#pragma once

class QWidget;

namespace Placement {

// Puts a window that is about to open in the middle of the screen's free area, so every page opens
// in full view rather than wherever the window manager finds room (a second one partly off screen).
void centreOnScreen(QWidget* window);

}  // namespace Placement
