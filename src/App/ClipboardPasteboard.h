#pragma once

#include <QObject>

#include "Core/World/Services/Pasteboard.h"

// The desktop clipboard through QClipboard; counts every change it sees.
class ClipboardPasteboard final : public QObject, public Pasteboard {
public:
    ClipboardPasteboard();
    int changeCount() const override { return changes_; }
    bool setSecretText(const QString& text) override;
    std::optional<QString> plainText() const override;
    bool holdsSecret() const override;

private:
    int changes_ = 0;
};
