#pragma once

#include <optional>

#include <QString>

// The clipboard as the world watches it: a counter that changes whenever something is copied.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    virtual int changeCount() const = 0;
    // Replaces the clipboard with `text` marked as a secret (x-kde-passwordManagerHint "secret"), so
    // that clipboard histories skip it. False when there is no clipboard to write.
    virtual bool setSecretText(const QString& text) = 0;
    // The copied plain text; nothing when the clipboard holds none.
    virtual std::optional<QString> plainText() const { return std::nullopt; }
    // A password manager marked the copy as secret (x-kde-passwordManagerHint "secret"): it is
    // neither kept nor remarked on.
    virtual bool holdsSecret() const { return false; }
};

class NullPasteboard final : public Pasteboard {
public:
    int changeCount() const override { return 0; }
    bool setSecretText(const QString&) override { return false; }
};
