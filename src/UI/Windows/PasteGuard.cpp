/*
 * Keeps a paste from freezing the program while another X11 program is slow to hand over its copy.
 * One event filter on the application catches paste keys, middle clicks and context menu requests
 * of editable text fields and passes them to a guard object living as a child of the field. The
 * guard inserts the program's own copy at once, but has another program's copy read on a pool
 * thread. Until that answer comes it remembers where each paste was asked for, so that typing in
 * the meantime neither moves the paste nor loses the user's cursor. A replaceable reader function,
 * shared under a mutex, can take the place of the X11 reading.
 */
#include "UI/Windows/PasteGuard.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <utility>

#include "Platform/X11/ForeignClipboard.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcPasteGuard, "PasteGuard")

namespace {

// Held only while g_reader is set or copied. The reader itself runs on the copy with the lock
// released, so a slow one does not hold up setReader() or the next paste.
std::mutex g_readerMutex;
PasteGuard::Reader g_reader;

PasteGuard::Reader currentReader() {
    std::lock_guard lock(g_readerMutex);
    return g_reader;
}

// Only X11 asks another program for the copy, and only there does Qt's own question hold the program.
bool othersCopy(QClipboard::Mode mode) {
    // A reader that was set is asked for every paste, whatever the platform and even when the
    // program owns the clipboard itself.
    if (currentReader()) return true;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    return mode == QClipboard::Selection ? !clipboard->ownsSelection() : !clipboard->ownsClipboard();
}

// Runs on a pool thread, so the time the other program takes to answer is not spent in the event
// loop. An empty optional means no text came: nothing is inserted and readInto() logs it.
std::optional<QString> readOthers(QClipboard::Mode mode) {
    const auto selection =
        mode == QClipboard::Selection ? ForeignClipboard::Selection::primary : ForeignClipboard::Selection::clipboard;
    return ForeignClipboard::read(selection, PasteGuard::kAskSeconds, false).text;
}

// Takes the reader by value: the call keeps its own copy, and a setReader() during the reading
// changes only later ones.
std::optional<QString> readWith(PasteGuard::Reader reader, QClipboard::Mode mode) { return reader(mode); }

// Index into waiting_: the selection has 1, every other mode 0, so a reading of the one does not
// hold back a paste of the other.
int slot(QClipboard::Mode mode) { return mode == QClipboard::Selection ? 1 : 0; }

// The shortcut shown beside a menu entry, as Qt's own text fields show it.
QString accel(QKeySequence::StandardKey key) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) return {};
    const QKeySequence sequence(key);
    // QMenu draws what follows a tab in its shortcut column, so "&Paste" becomes "&Paste\tCtrl+V".
    // It is text only: no shortcut is registered that could compete with the field's own keys.
    return sequence.isEmpty() ? QString() : QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
}

// An entry as Qt's own menus make it: its text from Qt's own translations, its name, its theme icon.
QAction* addEntry(QMenu* menu, const char* context, const char* text, const QString& accelText, const char* name,
                  const char* icon, bool enabled) {
    // The lookup needs Qt's context and source text letter for letter; a changed text finds no
    // translation and shows in English.
    QAction* a = menu->addAction(QCoreApplication::translate(context, text) + accelText);
    a->setObjectName(QLatin1String(name));
    if (icon && QIcon::hasThemeIcon(QLatin1String(icon))) a->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    a->setEnabled(enabled);
    return a;
}

// Whether a paste could bring something: our own copy is looked at; another program's is not asked
// (that is the question that holds the program), so its paste is offered.
bool mayPaste() {
    if (othersCopy(QClipboard::Clipboard)) return true;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText() && !data->text().isEmpty();
}

