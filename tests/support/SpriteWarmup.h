#pragma once

#include <QCoreApplication>
#include <QThread>

#include "UI/PetView/PetView.h"

// The view's renderer of the worn skin, once its first frames have decoded off the main thread;
// nothing when the skin has none to draw.
inline SpriteSkinRenderer* waitForSpriteRenderer(PetView& view) {
    SpriteSkinRenderer* renderer = view.activeSpriteRenderer();
    while (!renderer && view.spriteSkinWarming()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
        renderer = view.activeSpriteRenderer();
    }
    return renderer;
}
