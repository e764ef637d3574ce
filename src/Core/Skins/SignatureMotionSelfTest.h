#pragma once

// `--motion-test`: checks the decoding of motion blocks, the phases and plans of signature
// motion, and the per-frame anchors, drawing offsets and behaviour styles of skin manifests, one
// line per check, then a verdict line.
namespace SignatureMotionSelfTest {

// Prints to standard output; returns 0 when every check passed, else 1.
int run();

// Where a canvas pixel of a frame lands on screen, given how the frame is drawn: the pet's feet,
// the frame's shifts, the mirroring signs, the drawing rectangle's origin and height and the scale.
struct AnchorDrawing {
    double petX = 0, petY = 0, shiftX = 0, shiftY = 0;
    double xSign = 1, ySign = 1;
    double rectX = 0, rectY = 0, height = 0, scale = 1;
};
std::pair<double, double> anchorToScreen(const AnchorDrawing& d, double ax, double ay);

}  // namespace SignatureMotionSelfTest
