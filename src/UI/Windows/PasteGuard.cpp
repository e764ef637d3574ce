#include "UI/Windows/PasteGuard.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Desktop/ForeignClipboard.h"

namespace {

// Only X11 asks another program for the copy, and only there does Qt's own question end the program.
bool othersCopy(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    return mode == QClipboard::Selection ? !clipboard->ownsSelection() : !clipboard->ownsClipboard();
}

ForeignClipboard::Reading readCopy(QString xclip, QClipboard::Mode mode) {
    const auto selection =
        mode == QClipboard::Selection ? ForeignClipboard::Selection::primary : ForeignClipboard::Selection::clipboard;
    return ForeignClipboard::read(xclip, selection, PasteGuard::kAskSeconds, false);
}

}  // namespace

PasteGuard::PasteGuard(QAbstractScrollArea* field, Insert insert)
    : QObject(field), field_(field), insert_(std::move(insert)) {
    setObjectName(QStringLiteral("PasteGuard"));
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);
}

PasteGuard* PasteGuard::install(QAbstractScrollArea* field, Insert insert) {
    if (!field) return nullptr;
    if (PasteGuard* existing = of(field)) return existing;
    return new PasteGuard(field, std::move(insert));
}

PasteGuard* PasteGuard::of(const QObject* field) {
    return field ? field->findChild<PasteGuard*>(QStringLiteral("PasteGuard"), Qt::FindDirectChildrenOnly) : nullptr;
}

std::optional<QClipboard::Mode> PasteGuard::pasteMode(const QKeyEvent& e) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->supportsSelection() && e.key() == Qt::Key_Insert &&
        e.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return QClipboard::Selection;
    if (e.matches(QKeySequence::Paste)) return QClipboard::Clipboard;
    return std::nullopt;
}

bool PasteGuard::editable() const {
    if (const auto* t = qobject_cast<const QTextEdit*>(field_)) return !t->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(field_)) return !p->isReadOnly();
    return false;
}

void PasteGuard::insertNow(const QString& text) {
    if (text.isEmpty() || !editable()) return;
    if (insert_) {
        insert_(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(field_)) {
        t->insertPlainText(text);
        t->ensureCursorVisible();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) {
        p->insertPlainText(text);
        p->ensureCursorVisible();
    }
}

void PasteGuard::paste(QClipboard::Mode mode) {
    if (!editable()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    if (!othersCopy(mode)) {
        const QMimeData* data = clipboard->mimeData(mode);
        if (data && data->hasText()) insertNow(data->text());
        return;
    }
    const std::optional<QString>& xclip = ForeignClipboard::xclip();
    if (!xclip) {
        // Without the helper only Qt can ask; its plain-text question is the one that holds.
        insertNow(clipboard->text(mode));
        return;
    }
    auto* watcher = new QFutureWatcher<ForeignClipboard::Reading>(this);
    ++reading_;
    connect(watcher, &QFutureWatcher<ForeignClipboard::Reading>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (const auto text = watcher->result().text) insertNow(*text);
        if (--reading_ == 0) emit settled();
    });
    watcher->setFuture(QtConcurrent::run(&readCopy, *xclip, mode));
}

QMenu* PasteGuard::contextMenu(const QPoint& viewportPos) {
    QMenu* menu = nullptr;
    if (auto* t = qobject_cast<QTextEdit*>(field_)) menu = t->createStandardContextMenu(viewportPos);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) menu = p->createStandardContextMenu(viewportPos);
    if (!menu) return nullptr;
    // The menu's own paste would ask the owner on the main thread: it pastes through the guard.
    for (QAction* a : menu->actions()) {
        if (a->objectName() != QLatin1String("edit-paste")) continue;
        a->disconnect();
        connect(a, &QAction::triggered, this, [self = QPointer<PasteGuard>(this)] {
            if (self) self->paste(QClipboard::Clipboard);
        });
    }
    return menu;
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == field_ && editable()) {
            if (const auto mode = pasteMode(*static_cast<QKeyEvent*>(event))) {
                paste(*mode);
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where it was pressed.
        auto* m = static_cast<QMouseEvent*>(event);
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (watched != field_->viewport() || m->button() != Qt::MiddleButton || !editable() || !clipboard ||
            !clipboard->supportsSelection())
            break;
        const QPoint at = m->position().toPoint();
        if (auto* t = qobject_cast<QTextEdit*>(field_)) t->setTextCursor(t->cursorForPosition(at));
        else if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) p->setTextCursor(p->cursorForPosition(at));
        paste(QClipboard::Selection);
        event->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(event);
        const QPoint at = watched == field_ ? field_->viewport()->mapFrom(field_, c->pos()) : c->pos();
        QMenu* menu = contextMenu(at);
        if (!menu) break;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(c->globalPos());
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
