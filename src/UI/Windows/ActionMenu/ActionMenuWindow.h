#pragma once

#include <QWidget>

class ActionMenuView;
class QPropertyAnimation;

// The borderless 380 × 380 window of the pie menu. It never takes the focus nor the keyboard, and
// holds nothing of the pointer: a press inside it closes it (before a hit button's action runs), a
// press anywhere else goes to what is there and leaves the ring open.
class ActionMenuWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 380;
    ActionMenuWindow();
    ActionMenuView* view() const { return view_; }
    // Shows the window with its top-left corner at the Qt point, fading in over 0.18 s.
    void present(QPoint topLeft);
    void orderOut();

private:
    ActionMenuView* view_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
};
