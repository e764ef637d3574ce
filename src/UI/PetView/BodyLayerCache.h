#pragma once

#include <functional>

#include <QImage>
#include <QRect>
#include <QtGlobal>

class QPainter;

// The body of a sleeping pet, kept as drawn while only its sleep Zs drift around it: those move on
// ten times a second, the body only when something it is drawn from changes. The body is drawn into
// an image of the target's size with the target painter's own transform and state, so its pixels are
// the very ones drawing it on the target would give; only its painted part is kept. Its painted
// pixels are copied onto the target when nothing drawn earlier lies on or next to them, which is
// exactly what drawing it there would leave; otherwise it is drawn as usual.
class BodyLayerCache {
public:
    // Draws the body with `drawBody` into `p`, from the kept layer when `key` (everything the body is
    // drawn from) is the one it was drawn with. Returns false, drawing nothing, when the painter is
    // not one the layer can stand in for (not a plain image, clipped, translucent, another blend).
    bool draw(QPainter& p, quint64 key, const std::function<void(QPainter&)>& drawBody);
    void clear();

    // How many times the kept layer stood in for drawing the body, how often the layer was drawn
    // anew, and how often something under the body had it drawn on the target after all.
    qint64 reused() const { return reused_; }
    qint64 drawn() const { return drawn_; }
    qint64 blended() const { return blended_; }

private:
    quint64 key_ = 0;
    bool valid_ = false;
    QImage layer_;  // the painted part only, at `at_` in the target
    QPoint at_;
    qint64 reused_ = 0;
    qint64 drawn_ = 0;
    qint64 blended_ = 0;
};
