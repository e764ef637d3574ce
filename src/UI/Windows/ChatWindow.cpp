#include "UI/Windows/ChatWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "Model/ChatMessage.h"
#include "UI/Windows/PasteGuard.h"

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 140;

// The balloon with its tail, in y-down widget coordinates.
QPainterPath balloonPath(const QRectF& bounds) {
    // Inset 10 on every side, 7 more at top and bottom, then up by 7 (y-up): in y-down the balloon
    // spans 10..116 for a 140 pt view, the tail below it.
    const QRectF r = bounds.adjusted(10, 10 + 7 - 7, -10, -10 - 7 - 7);
    const double c = 18, midX = bounds.center().x();
    QPainterPath p;
    p.moveTo(r.left() + c, r.top());
    p.lineTo(r.right() - c, r.top());
    p.arcTo(QRectF(r.right() - 2 * c, r.top(), 2 * c, 2 * c), 90, -90);
    p.lineTo(r.right(), r.bottom() - c);
    p.arcTo(QRectF(r.right() - 2 * c, r.bottom() - 2 * c, 2 * c, 2 * c), 0, -90);
    p.lineTo(midX + 14, r.bottom());
    p.lineTo(midX, r.bottom() + 14);
    p.lineTo(midX - 14, r.bottom());
    p.lineTo(r.left() + c, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * c, 2 * c, 2 * c), 270, -90);
    p.lineTo(r.left(), r.top() + c);
    p.arcTo(QRectF(r.left(), r.top(), 2 * c, 2 * c), 180, -90);
    p.closeSubpath();
    return p;
}
}  // namespace

QString ChatView::idleHint() { return QStringLiteral("scrivi e premi Invio · Esc per chiudere"); }
QString ChatView::thinkingHint() { return QStringLiteral("il tarbik sta pensando…"); }
QString ChatView::tooLongHint() {
    return QStringLiteral("✂️ troppo lungo per me! ho tenuto solo l'inizio, fino a %1 caratteri")
        .arg(QLocale(QStringLiteral("it_IT")).toString(qlonglong(ChatMessage::kMaxTextLength)));
}

ChatView::ChatView(QWidget* parent)
    : QWidget(parent), textField_(new CopyPasteTextField(this)), helpLabel_(new QLabel(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kHeight);
    // Frames given y-up from the bottom in the design; here y-down from the top.
    textField_->setGeometry(28, kHeight - 30 - 42, 424, 42);
    textField_->setPlaceholderText(QStringLiteral("ciao tarbik…"));
    QFont f = textField_->font();
    f.setPointSizeF(17);
    textField_->setFont(f);
    textField_->installEventFilter(this);
    // The field keeps only what fits of a paste; say so rather than drop the rest unseen.
    PasteGuard::install(textField_, [this](const QString& pasted) {
        const qsizetype kept = textField_->text().size() - textField_->selectedText().size();
        textField_->insert(pasted);
        if (kept + pasted.size() > textField_->maxLength()) helpLabel_->setText(tooLongHint());
    });
    // As much as a chat line keeps.
    textField_->setMaxLength(int(ChatMessage::kMaxTextLength));

    helpLabel_->setGeometry(28, kHeight - 84 - 22, 424, 22);
    helpLabel_->setText(idleHint());
    QFont hf = helpLabel_->font();
    hf.setPointSizeF(12);
    helpLabel_->setFont(hf);
    helpLabel_->setAlignment(Qt::AlignCenter);
    helpLabel_->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette hp = helpLabel_->palette();
    hp.setColor(QPalette::WindowText, QColor::fromRgbF(0, 0, 0, 0.55));
    helpLabel_->setPalette(hp);

    connect(textField_, &QLineEdit::returnPressed, this, &ChatView::send);
}

void ChatView::send() {
    const QString text = textField_->text().trimmed();
    if (text.isEmpty()) return;
    if (onSend) onSend(text);
    textField_->clear();
    helpLabel_->setText(thinkingHint());
}

bool ChatView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textField_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (onCancel) onCancel();
            else if (window()) window()->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPainterPath path = balloonPath(QRectF(rect()));
    // A soft shadow under the fill only.
    for (int i = 6; i >= 1; --i) {
        p.fillPath(path.translated(0, 3 + i * 0.5), QColor::fromRgbF(0, 0, 0, 0.28 / 10));
    }
    p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.97));
    p.setPen(QPen(QColor::fromRgbF(0.18, 0.18, 0.18, 1.0), 1.8));
    p.drawPath(path);
}

ChatWindow::ChatWindow()
    // Outside the window manager, like the overlay, so that the two can be kept in order; it takes
    // the keyboard directly when it opens.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint |
                           Qt::BypassWindowManagerHint),
      view_(new ChatView(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(-1000, -1000, kWidth, kHeight);
    view_->setGeometry(0, 0, kWidth, kHeight);
    view_->onCancel = [this] { hide(); };
}

std::optional<Point> ChatWindow::placement(Point pet, bool onCeiling, double r, const Rect& b) {
    if (b.isEmpty()) return std::nullopt;
    const double head = onCeiling ? pet.y - 2 * r : pet.y + 2 * r;
    const double top = std::max(pet.y, head);
    double x = pet.x - 240, y = top + 130;
    x = std::max(b.minX() + 8, std::min(x, b.maxX() - kWidth - 8));
    y = std::max(b.minY() + 8, std::min(y, b.maxY() - kHeight - 8));
    return Point(x, y);
}

void ChatWindow::open(std::optional<Point> origin, double screenHeight) {
    view_->helpLabel()->setText(ChatView::idleHint());
    if (origin) move(int(std::lround(origin->x)), int(std::lround(screenHeight - origin->y - kHeight)));
    show();
    raise();
    activateWindow();
    view_->textField()->setFocus();
}
