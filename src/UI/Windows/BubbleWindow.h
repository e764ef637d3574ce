#pragma once

#include <functional>
#include <optional>

#include <QTextEdit>
#include <QWidget>

#include "UI/Windows/BubbleLayout.h"

// The text of the speech bubble, selectable and copyable, laid exactly over the balloon the pet view
// draws. Pointing at it holds the line open.
class BubbleTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit BubbleTextView(QWidget* parent = nullptr);

    // Called with true when the pointer enters and false when it leaves; unset, the pointer is ignored.
    std::function<void(bool entered)> onHover;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class BubbleWindow : public QWidget {
    Q_OBJECT
public:
    BubbleWindow();

    BubbleTextView* textView() const { return text_; }

    // Brings the panel in step with the pet's current line: no text hides it; otherwise it moves onto
    // `box` (global y-up points on a primary screen of height `screenHeight`) and shows the text,
    // touching the text view only when the text changed.
    void sync(const std::optional<QString>& text, const BubbleLayout::Box& box, double screenHeight);

    // The thinking dots: ".", ". ." or ". . ." changing twice a second.
    static QString thinkingDots(double mediaSeconds);

private:
    BubbleTextView* text_;
    std::optional<QString> shownText_;
};
