#include "UI/DesignKit/ChipView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "UI/Text/EmojiText.h"

ChipView::ChipView(const QString& title, double cornerRadius, QWidget* parent)
    : QWidget(parent), title_(title), label_(new QLabel(this)), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    QFont f = label_->font();
    f.setPointSizeF(11);
    f.setWeight(QFont::Medium);
    label_->setFont(f);
    label_->setAlignment(Qt::AlignCenter);
    // Those sequences show as their colour picture only as rich text.
    const bool emoji = EmojiText::hasEmojiSequence(title);
    label_->setTextFormat(emoji ? Qt::RichText : Qt::PlainText);
    label_->setText(emoji ? EmojiText::html(title) : title);
    // The title is part of the button: a rich-text label would keep the click for itself (its text
    // control takes the press), and a chip with an emoji picture in its title would never react.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(label_);
    setFixedHeight(26);
}

void ChipView::apply(bool selected, const DesignKit::Colors& colors) {
    selected_ = selected;
    colors_ = colors;
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, selected ? colors.chipSelectedText : colors.text);
    label_->setPalette(p);
    update();
}

void ChipView::paintEvent(QPaintEvent*) {
    if (!colors_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? colors_->accent : colors_->chipUnselectedBG);
    p.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

void ChipView::mouseReleaseEvent(QMouseEvent* e) {
    // A press dragged off the chip and released outside is no click.
    if (!rect().contains(e->position().toPoint())) return;
    if (onClickClosure) {
        onClickClosure();
    } else if (target_ && !action_.isEmpty()) {
        QMetaObject::invokeMethod(target_, action_.constData());
    }
}
