#pragma once

#include <functional>

#include <QColor>
#include <QWidget>

// A rounded background panel. `resolve` runs before every repaint, so a panel whose closure reads the
// current palette restyles itself without being rebuilt.
class RoundedPanelView : public QWidget {
    Q_OBJECT
public:
    explicit RoundedPanelView(QWidget* parent = nullptr);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);

    std::function<void(RoundedPanelView&)> resolve;
    QColor backgroundColor = Qt::transparent;
    double borderWidth = 0;
    QColor borderColor;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double cornerRadius_ = 14;
};
