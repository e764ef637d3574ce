#pragma once

#include <QDateTime>
#include <QString>

class QLabel;
class QWidget;
class World;

// What the introspection windows share: placing and raising a window, plain labels.
namespace IntrospectionWindowSupport {

// Centres a top-level window on the screen it would open on.
void centerOnScreen(QWidget* window);
// Shows the window (fitted to its screen when it opens), raises it and gives it the keyboard.
void bringToFront(QWidget* window);
// A label with no frame and a clear background in the system font of `pointSize`.
QLabel* makeLabel(double pointSize, int weight, QWidget* parent = nullptr);
// A date in the short Italian date and time form ("14/12/26, 12:40").
QString formatAbsoluteIT(const QDateTime& when);

// The local server answered its last look and has the embedding model, yet the Memoria tab's switch
// keeps semantic memory off: that switch, not a missing brain, is why no memory model is in use.
bool localMemorySwitchIsWhy(World* world);
// Where the user turns that switch on, for the sentences that name it.
QString localMemorySwitchPlace();

}  // namespace IntrospectionWindowSupport
