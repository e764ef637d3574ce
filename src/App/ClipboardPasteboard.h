#pragma once

#include <QObject>

#include "Core/World/Services/Pasteboard.h"

// The desktop clipboard through QClipboard; counts every change it sees.
class ClipboardPasteboard final : public QObject, public Pasteboard {
public:
    ClipboardPasteboard();
    int changeCount() const override { return changes_; }
    bool setSecretText(const QString& text) override;

private:
    int changes_ = 0;
};
