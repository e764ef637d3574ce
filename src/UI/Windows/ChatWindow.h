#pragma once

#include <functional>
#include <optional>

#include <QLineEdit>
#include <QWidget>

#include "Geometry/Rect.h"

class QLabel;

// The one-line field in which the user types to the pet. The editing shortcuts are the line edit's own
// (Ctrl+C, V, X, A, Z); nothing rewrites what is typed.
class CopyPasteTextField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

// The balloon that holds the field and its hint.
class ChatView : public QWidget {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    CopyPasteTextField* textField() const { return textField_; }
    QLabel* helpLabel() const { return helpLabel_; }

    // Gets every trimmed, non-empty message; the world's chat entry in the program.
    std::function<void(const QString&)> onSend;
    // Hides the panel (Escape).
    std::function<void()> onCancel;

    static QString idleHint();
    static QString thinkingHint();
    // Said when a paste or a drop did not fit in the field and only its start went in.
    static QString tooLongHint();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send();

    CopyPasteTextField* textField_;
    QLabel* helpLabel_;
};

class ChatWindow : public QWidget {
    Q_OBJECT
public:
    ChatWindow();
    ChatView* chatView() const { return view_; }

    // Where the panel's bottom-left corner goes (y-up): centred over the pet, its balloon's tail 140 pt
    // above the head line, kept 8 pt inside the play area. Nothing when the play area is empty.
    static std::optional<Point> placement(Point pet, bool onCeiling, double bodyRadius, const Rect& fullBounds);

    // Resets the hint, moves the panel (when a place is given; y-up on a primary screen of the given
    // height), and shows it with the keyboard in the field.
    void open(std::optional<Point> origin, double screenHeight);

private:
    ChatView* view_;
};
