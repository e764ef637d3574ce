#pragma once

#include <QColor>
#include <QWidget>

// A pill-shaped progress bar. A small non-zero fraction still shows a full round dot.
class StatBarView : public QWidget {
    Q_OBJECT
public:
    explicit StatBarView(QWidget* parent = nullptr);

    double fraction = 0;
    QColor trackColor = QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
    QColor fillColor;

protected:
    void paintEvent(QPaintEvent*) override;
};
