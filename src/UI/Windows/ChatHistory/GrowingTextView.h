#pragma once

#include <functional>

#include <QTextEdit>

#include "Model/ChatMessage.h"

// The composer's multi-line input: Return sends, Shift-Return makes a new line, Escape closes, and the
// height follows the text. It holds at most kMaxLength characters, as much as a chat line keeps:
// a paste or a drop that would go past it is cut at a character boundary and onTextCut is told.
class GrowingTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextView(QWidget* parent = nullptr);

    static constexpr qsizetype kMaxLength = ChatMessage::kMaxTextLength;

    std::function<void(const QString&)> onSubmit;
    std::function<void()> onEscape;
    std::function<void()> onContentChange;
    std::function<void()> onTextCut;

    // The whole text's length in UTF-16 units, without copying it out.
    qsizetype textLength() const;

    // The text's laid-out height plus the vertical insets, in whole points.
    int contentHeight() const;

public slots:
    // Pastes through the field's guard (another program's copy arrives a moment later).
    void paste();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // How many units can still go in when the selection is replaced.
    qsizetype room() const;
    // Wraps anywhere while the text holds a run too long to be a word: wrapping such a run at word
    // boundaries costs time that grows with the square of its length.
    void chooseWrapFor(const QString& incoming);
    // The placeholder in the palette's secondary text colour, readable on the light and the dark
    // palette alike.
    void colourPlaceholder();
    void submit();
    bool wrapsAnywhere_ = false;
    bool submitAfterPaste_ = false;
};