// A template because QTextEdit and QPlainTextEdit share these method names but no base class that
// declares them. The menu is a child of the field, and the entries act on the field or its guard,
// so none outlives what it works on.
template <class Edit>
QMenu* textEditMenu(Edit* edit, PasteGuard* guard) {
    // Both multi-line classes take their menu texts from this inner Qt class, so the context is
    // its name and not that of the edit.
    const char* ctx = "QWidgetTextControl";
    auto* menu = new QMenu(edit);
    const bool hasSelection = edit->textCursor().hasSelection();
    QTextDocument* doc = edit->document();
    QObject::connect(addEntry(menu, ctx, "&Undo", accel(QKeySequence::Undo), "edit-undo", "edit-undo",
                              doc->isUndoAvailable()),
                     &QAction::triggered, edit, &Edit::undo);
    QObject::connect(addEntry(menu, ctx, "&Redo", accel(QKeySequence::Redo), "edit-redo", "edit-redo",
                              doc->isRedoAvailable()),
                     &QAction::triggered, edit, &Edit::redo);
    menu->addSeparator();
    QObject::connect(addEntry(menu, ctx, "Cu&t", accel(QKeySequence::Cut), "edit-cut", "edit-cut", hasSelection),
                     &QAction::triggered, edit, &Edit::cut);
    QObject::connect(addEntry(menu, ctx, "&Copy", accel(QKeySequence::Copy), "edit-copy", "edit-copy", hasSelection),
                     &QAction::triggered, edit, &Edit::copy);
    // The one clipboard entry that goes to the guard: connected to the edit's own paste() it would
    // ask the other program from the event loop and wait there.
    QObject::connect(addEntry(menu, ctx, "&Paste", accel(QKeySequence::Paste), "edit-paste", "edit-paste", mayPaste()),
                     &QAction::triggered, guard, [guard] { guard->paste(QClipboard::Clipboard); });
    QObject::connect(addEntry(menu, ctx, "Delete", {}, "edit-delete", "edit-delete", hasSelection),
                     &QAction::triggered, edit, [edit] {
                         // textCursor() returns a copy, but the removal works on the shared
                         // document, so the cursor need not be set back.
                         QTextCursor c = edit->textCursor();
                         c.removeSelectedText();
                     });
    menu->addSeparator();
    QObject::connect(addEntry(menu, ctx, "Select All", accel(QKeySequence::SelectAll), "select-all",
                              "edit-select-all", !doc->isEmpty()),
                     &QAction::triggered, edit, &Edit::selectAll);
    return menu;
}

QMenu* lineEditMenu(QLineEdit* line, PasteGuard* guard) {
    const char* ctx = "QLineEdit";
    auto* menu = new QMenu(line);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    // Hidden text, as in a password field, can be neither cut nor copied. Delete stays offered,
    // since it puts nothing on the clipboard.
    const bool shown = line->echoMode() == QLineEdit::Normal;
    const bool hasSelection = line->hasSelectedText();
    QObject::connect(addEntry(menu, ctx, "&Undo", accel(QKeySequence::Undo), "edit-undo", "edit-undo",
                              line->isUndoAvailable()),
                     &QAction::triggered, line, &QLineEdit::undo);
    QObject::connect(addEntry(menu, ctx, "&Redo", accel(QKeySequence::Redo), "edit-redo", "edit-redo",
                              line->isRedoAvailable()),
                     &QAction::triggered, line, &QLineEdit::redo);
    menu->addSeparator();
    QObject::connect(addEntry(menu, ctx, "Cu&t", accel(QKeySequence::Cut), "edit-cut", "edit-cut", hasSelection && shown),
                     &QAction::triggered, line, &QLineEdit::cut);
    QObject::connect(addEntry(menu, ctx, "&Copy", accel(QKeySequence::Copy), "edit-copy", "edit-copy", hasSelection && shown),
                     &QAction::triggered, line, &QLineEdit::copy);
    QObject::connect(addEntry(menu, ctx, "&Paste", accel(QKeySequence::Paste), "edit-paste", "edit-paste", mayPaste()),
                     &QAction::triggered, guard, [guard] { guard->paste(QClipboard::Clipboard); });
    QObject::connect(addEntry(menu, ctx, "Delete", {}, "edit-delete", "edit-delete", hasSelection),
                     &QAction::triggered, line, &QLineEdit::del);
    menu->addSeparator();
    // Off when the field is empty and also when all of it is selected already: with "abc" in the
    // field and "abc" selected there is nothing left to select.
    QObject::connect(addEntry(menu, ctx, "Select All", accel(QKeySequence::SelectAll), "select-all", "edit-select-all",
                              !line->text().isEmpty() && line->selectedText() != line->text()),
                     &QAction::triggered, line, &QLineEdit::selectAll);
    return menu;
}

// Null, disabled and read-only fields say no, and so does a widget of any other class. The filter
// asks before it takes an event, and the guard asks again before it inserts.
bool isEditable(const QWidget* w) {
    if (!w || !w->isEnabled()) return false;
    if (const auto* l = qobject_cast<const QLineEdit*>(w)) return !l->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) return !p->isReadOnly();
    return false;
}

