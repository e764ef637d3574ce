#include "UI/DesignKit/PanelRowView.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "UI/DesignKit/RoundedPanelView.h"

PanelRowView::PanelRowView(const QString& icon, const QString& title, const QString& keyHint,
                           QWidget* trailing, const DesignKit::Colors& colors, double cornerRadius,
                           QWidget* parent)
    : QWidget(parent), bg_(new RoundedPanelView(this)), title_(new QLabel(this)), colors_(colors) {
    setFixedHeight(30);
    bg_->setCornerRadius(cornerRadius);
    QPointer<PanelRowView> self(this);
    const QColor hoverBG = colors.rowHoverBG;
    bg_->resolve = [self, hoverBG](RoundedPanelView& panel) {
        panel.backgroundColor = (self && self->hovered_) ? hoverBG : QColor(Qt::transparent);
    };
    bg_->lower();

    auto* iconLabel = new QLabel(icon, this);
    QFont f13 = iconLabel->font();
    f13.setPointSizeF(13);
    iconLabel->setFont(f13);
    iconLabel->setFixedWidth(20);
    title_->setText(title);
    title_->setFont(f13);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::WindowText, colors.text);
    title_->setPalette(tp);
    title_->setMinimumWidth(0);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    layout->addWidget(iconLabel);
    layout->addWidget(title_, 1);
    if (trailing) {
        trailing->setParent(this);
        layout->addWidget(trailing);
    } else if (!keyHint.isEmpty()) {
        hint_ = new QLabel(keyHint, this);
        QFont f10 = hint_->font();
        f10.setPointSizeF(10);
        hint_->setFont(f10);
        QPalette hp = hint_->palette();
        hp.setColor(QPalette::WindowText, colors.tertiaryText);
        hint_->setPalette(hp);
        layout->addWidget(hint_);
        layout->setContentsMargins(8, 0, 10, 0);
    }
}

void PanelRowView::enterEvent(QEnterEvent*) {
    if (!onClick) return;
    hovered_ = true;
    bg_->update();
}

void PanelRowView::leaveEvent(QEvent*) {
    hovered_ = false;
    bg_->update();
}

void PanelRowView::mouseReleaseEvent(QMouseEvent* e) {
    if (onClick && rect().contains(e->position().toPoint())) onClick();
}

void PanelRowView::resizeEvent(QResizeEvent*) { bg_->setGeometry(rect()); }
