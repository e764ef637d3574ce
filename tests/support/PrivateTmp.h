#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the temporary folder (TMPDIR, and with it QDir::tempPath()) at one of the test's own for
// the life of the object: tests running at the same time, and a pet on the same computer, use the
// shared one too, so a check that nothing was left there must see only this test's files.
class PrivateTmp {
public:
    PrivateTmp() : old_(qgetenv("TMPDIR")) { qputenv("TMPDIR", dir_.path().toLocal8Bit()); }
    ~PrivateTmp() {
        if (old_.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", old_);
    }
    PrivateTmp(const PrivateTmp&) = delete;
    PrivateTmp& operator=(const PrivateTmp&) = delete;

    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};
