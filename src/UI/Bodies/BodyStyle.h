#pragma once

#include <QColor>
#include <QString>

class Pet;

// The shape of the legacy body's eyes.
enum class EyeExpression { normal, happy, starry, dizzy, sleepy, wide };

// The pair of colours of the legacy body and its relaxing pose.
struct BodyColors {
    QColor body;
    QColor light;
};

// What the procedural bodies read besides the pet itself: the machine's load and the switches and
// mood of the world.
struct BodyEnvironment {
    // The world's mood values, in the world's order.
    enum class Mood { affamato, stanco, inquieto, giocoso, curioso, felicissimo, triste, sereno };

    double cpuPercent = 0;
    bool hardwareReactionsEnabled = true;
    Mood mood = Mood::sereno;
    double energy = 100;
};

namespace BodyStyle {

// Orange at rest, reddening as the processor works harder; bruised violet when collapsed.
BodyColors computeBodyColors(const Pet& pet, const BodyEnvironment& env);
EyeExpression computeEyeExpression(const Pet& pet, const BodyEnvironment& env);
// True from 0.21 s after the pet sits until 0.21 s before it stands up.
bool isSittingDeeply(const Pet& pet);
// "#rrggbb" (the hash sign optional) as an opaque colour; text that does not parse gives black.
QColor colorFromRealmHex(const QString& hex);

}  // namespace BodyStyle
