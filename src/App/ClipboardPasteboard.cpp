#include "App/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What another program copied; a password manager's secret is only noted, never read.
ForeignClipboard::Reading readOthersCopy() {
    return ForeignClipboard::read(ForeignClipboard::Selection::clipboard, ForeignClipboard::kAskSeconds, true);
}

}  // namespace

ClipboardPasteboard::ClipboardPasteboard() {
    connect(&reading_, &QFutureWatcher<Reading>::finished, this, [this] {
        const Reading r = reading_.result();
        text_ = r.text;
        secret_ = r.secret;
        ++changes_;
        if (pendingAgain_) {
            pendingAgain_ = false;
            clipboardChanged();
        }
    });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &ClipboardPasteboard::clipboardChanged);
}

ClipboardPasteboard::~ClipboardPasteboard() {
    reading_.disconnect(this);
    // A reading in flight ends with its own time-out; nothing of ours is touched by it.
    reading_.waitForFinished();
}

void ClipboardPasteboard::clipboardChanged() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    // Our own copy answers at once, without a round trip to another program.
    if (clipboard->ownsClipboard()) {
        const QMimeData* data = clipboard->mimeData();
        secret_ = data && data->data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == QByteArrayLiteral("secret");
        text_ = data && data->hasText() && !secret_ ? std::optional<QString>(data->text()) : std::nullopt;
        ++changes_;
        return;
    }
    if (reading_.isRunning()) {
        pendingAgain_ = true;
        return;
    }
    reading_.setFuture(QtConcurrent::run(&readOthersCopy));
}

bool ClipboardPasteboard::setSecretText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    data->setText(text);
    // The convention password managers use; KDE's Klipper and our own history skip such entries.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    clipboard->setMimeData(data);
    return clipboard->ownsClipboard() && clipboard->text() == text;
}
