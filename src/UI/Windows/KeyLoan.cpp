/*
 * Lets a small window answer keys while the keyboard focus stays in a text input. lendFrom puts
 * this object as event filter on the input, on the window and on their native windows; eventFilter
 * then either gives a key press to the window through wants and take, or lets it reach the input.
 * The holding_ flag decides which, and clicks, typing and hiding the window change it.
 */
#include "UI/Windows/KeyLoan.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace TypingFocus {

QWidget* input(const QWidget* besides) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !f->isVisible() || !f->testAttribute(Qt::WA_InputMethodEnabled)) return nullptr;
    // An input in the window being opened, or one beside it, doesn't count.
    if (besides && f->window() == besides->window()) return nullptr;
    return f;
}

void showWithoutKeyboard(QWidget* window) {
    if (!window) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    // The widget tells its native window only when it makes it.
    if (QWindow* handle = window->windowHandle()) handle->setProperty("_q_showWithoutActivating", true);
    window->show();
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
}

}  // namespace TypingFocus

KeyLoan::KeyLoan(QWidget* window) : QObject(window), window_(window) {}

KeyLoan::~KeyLoan() { watch(false); }

bool KeyLoan::isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

bool KeyLoan::isEmptyInput(const QWidget* input) {
    if (const auto* line = qobject_cast<const QLineEdit*>(input)) return line->text().isEmpty();
    if (const auto* text = qobject_cast<const QTextEdit*>(input)) return text->document()->isEmpty();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(input)) return plain->document()->isEmpty();
    return input->inputMethodQuery(Qt::ImSurroundingText).toString().isEmpty();
}

// Removes the old filters first, so repeated calls don't pile up; guarded pointers skip objects
// already deleted.
void KeyLoan::watch(bool on) {
    if (input_) input_->removeEventFilter(this);
    if (inputWindow_) inputWindow_->removeEventFilter(this);
    if (ownWindow_) ownWindow_->removeEventFilter(this);
    if (window_) window_->removeEventFilter(this);
    inputWindow_ = nullptr;
    ownWindow_ = nullptr;
    if (!on || !input_) return;
    input_->installEventFilter(this);
    inputWindow_ = input_->window()->windowHandle();
    if (inputWindow_) inputWindow_->installEventFilter(this);
    ownWindow_ = window_ ? window_->windowHandle() : nullptr;
    if (ownWindow_) ownWindow_->installEventFilter(this);
    if (window_) window_->installEventFilter(this);
}

void KeyLoan::lendFrom(QWidget* input) {
    // Must come before input_ changes, or the filters would stay on the previous input.
    watch(false);
    input_ = input;
    holding_ = false;
    const unsigned loan = ++loan_;
    if (!input) return;
    watch(true);
    // The line that asked for the window may still be on its way out of the input: look once it has
    // gone. A key handled before the look has begun the next line.
    QTimer::singleShot(0, this, [this, loan] {
        // A newer loan has raised loan_, so this look, queued for the old one, does nothing.
        if (loan == loan_ && input_ && isEmptyInput(input_)) holding_ = true;
    });
}

bool KeyLoan::eventFilter(QObject* watched, QEvent* e) {
    if (!input_) return QObject::eventFilter(watched, e);
    if (watched == input_ && e->type() == QEvent::KeyPress && holding_) {
        const auto* key = static_cast<const QKeyEvent*>(e);
        // Shift reaches the input and the hold goes on, so the letter after it is still judged.
        if (isModifierKey(key->key())) return false;
        if (wants && wants(*key)) {
            if (take) take(*key);
            return true;
        }
        // Cleared before the callback, which therefore already sees the keys given back.
        holding_ = false;
        if (onTypingResumed) onTypingResumed();
        return false;
    }
    // Gone from the screen, the window answers to nothing more.
    if (watched == window_ && e->type() == QEvent::Hide) {
        end();
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == inputWindow_) holding_ = false;
        else if (watched == ownWindow_) holding_ = input_->isVisible();
    }
    return QObject::eventFilter(watched, e);
}
