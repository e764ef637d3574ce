#pragma once

#include <map>

#include <QStringList>

#include "Storage/CredentialBackend.h"

// The vault's self-test (--keychain-test): the vault's rules against an in-memory backend, then one
// round trip through the real keychain (or its file fallback) under a service name of its own, so
// the user's secrets are never touched. Prints sections and failed checks and ends with a verdict
// line; returns 0 when every check passed, else 1.
namespace KeychainSelfTest {

// An in-memory backend that records every call.
class FakeBackend final : public CredentialBackend {
public:
    std::map<QString, QString> items;
    std::map<QString, int32_t> failing;  // account → status returned by read
    bool writeFails = false;
    QStringList reads, writes, deletes;

    ReadResult read(const QString& account) override;
    bool write(const QString& account, const QString& value) override;
    bool remove(const QString& account) override;
    QString name() const override { return QStringLiteral("fake"); }
};

// Needs a QCoreApplication for the real keychain part.
int run();

// The diagnostic switch: makes the application object and runs the self-test.
int runSwitch(int& argc, char** argv, const QStringList& args);

}  // namespace KeychainSelfTest
