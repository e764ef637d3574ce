#include "UI/Windows/ChatHistory/SpinningRegnoView.h"

#include <QPainter>
#include <QVariantAnimation>

SpinningRegnoView::SpinningRegnoView(QWidget* parent) : QWidget(parent), spin_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // One clockwise turn every 1.1 s, for as long as the owner lets it run.
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1100);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toDouble();
        update();
    });
}

void SpinningRegnoView::setIcon(const QImage& icon) {
    icon_ = icon;
    update();
}

void SpinningRegnoView::startSpinning() {
    spin_->stop();
    spin_->start();
}

void SpinningRegnoView::stopSpinning() {
    spin_->stop();
    angle_ = 0;
    update();
}

bool SpinningRegnoView::isSpinning() const { return spin_->state() == QAbstractAnimation::Running; }

void SpinningRegnoView::paintEvent(QPaintEvent*) {
    if (icon_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    const QSizeF s = QSizeF(icon_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    p.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), icon_);
}
