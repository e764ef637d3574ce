#include "UI/Windows/ChatHistory/GrowingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include <cmath>

#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/PasteGuard.h"

namespace {
constexpr int kInsetV = 7;
// Longer than any word or ordinary link: a run past it is wrapped anywhere.
constexpr qsizetype kLongRun = 200;

bool hasLongRun(QStringView text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == QChar(0x200B) ? 0 : run + 1;
        if (run > kLongRun) return true;
    }
    return false;
}
}  // namespace

GrowingTextView::GrowingTextView(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f = font();
    f.setPointSizeF(14);
    setFont(f);
    document()->setDocumentMargin(0);
    setViewportMargins(2, kInsetV, 2, kInsetV);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    colourPlaceholder();
    // A paste goes in through the same length rule as a drop.
    PasteGuard* guard = PasteGuard::install(this, [this](const QString& text) {
        QMimeData pasted;
        pasted.setText(text);
        insertFromMimeData(&pasted);
        ensureCursorVisible();
    });
    // Return pressed while a paste is still on its way sends the line once the paste is in.
    connect(guard, &PasteGuard::settled, this, [this] {
        if (!submitAfterPaste_) return;
        submitAfterPaste_ = false;
        submit();
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        chooseWrapFor({});
        if (onContentChange) onContentChange();
    });
}

void GrowingTextView::paste() {
    if (PasteGuard* guard = PasteGuard::of(this)) guard->paste();
}

void GrowingTextView::submit() {
    const QString text = toPlainText();
    if (onSubmit && !text.isEmpty()) onSubmit(text);
}

qsizetype GrowingTextView::textLength() const { return document()->characterCount() - 1; }

qsizetype GrowingTextView::room() const {
    const QTextCursor c = textCursor();
    return kMaxLength - (textLength() - (c.selectionEnd() - c.selectionStart()));
}

void GrowingTextView::chooseWrapFor(const QString& incoming) {
    const bool anywhere = hasLongRun(incoming) || hasLongRun(toPlainText());
    if (anywhere == wrapsAnywhere_) return;
    wrapsAnywhere_ = anywhere;
    setWordWrapMode(anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void GrowingTextView::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const qsizetype fits = std::max<qsizetype>(room(), 0);
    if (text.size() <= fits) {
        // The wrap is chosen before the text goes in, so it is laid out once, the cheap way.
        chooseWrapFor(text);
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData kept;
    kept.setText(ChatMessage::leftWhole(text, fits));
    chooseWrapFor(kept.text());
    QTextEdit::insertFromMimeData(&kept);
    if (onTextCut) onTextCut();
}

void GrowingTextView::inputMethodEvent(QInputMethodEvent* e) {
    const qsizetype fits = std::max<qsizetype>(room(), 0);
    if (e->commitString().size() <= fits) {
        QTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    kept.setCommitString(ChatMessage::leftWhole(e->commitString(), fits), e->replacementStart(),
                         e->replacementLength());
    QTextEdit::inputMethodEvent(&kept);
    if (onTextCut) onTextCut();
}

void GrowingTextView::colourPlaceholder() {
    // The platform's placeholder colour is a half-transparent black whatever the palette: on the dark
    // one it vanished into the field.
    const QColor colour = DesignKit::Colors::make(DesignKit::currentPalette()).secondaryText;
    if (palette().color(QPalette::PlaceholderText) == colour) return;
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, colour);
    setPalette(p);
}

void GrowingTextView::changeEvent(QEvent* e) {
    QTextEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) colourPlaceholder();
}

int GrowingTextView::contentHeight() const {
    const auto* layout = document()->documentLayout();
    if (!layout) return 0;
    // The editor lays its text out lazily; measure a copy laid out at the same width now.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(viewport()->width() > 0 ? viewport()->width() : document()->textWidth());
    return int(std::ceil(copy->size().height())) + 2 * kInsetV;
}

void GrowingTextView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!(e->modifiers() & Qt::ShiftModifier)) {
            const PasteGuard* guard = PasteGuard::of(this);
            if (guard && guard->reading()) submitAfterPaste_ = true;
            else submit();
            e->accept();
            return;
        }
        // Shift-Return: a plain line break, not a paragraph with its own format.
        if (room() < 1) {
            if (onTextCut) onTextCut();
        } else {
            insertPlainText(QStringLiteral("\n"));
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (onEscape) onEscape();
        e->accept();
        return;
    }
    // A typed character past the limit does not go in; editing keys and shortcuts still work.
    const QString typed = e->text();
    const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (inserts && typed.size() > room()) {
        if (onTextCut) onTextCut();
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}
