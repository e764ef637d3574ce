#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QClipboard>
#include <QObject>
#include <QString>
#include <QTextCursor>

#include "Platform/X11/ForeignClipboard.h"

class QKeyEvent;
class QMenu;
class QWidget;

// Pastes into the program's text fields (QLineEdit, QTextEdit, QPlainTextEdit) without asking another
// program for the clipboard on the main thread. Qt's fields ask the owner there themselves, for a
// paste and already to build their context menu (is there something to paste?): an owner that never
// answers (a hung program, one stopped, one that lists its formats and never sends the text) holds
// the whole pet for seconds on each question, and on Qt 6.4 an owner that is gone, or stops
// answering part way, can end the program inside it.
//
// One filter on the application catches, in every editable text field, the paste keys, the middle
// click and the context menu (built without asking the owner); another program's copy is read off
// the main thread with a time-out and goes in at the cursor when it arrives, or nothing does. Our own
// copy, and a platform without that fault, are read at once. A field's guard holds its pastes under
// way and, when the field asks for it, how its text goes in.
class PasteGuard : public QObject {
    Q_OBJECT
public:
    using Insert = std::function<void(const QString&)>;
    // Reads another program's copy of `mode` (off the main thread); nothing when there is none or the
    // owner did not answer in time.
    using Reader = std::function<std::optional<QString>(QClipboard::Mode)>;

    // Puts the application's one filter in place (once; later calls do nothing).
    static void guardApplication();

    // The guard of `field` (a QLineEdit, QTextEdit or QPlainTextEdit), made on first use; it lives as
    // long as the field. `insert` puts pasted text in at the cursor; by default the field's own plain
    // insert. Also puts the application's filter in place.
    static PasteGuard* install(QWidget* field, Insert insert = {});
    // The guard of `field`, if it has one.
    static PasteGuard* of(const QObject* field);
    // The text field `w` is, or whose viewport it is, when the guard takes its pastes; else nothing.
    static QWidget* guardedField(QObject* w);

    // The clipboard `mode` names, for a key that pastes; nothing for any other key.
    static std::optional<QClipboard::Mode> pasteMode(const QKeyEvent& e);

    // Where another program's copy is read; by default on a connection of the reading's own to the X
    // server. With a reader set, every copy is read through it as another program's (a test's owner
    // that never answers).
    static void setReader(Reader reader);

    // Pastes the text of `mode` at the cursor, at once or when its reading is in.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);
    // The same, with `insert` putting this one paste's text in (a button that pastes a code).
    void paste(QClipboard::Mode mode, Insert insert);

    // The field's context menu, with the entries of Qt's own; its paste goes through the guard, and
    // building it asks no other program. Nothing for a field that takes no text.
    QMenu* contextMenu();

    // How long one question to another program may take, in seconds; the wait holds nothing but the
    // paste itself.
    static constexpr double kAskSeconds = ForeignClipboard::kAskSeconds;

    // Whether a paste is still being read from another program.
    bool reading() const { return !waiting_[0].empty() || !waiting_[1].empty(); }

signals:
    // The last paste being read went in (or brought nothing).
    void settled();

private:
    PasteGuard(QWidget* field, Insert insert);
    bool editable() const;
    // A paste waiting for its text: its own insert (or none for the field's), and where the field's
    // cursor was when it was asked for, so that it goes in there, before what was typed meanwhile.
    struct Pending {
        Insert insert;
        QTextCursor from, to;  // a multi-line field's selection, left in place by text typed at it
        int linePos = -1;     // a one-line field's cursor, text and selection
        QString lineText;
        bool lineSelection = false;
    };
    Pending pendingHere(Insert insert) const;
    void insertNow(const QString& text, const Pending& pending);
    void readInto(QClipboard::Mode mode, Insert insert);

    QWidget* field_;
    Insert insert_;
    // Pastes waiting for a reading, per mode: one reading serves every press made while it runs, so
    // an owner that never answers ties up one reading, not one per press.
    std::vector<Pending> waiting_[2];
};
