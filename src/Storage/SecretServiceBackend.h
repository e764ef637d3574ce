#pragma once

#include "Storage/CredentialBackend.h"

// The desktop keychain: the freedesktop Secret Service (GNOME Keyring, KeePassXC, …) through
// QtKeychain, under one service name. It never lets the keychain prompt: before every call it
// checks over D-Bus, without starting anything, that the service is running, that its default
// collection exists and is unlocked and that none of our items sits in a locked collection, and it
// refuses with `interactionNotAllowed` or `notAvailable` otherwise. Every call gives up after
// `timeoutMs`, so a keychain that hangs cannot block the caller. Needs a QCoreApplication; without
// one every call is refused.
class SecretServiceBackend final : public CredentialBackend {
public:
    explicit SecretServiceBackend(QString service = QStringLiteral("Tarbik"), int timeoutMs = 5000);

    ReadResult read(const QString& account) override;
    bool write(const QString& account, const QString& value) override;
    bool remove(const QString& account) override;
    QString name() const override { return QStringLiteral("Secret Service"); }

    // The status a call would be refused with now, or `success` when the keychain can be used
    // without any prompt.
    int32_t preflight() const;

private:
    QString service_;
    int timeoutMs_;
};
