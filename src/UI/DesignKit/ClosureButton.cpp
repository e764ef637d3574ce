/*
 * Routes each click to fire(), which runs onClick if set.
 */
#include "UI/DesignKit/ClosureButton.h"

ClosureButton::ClosureButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    connect(this, &QPushButton::clicked, this, &ClosureButton::fire);
}
