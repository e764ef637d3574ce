#pragma once

#include <functional>

#include <QWidget>

#include "UI/DesignKit/DesignKit.h"

class QLabel;
class RoundedPanelView;

// A clickable, menu-like row: icon, title and a key hint or a trailing control. Only a row with a
// click closure highlights under the pointer.
class PanelRowView : public QWidget {
    Q_OBJECT
public:
    PanelRowView(const QString& icon, const QString& title, const QString& keyHint, QWidget* trailing,
                 const DesignKit::Colors& colors, double cornerRadius, QWidget* parent = nullptr);

    std::function<void()> onClick;
    bool hovered() const { return hovered_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }
    RoundedPanelView* background() const { return bg_; }

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    RoundedPanelView* bg_;
    QLabel* title_;
    QLabel* hint_ = nullptr;
    bool hovered_ = false;
    DesignKit::Colors colors_;
};
