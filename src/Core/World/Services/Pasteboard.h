#pragma once

#include <QString>

// The clipboard as the world watches it: a counter that changes whenever something is copied.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual int changeCount() const = 0;
    // Replaces the clipboard with `text` marked as a secret (x-kde-passwordManagerHint "secret"), so
    // that clipboard histories skip it. False when there is no clipboard to write.
    virtual bool setSecretText(const QString& text) = 0;
};

class NullPasteboard final : public Pasteboard {
public:
    int changeCount() const override { return 0; }
    bool setSecretText(const QString&) override { return false; }
};
