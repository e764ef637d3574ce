#pragma once

#include "Storage/CredentialBackend.h"

// The vault's fallback store when no keychain will have it: one JSON object (account → item text)
// in a file readable by its owner only (0600). A file that exists but cannot be read or decoded
// refuses every call, so it is never overwritten.
class FileCredentialBackend final : public CredentialBackend {
public:
    explicit FileCredentialBackend(QString path);

    // Paths::configDir()/credentials.json.
    static QString defaultPath();

    ReadResult read(const QString& account) override;
    bool write(const QString& account, const QString& value) override;
    bool remove(const QString& account) override;
    QString name() const override { return QStringLiteral("file"); }

    QString path() const { return path_; }

private:
    QString path_;
};
