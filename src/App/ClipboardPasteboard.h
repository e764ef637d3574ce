#pragma once

#include <optional>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include "Core/World/Services/Pasteboard.h"
#include "Platform/X11/ForeignClipboard.h"

// The desktop clipboard. Asking another program for the clipboard can wait for seconds (an owner
// that never answers): what others copy is read off the main thread, with a time-out, and kept;
// the pet only ever reads the kept copy. Our own copies are read at once.
// A change is counted when its reading is in.
class ClipboardPasteboard final : public QObject, public Pasteboard {
public:
    ClipboardPasteboard();
    ~ClipboardPasteboard() override;
    int changeCount() const override { return changes_; }
    bool setSecretText(const QString& text) override;
    std::optional<QString> plainText() const override { return text_; }
    bool holdsSecret() const override { return secret_; }

    using Reading = ForeignClipboard::Reading;

private:
    void clipboardChanged();

    int changes_ = 0;
    std::optional<QString> text_;
    bool secret_ = false;
    bool pendingAgain_ = false;
    QFutureWatcher<Reading> reading_;
};
