#pragma once

#include <functional>
#include <optional>

#include <QClipboard>
#include <QObject>

class QAbstractScrollArea;
class QKeyEvent;
class QMenu;
class QPoint;

// Pastes into a multi-line text field (QTextEdit, QPlainTextEdit) without asking another program for
// the clipboard on the main thread. Qt's editors ask the owner there themselves, and on Qt 6.4 an
// owner that is gone, or stops answering part way (one that serves a single request), ends the whole
// program inside that question. With a guard, the paste keys, the middle click, the context menu's
// paste and the field's `paste` through the guard read another program's copy off the main thread
// with a time-out; the text goes in at the cursor when it arrives, or nothing does. Our own copy, and
// a platform without that fault, are read at once.
class PasteGuard : public QObject {
    Q_OBJECT
public:
    using Insert = std::function<void(const QString&)>;

    // Guards `field` (a QTextEdit or a QPlainTextEdit); the guard lives as long as the field.
    // `insert` puts pasted text in at the cursor; by default the field's insertPlainText.
    static PasteGuard* install(QAbstractScrollArea* field, Insert insert = {});
    // The guard of `field`, if it has one.
    static PasteGuard* of(const QObject* field);

    // The clipboard `mode` names, for a key that pastes; nothing for any other key.
    static std::optional<QClipboard::Mode> pasteMode(const QKeyEvent& e);

    // Pastes the text of `mode` at the cursor, at once or when its reading is in.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard);

    // How long one question to another program may take, in seconds: as long as Qt's own wait for a
    // clipboard owner, since a loaded machine starts the helper and gets its answer slowly, and the
    // wait holds nothing but the paste itself.
    static constexpr double kAskSeconds = 5.0;

    // Whether a paste is still being read from another program.
    bool reading() const { return reading_ > 0; }

signals:
    // The last paste being read went in (or brought nothing).
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PasteGuard(QAbstractScrollArea* field, Insert insert);
    bool editable() const;
    void insertNow(const QString& text);
    QMenu* contextMenu(const QPoint& viewportPos);

    QAbstractScrollArea* field_;
    Insert insert_;
    int reading_ = 0;
};
