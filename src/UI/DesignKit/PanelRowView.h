#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "UI/DesignKit/DesignKit.h"

class QAbstractButton;
class QLabel;
class RoundedPanelView;

// A clickable, menu-like row: icon, title and a key hint or a trailing control. Only a row with a
// click closure highlights under the pointer. A trailing switch (a button) is labelled by the title:
// a click on the title clicks it, as a check box's own text does.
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
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void fitTitle();
    RoundedPanelView* bg_;
    QLabel* title_;
    QLabel* hint_ = nullptr;
    bool hovered_ = false;
    QPointer<QAbstractButton> labelled_;
    bool pressedOnTitle_ = false;
    DesignKit::Colors colors_;
};
