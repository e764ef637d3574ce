#pragma once

#include <QImage>
#include <QWidget>

class QVariantAnimation;

// The small realm badge that turns while the pet works on an answer.
class SpinningRegnoView : public QWidget {
    Q_OBJECT
public:
    explicit SpinningRegnoView(QWidget* parent = nullptr);

    void setIcon(const QImage& icon);
    void startSpinning();
    void stopSpinning();
    bool isSpinning() const;
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage icon_;
    double angle_ = 0;
    QVariantAnimation* spin_;
};