// The application's one filter: every paste and every context menu of an editable text field passes
// here before the field sees it.
class PasteFilter : public QObject {
public:
    // guardApplication() finds an installed filter by this name, so changing it in one place only
    // would install a second filter.
    explicit PasteFilter(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("PasteFilter")); }

protected:
    // True swallows the event, so the field does not paste or open its menu a second time; false
    // lets it go on as if there were no filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Every event of the program passes here: the others leave at once.
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonRelease && type != QEvent::ContextMenu) return false;
        QWidget* field = PasteGuard::guardedField(watched);
        if (!field || !isEditable(field)) return false;
        switch (type) {
        case QEvent::KeyPress: {
            // Keys count only when sent to the field itself; one sent to the viewport is left
            // alone.
            if (watched != field) return false;
            const auto mode = PasteGuard::pasteMode(*static_cast<QKeyEvent*>(event));
            if (!mode) return false;
            // install() cannot return null here, because the field came out of guardedField() and
            // is one of the three known classes.
            PasteGuard::install(field)->paste(*mode);
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The middle button pastes the selection where it was pressed.
            auto* m = static_cast<QMouseEvent*>(event);
            const QClipboard* clipboard = QGuiApplication::clipboard();
            if (m->button() != Qt::MiddleButton || !clipboard || !clipboard->supportsSelection()) return false;
            // The position is relative to the widget that got the event. cursorForPosition()
            // expects viewport coordinates, which is why the multi-line branches below turn away
            // an event that came to the frame.
            const QPoint at = m->position().toPoint();
            if (auto* l = qobject_cast<QLineEdit*>(field)) {
                l->setCursorPosition(l->cursorPositionAt(at));
                // A selection left standing would be replaced by the paste instead of staying
                // beside it.
                l->deselect();
            } else if (auto* t = qobject_cast<QTextEdit*>(field)) {
                if (watched != t->viewport()) return false;
                t->setTextCursor(t->cursorForPosition(at));
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(field)) {
                if (watched != p->viewport()) return false;
                p->setTextCursor(p->cursorForPosition(at));
            }
            PasteGuard::install(field)->paste(QClipboard::Selection);
            event->accept();
            return true;
        }
        case QEvent::ContextMenu: {
            // A field with a menu of its own (or none) keeps it.
            if (field->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            auto* c = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = PasteGuard::install(field)->contextMenu();
            if (!menu) return false;
            // popup() returns at once, so nobody here can delete the menu afterwards; without this
            // each right click would leave one behind until the field goes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(c->globalPos());
            event->accept();
            return true;
        }
        default:
            return false;
        }
    }
};

}  // namespace

// As a child of the field the guard is deleted with it, and of() finds it there by its object
// name.
PasteGuard::PasteGuard(QWidget* field, Insert insert) : QObject(field), field_(field), insert_(std::move(insert)) {
    setObjectName(QStringLiteral("PasteGuard"));
}

void PasteGuard::guardApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    // May be called any number of times: a filter already there, or no application yet, ends it
    // here. The search goes by name, as PasteFilter has no Q_OBJECT of its own to be found by
    // type.
    if (!app || app->findChild<QObject*>(QStringLiteral("PasteFilter"), Qt::FindDirectChildrenOnly)) return;
    app->installEventFilter(new PasteFilter(app));
}

PasteGuard* PasteGuard::install(QWidget* field, Insert insert) {
    // A viewport is refused too: guardedField() answers with its edit, which is not the widget
    // passed in.
    if (!field || guardedField(field) != field) return nullptr;
    guardApplication();
    if (PasteGuard* existing = of(field)) {
        // One guard per field: a second call replaces the insert function only when it brings one,
        // so a plain install() keeps the one set earlier.
        if (insert) existing->insert_ = std::move(insert);
        return existing;
    }
    return new PasteGuard(field, std::move(insert));
}

