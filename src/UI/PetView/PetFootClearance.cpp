#include "UI/PetView/PetFootClearance.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QRect>

double PetFootClearance::measureOverhang(const std::function<void(QPainter&)>& draw, double footX, double footY,
                                         double radius) {
    const int side = std::clamp(int(std::ceil(8 * radius)) + 40, 64, 1024);
    const int footRow = side / 2;  // the foot line lies on a pixel edge, as on the screen
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        // Only the rows below the foot are looked at: whatever lies wholly above them is not even
        // rasterised. Pixel rows are independent, so the rows kept come out exactly as unclipped.
        p.setClipRect(QRect(0, footRow, side, side - footRow));
        p.translate(0, side);
        p.scale(1, -1);
        p.translate(footRow - footX, side - footRow - footY);
        draw(p);
    }
    // Rows from footRow down lie below the foot (the image is y down).
    for (int row = side - 1; row >= footRow; --row) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(row));
        for (int x = 0; x < side; ++x) {
            if (qAlpha(line[x]) > 8) return row - footRow + 1;
        }
    }
    return 0;
}

double PetFootClearance::lift(double footY, double screenBottomY, double overhang) {
    if (!std::isfinite(screenBottomY) || overhang <= 0) return 0;
    // A pet standing on a higher floor, or falling past the edge, is drawn where it is.
    if (footY < screenBottomY - 1 || footY >= screenBottomY + overhang) return 0;
    return screenBottomY + overhang - footY;
}

double PetFootClearance::liftFor(long long lookKey, double now, double footY, double screenBottomY,
                                 const std::function<double()>& measure) {
    return liftFor(lookKey, std::nullopt, now, footY, screenBottomY, measure);
}

double PetFootClearance::liftFor(long long lookKey, std::optional<quint64> drawingKey, double now, double footY,
                                 double screenBottomY, const std::function<double()>& measure) {
    if (!std::isfinite(screenBottomY) || footY > screenBottomY + 200 || footY < screenBottomY - 1) return 0;
    if (lookKey != key_) {
        key_ = lookKey;
        overhang_ = measure();
        measuredAt_ = now;
        drawingKey_ = drawingKey;
        interval_ = kFirstInterval;
    } else if (now - measuredAt_ >= interval_ || now < measuredAt_) {
        if (!drawingKey || drawingKey != drawingKey_) {
            const double reach = measure();
            // A look that keeps reaching no further has shown its longest stride: it is looked at
            // less and less often, and again at the old pace as soon as it reaches further.
            interval_ = reach > overhang_ ? kFirstInterval : std::min(interval_ * 2, kLongestInterval);
            overhang_ = std::max(overhang_, reach);
        }
        measuredAt_ = now;
        drawingKey_ = drawingKey;
    }
    return lift(footY, screenBottomY, overhang_);
}
