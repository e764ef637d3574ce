#include "UI/Windows/ChatHistory/GrowingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include <cmath>

namespace {
constexpr int kInsetV = 7;
}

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
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (onContentChange) onContentChange();
    });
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
            const QString text = toPlainText();
            if (onSubmit && !text.isEmpty()) onSubmit(text);
            e->accept();
            return;
        }
        // Shift-Return: a plain line break, not a paragraph with its own format.
        insertPlainText(QStringLiteral("\n"));
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (onEscape) onEscape();
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}
