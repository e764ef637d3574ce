/*
 * Builds a frameless card whose children sit at fixed coordinates, with no layout to move them.
 * The constructor styles them and parks the window off screen; configure() must run before the
 * card is shown, since it sets the text, the size and the children's places together. Each click
 * ends in a handler that calls the owner's callback, and Return takes the same path as "Procedi".
 */
#include "UI/Windows/AmbientPanel.h"

#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

AmbientPanel::AmbientPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      label_(new QLabel(this)),
      proceedBtn_(new QPushButton(QStringLiteral("Procedi"), this)),
      exploreBtn_(new QPushButton(QStringLiteral("Esplora l'idea"), this)),
      closeBtn_(new QPushButton(QStringLiteral("✕"), this)) {
    setObjectName(QStringLiteral("ambientPanel"));
    setWindowTitle(QStringLiteral("Tarbik: idea"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    label_->setWordWrap(true);
    QFont lf = label_->font();
    lf.setPixelSize(13);
    lf.setWeight(QFont::Medium);
    label_->setFont(lf);
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont bf = exploreBtn_->font();
    bf.setPixelSize(12);
    exploreBtn_->setFont(bf);
    bf.setWeight(QFont::DemiBold);
    proceedBtn_->setFont(bf);
    proceedBtn_->setDefault(true);
    QFont cf = closeBtn_->font();
    cf.setPixelSize(11);
    closeBtn_->setFont(cf);
    closeBtn_->setFlat(true);
    closeBtn_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,128); border: none; background: transparent;"));
    connect(proceedBtn_, &QPushButton::clicked, this, &AmbientPanel::proceedClicked);
    connect(exploreBtn_, &QPushButton::clicked, this, &AmbientPanel::exploreClicked);
    connect(closeBtn_, &QPushButton::clicked, this, &AmbientPanel::closeClicked);
    // Off screen until placed.
    setGeometry(-2000, -2000, panelWidth, 120);
}

void AmbientPanel::configure(const QString& teaser) {
    label_->setText(QStringLiteral("🐰 ") + teaser);
    // 292 is the card's 320 minus 14 on each side. The 40 stands in when the label reports no
    // height for that width.
    const int h = int(std::ceil(label_->heightForWidth(292) > 0 ? label_->heightForWidth(292) : 40));
    // 66 is 14 above the text, 10 between text and buttons, 28 of button and 14 below. A text 32
    // high gives H = 98: label from 14 to 46, buttons from 56 to 84.
    const int H = h + 66;
    setFixedSize(panelWidth, H);
    // Qt's y grows downward: the label sits at the top, the buttons 14 pt above the bottom edge.
    label_->setGeometry(14, H - 52 - h, 292, h);
    exploreBtn_->setGeometry(14, H - 14 - 28, 142, 28);
    proceedBtn_->setGeometry(164, H - 14 - 28, 142, 28);
    // The cross overlaps the label's top right corner; created after the label, it is stacked
    // above it and gets the clicks there.
    closeBtn_->setGeometry(296, 4, 18, 18);
}

void AmbientPanel::proceedClicked() {
    // Calling an empty std::function throws, so an unset callback is skipped; the other two
    // handlers do the same.
    if (onProceed) onProceed();
}
void AmbientPanel::exploreClicked() {
    if (onExplore) onExplore();
}
void AmbientPanel::closeClicked() {
    if (onDismiss) onDismiss();
}

void AmbientPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        proceedClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AmbientPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset centres the 1 px outline on the pixels, so the window's edge does not
    // cut it.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(card, QColor::fromRgbF(0.13, 0.13, 0.13, 0.97));
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12), 1));
    p.drawPath(card);
}
