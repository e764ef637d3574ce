#pragma once

#include <functional>

#include <QPushButton>

// A push button that runs a closure.
class ClosureButton : public QPushButton {
    Q_OBJECT
public:
    explicit ClosureButton(const QString& title, QWidget* parent = nullptr);
    std::function<void()> onClick;
    void fire() {
        if (onClick) onClick();
    }
};
