#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>

#include "Core/Pursuit/LaserTargets.h"
#include "Geometry/Point.h"

class QPainter;

// The laser toy's targets: small vector drawings (glows, discs, paths) animated by the media clock,
// one per target kind, plus the spaceship picture when one is installed. The painter must be in
// world coordinates (y up); sizes are points and do not scale with the pet.
namespace LaserTargetPainter {

// Draws the kind at `center` at time `t`; the spaceship faces `facingRight`. Leaves the painter's
// state as it found it.
void draw(QPainter& p, LaserTargetKind kind, Point center, double t, bool facingRight = true);
// The vector spaceship, nose toward +x.
void drawBebopVectorRightFacing(QPainter& p, Point center, double t);

// The spaceship picture, looked up once for the life of the process; null when there is none.
const QImage& swordfishImage();

// The designers' contact sheet: every kind over a light and a dark background with its name and
// users, at a fixed time. Nothing when the image or its encoding cannot be made.
std::optional<QByteArray> renderPreviewPNG();
// The caption under a kind on the sheet: its skins and realms, "(fallback)" when none.
QString usageLine(LaserTargetKind kind);
// The `--laser-preview <path>` mode.
int runPreviewSwitch(const QString& path);

}  // namespace LaserTargetPainter
