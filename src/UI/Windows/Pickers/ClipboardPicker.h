#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "Model/ClipboardEntry.h"
#include "UI/Windows/KeyLoan.h"

class World;

// The card of recent clipboard entries beside the pet. Geometry is y-up inside the view, as the
// rows are laid out from the card's top edge downwards.
class ClipboardPickerView : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardPickerView(QWidget* parent = nullptr);

    QPointer<World> world;
    // Puts an entry back on the clipboard; the shell wires it.
    std::function<void(const ClipboardEntry&)> onPick;
    // Hides the owning panel.
    std::function<void()> onClose;

    std::vector<QRectF> rowFrames;
    std::optional<int> hoverIndex;
    std::vector<ClipboardEntry> entries;
    QRectF closeFrame;

    void refresh();
    // Draws into a painter whose coordinates are y-up view points; also records the frames.
    void drawCard(QPainter& p);
    void pointerMoved(QPointF yUp);
    void pointerExited();
    void pointerPressed(QPointF yUp);

    static QString relativeTimeIT(const QDateTime& from, const QDateTime& now);
    // The row's text: new lines as "↵ ", cut to 48 characters and "…" from 51 on.
    static QString rowText(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QPointF toYUp(QPointF qt) const { return {qt.x(), height() - qt.y()}; }
};

// The floating panel that holds a picker, outside the window cycle. Opened while the user types in
// another of the pet's windows, it leaves them the keyboard and borrows from their input only the
// keys it answers to (`keys()`; Escape, which closes it, unless told otherwise); opened otherwise it
// takes the keyboard (Escape closes it).
class PickerPanel : public QWidget {
    Q_OBJECT
public:
    PickerPanel(QWidget* content, QSize size);
    // `typingIn`: where the user is typing (TypingFocus::input), or nothing.
    void presentAt(QPoint topLeft, QWidget* typingIn = nullptr);
    KeyLoan& keys() { return *keys_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    KeyLoan* keys_;
};
