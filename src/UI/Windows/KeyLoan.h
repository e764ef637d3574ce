#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;
class QWindow;

// Where the user types in the pet's windows, for a window the pet opens while they do.
namespace TypingFocus {

// The pet's text input that holds the keyboard (the chat's, for one), when it is not in `besides`'s
// window; nothing while the keyboard is elsewhere.
QWidget* input(const QWidget* besides = nullptr);

// Shows `window` in front of the user and leaves the keyboard where they type. Handing the keyboard
// to a window that has just come up is the window manager's, and it takes its time: a key typed
// meanwhile lands in neither window.
void showWithoutKeyboard(QWidget* window);

}  // namespace TypingFocus

// The keys a small window (the card of examples, the clipboard picker) answers to, borrowed from the
// input the user types in while the window stays out of the keyboard's way. Every key goes through
// the input in the order typed, so none is lost whoever gets it.
//
// The window holds the keys from its opening, unless by then the user has begun the next line, until
// they type a key it does not answer to or click in the input's window; a click on the window takes
// the keys back. Modifier keys pressed on their own change nothing.
class KeyLoan : public QObject {
    Q_OBJECT
public:
    // Tied to `window`, whose clicks take the keys back.
    explicit KeyLoan(QWidget* window);
    ~KeyLoan() override;

    // Whether the window answers to a key.
    std::function<bool(const QKeyEvent&)> wants;
    // Gives the window a key it answers to.
    std::function<void(const QKeyEvent&)> take;
    // The user typed a key the window does not answer to while it held them: the key goes on to the
    // input.
    std::function<void()> onTypingResumed;

    // Borrows from `input` (nothing: ends the loan). The window holds the keys from the next turn of
    // the event loop when the input is empty then: a line being typed is the user's, whatever keys it
    // goes on with.
    void lendFrom(QWidget* input);
    void end() { lendFrom(nullptr); }
    QWidget* input() const { return input_.data(); }
    bool holding() const { return holding_ && input_; }

    // Pressed on its own on the way to a letter (Shift for a capital, AltGr for "@"): not yet typing.
    static bool isModifierKey(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void watch(bool on);
    static bool isEmptyInput(const QWidget* input);

    QPointer<QWidget> window_;
    QPointer<QWidget> input_;
    QPointer<QWindow> inputWindow_;
    QPointer<QWindow> ownWindow_;
    bool holding_ = false;
    // Tells a pending start of the hold from a later loan's.
    unsigned loan_ = 0;
};