// Looks at direct children only, so the guard of a field nested inside this one is not mistaken
// for its own.
PasteGuard* PasteGuard::of(const QObject* field) {
    return field ? field->findChild<PasteGuard*>(QStringLiteral("PasteGuard"), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* PasteGuard::guardedField(QObject* w) {
    if (!w || !w->isWidgetType()) return nullptr;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return static_cast<QWidget*>(w);
    // The viewport of a multi-line field takes its mouse.
    QObject* parent = w->parent();
    if (auto* t = qobject_cast<QTextEdit*>(parent); t && t->viewport() == w) return t;
    if (auto* p = qobject_cast<QPlainTextEdit*>(parent); p && p->viewport() == w) return p;
    return nullptr;
}

std::optional<QClipboard::Mode> PasteGuard::pasteMode(const QKeyEvent& e) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Ctrl+Shift+Insert is tested before the standard paste keys, so it means the selection even
    // where the platform counts it among them.
    if (clipboard && clipboard->supportsSelection() && e.key() == Qt::Key_Insert &&
        e.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return QClipboard::Selection;
    if (e.matches(QKeySequence::Paste)) return QClipboard::Clipboard;
    return std::nullopt;
}

// An empty reader brings back the X11 reading. A reader must be able to run outside the GUI
// thread.
void PasteGuard::setReader(Reader reader) {
    std::lock_guard lock(g_readerMutex);
    g_reader = std::move(reader);
}

// Asked again when the text arrives, since the field may have become read-only or disabled during
// the reading.
bool PasteGuard::editable() const { return isEditable(field_); }

namespace {

// Two cursors at the ends of the field's selection that text typed there leaves in place.
template <class Edit, class Pending>
void placeAt(const Edit* edit, Pending& p) {
    const QTextCursor c = edit->textCursor();
    p.from = QTextCursor(edit->document());
    p.from.setPosition(c.selectionStart());
    // With the paste asked for at 5, typing "ab" there leaves this cursor at 5, where an ordinary
    // one would move to 7. Text put in further up still shifts it, as it should.
    p.from.setKeepPositionOnInsert(true);
    p.to = QTextCursor(edit->document());
    p.to.setPosition(c.selectionEnd());
    p.to.setKeepPositionOnInsert(true);
}

}  // namespace

// Remembers the place of the paste. A multi-line field has cursors that follow later edits; a line
// edit has none, so its position and whole text are kept for insertNow() to compare.
PasteGuard::Pending PasteGuard::pendingHere(Insert insert) const {
    Pending p{std::move(insert)};
    if (const auto* l = qobject_cast<const QLineEdit*>(field_)) {
        p.linePos = l->cursorPosition();
        p.lineText = l->text();
        p.lineSelection = l->hasSelectedText();
    } else if (const auto* t = qobject_cast<const QTextEdit*>(field_)) {
        placeAt(t, p);
    } else if (const auto* e = qobject_cast<const QPlainTextEdit*>(field_)) {
        placeAt(e, p);
    }
    return p;
}

namespace {

// Runs `insert` with the field's cursor at `at` and gives the user's cursor back after, moved on by
// what went in before it.
template <class Edit>
void insertAt(Edit* edit, const QTextCursor& from, const QTextCursor& to, const std::function<void()>& insert) {
    const QTextCursor user = edit->textCursor();
    // Null cursors come from a paste served at once, and another document means the old place is
    // gone: both insert at the current cursor. The same goes for a user who has not moved since.
    const bool elsewhere = !from.isNull() && !to.isNull() && from.document() == edit->document() &&
                           (from.position() != user.selectionStart() || to.position() != user.selectionEnd());
    if (!elsewhere) {
        insert();
        return;
    }
    QTextCursor place(edit->document());
    place.setPosition(from.position());
    // Selects again what was selected when the paste was asked for, so the text replaces it as a
    // direct paste would.
    place.setPosition(std::max(from.position(), to.position()), QTextCursor::KeepAnchor);
    // An ordinary cursor, so the insertion carries it along: asked for at 5, with the user now at
    // 7, pasting "xyz" brings it to 10. Setting the anchor first keeps the direction of a
    // selection.
    QTextCursor back(edit->document());
    back.setPosition(user.anchor());
    back.setPosition(user.position(), QTextCursor::KeepAnchor);
    edit->setTextCursor(place);
    insert();
    edit->setTextCursor(back);
}

}  // namespace

void PasteGuard::insertNow(const QString& text, const Pending& pending) {
    // An empty text must stop here, because inserting it into a line edit would still delete the
    // selection.
    if (text.isEmpty() || !editable()) return;
    const std::function<void()> insert = [&] {
        // The function given with this one paste wins over the guard's, and that over the field's
        // own insertion. Whichever runs, the field's cursor has been put in place before.
        if (pending.insert) {
            pending.insert(text);
        } else if (insert_) {
            insert_(text);
        } else if (auto* l = qobject_cast<QLineEdit*>(field_)) {
            l->insert(text);
        } else if (auto* t = qobject_cast<QTextEdit*>(field_)) {
            t->insertPlainText(text);
            t->ensureCursorVisible();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) {
            p->insertPlainText(text);
            p->ensureCursorVisible();
        }
    };
    if (auto* t = qobject_cast<QTextEdit*>(field_)) {
        insertAt(t, pending.from, pending.to, insert);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) {
        insertAt(p, pending.from, pending.to, insert);
    } else if (auto* l = qobject_cast<QLineEdit*>(field_)) {
        // Typed at the place of the paste since: the paste goes in before it.
        const QString now = l->text();
        const int pos = pending.linePos;
        // True when the old text is still whole around the place and something was added between.
        // "abcd" with the paste asked for at 2 and "abXcd" now passes, as it starts with "ab" and
        // ends with "cd". After any other change the old position means nothing, and the text goes
        // in at the current cursor.
        const bool typedThere = pos >= 0 && !pending.lineSelection && now != pending.lineText &&
                                now.size() > pending.lineText.size() && now.startsWith(pending.lineText.left(pos)) &&
                                now.endsWith(pending.lineText.mid(pos));
        if (!typedThere) {
            insert();
            return;
        }
        const int user = l->cursorPosition();
        l->setCursorPosition(pos);
        insert();
        // Moves on by what the field really took, which a maximum length can make shorter than the
        // text. In "abXcd" with the cursor at 3, pasting "YZ" at 2 gives "abYZXcd" and the cursor
        // 5, still behind the X. A cursor before the place stays where it is.
        l->setCursorPosition(user >= pos ? user + int(l->text().size() - now.size()) : user);
    } else {
        insert();
    }
}

void PasteGuard::paste(QClipboard::Mode mode) { paste(mode, {}); }

void PasteGuard::paste(QClipboard::Mode mode, Insert insert) {
    if (!editable()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    if (!othersCopy(mode)) {
        const QMimeData* data = clipboard->mimeData(mode);
        // Nothing can change between asking and inserting here, so no place is recorded.
        if (data && data->hasText()) insertNow(data->text(), Pending{std::move(insert)});
        return;
    }
    readInto(mode, std::move(insert));
}

void PasteGuard::readInto(QClipboard::Mode mode, Insert insert) {
    std::vector<Pending>& waiting = waiting_[slot(mode)];
    // Each press adds its own entry before the check below. Two presses during one slow reading
    // make two entries, and the text goes in twice, each time at the place of its press.
    waiting.push_back(pendingHere(std::move(insert)));
    // A press while the copy is still being read is served by that reading.
    if (waiting.size() > 1) return;
    QFuture<std::optional<QString>> future;
    if (Reader reader = currentReader())
        future = QtConcurrent::run(&readWith, std::move(reader), mode);
    else
        future = QtConcurrent::run(&readOthers, mode);
    // A child of the guard: if the field is deleted during the reading, watcher and connection go
    // with it and the late answer reaches nobody.
    auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
    QElapsedTimer asked;
    asked.start();
    // Delivered in the guard's thread, not in the pool's, so the widgets may be touched here.
    connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, this, [this, watcher, mode, asked] {
        watcher->deleteLater();
        // The list is emptied before anything is inserted. A paste that an insert function starts
        // from here then begins a new reading instead of joining a list already served.
        const std::vector<Pending> served = std::exchange(waiting_[slot(mode)], {});
        if (const std::optional<QString> text = watcher->result())
            for (const Pending& pending : served) insertNow(*text, pending);
        else
            qCInfo(lcPasteGuard).noquote() << "PasteGuard: no text came from the program holding the clipboard in"
                                           << asked.elapsed() << "ms";
        if (!reading()) emit settled();
    });
    // Set after the connection is made, or a reading that ends at once could finish unheard and
    // leave its entries waiting, blocking every later paste of that mode.
    watcher->setFuture(future);
}

// Builds a new menu on each call, with entries enabled for the field's state at that moment, so it
// should be shown right away. The caller sees to its deletion; otherwise it lives as long as the
// field. Null when the field cannot be edited.
QMenu* PasteGuard::contextMenu() {
    if (!editable()) return nullptr;
    if (auto* l = qobject_cast<QLineEdit*>(field_)) return lineEditMenu(l, this);
    if (auto* t = qobject_cast<QTextEdit*>(field_)) return textEditMenu(t, this);
    if (auto* p = qobject_cast<QPlainTextEdit*>(field_)) return textEditMenu(p, this);
    return nullptr;
}
