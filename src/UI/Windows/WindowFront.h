#pragma once

class QWidget;

// Bringing one of the pet's windows to the user when they ask for it again.
namespace WindowFront {

// Shows `window`, brings it back when the user minimised it (a maximised window comes back
// maximised), raises it and gives it the keyboard. A minimised window counts as shown, so showing
// and raising it alone would leave it where it went: with no task bar, beyond the user's reach.
void present(QWidget* window);

// Whether `widget` is in front of the user: shown, and its window not minimised (Qt counts a
// minimised window as visible).
bool showing(const QWidget* widget);

}  // namespace WindowFront
