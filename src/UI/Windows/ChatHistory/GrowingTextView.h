#pragma once

#include <functional>

#include <QTextEdit>

// The composer's multi-line input: Return sends, Shift-Return makes a new line, Escape closes, and the
// height follows the text.
class GrowingTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextView(QWidget* parent = nullptr);

    std::function<void(const QString&)> onSubmit;
    std::function<void()> onEscape;
    std::function<void()> onContentChange;

    // The text's laid-out height plus the vertical insets, in whole points.
    int contentHeight() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
