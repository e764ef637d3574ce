#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestPaths.h"

// The worker's coding-agent programs (claude, gemini, agy, and node for claude) as one fake script
// put first on PATH for the life of the object; see support/agents/fake-agent.sh for its modes.
// Every run leaves its arguments in log() as args.<n> (one per line).
class FakeAgents {
public:
    FakeAgents() : oldPath_(qgetenv("PATH")) {
        for (const char* name : {"claude", "gemini", "agy", "node"})
            QFile::copy(QStringLiteral(TARBIK_TEST_SUPPORT "/agents/fake-agent.sh"), dir_.filePath(name));
        for (const char* name : {"claude", "gemini", "agy", "node"})
            QFile(dir_.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ":" + oldPath_);
        qputenv("FAKE_AGENT_LOG", log().toLocal8Bit());
        qunsetenv("FAKE_AGENT_MODE");
    }
    ~FakeAgents() {
        qputenv("PATH", oldPath_);
        qunsetenv("FAKE_AGENT_LOG");
        qunsetenv("FAKE_AGENT_MODE");
    }
    FakeAgents(const FakeAgents&) = delete;
    FakeAgents& operator=(const FakeAgents&) = delete;

    void mode(const char* m) { qputenv("FAKE_AGENT_MODE", m); }
    // Jobs that start while held wait, running, until release().
    void hold() {
        QDir().mkpath(log());
        QFile f(QDir(log()).filePath(QStringLiteral("hold")));
        f.open(QIODevice::WriteOnly);
    }
    void release() { QFile::remove(QDir(log()).filePath(QStringLiteral("hold"))); }
    // Hides a program: the copy is removed.
    void remove(const char* name) { QFile::remove(dir_.filePath(name)); }
    QString log() const { return dir_.filePath(QStringLiteral("log")); }
    QString path(const char* name) const { return dir_.filePath(name); }
    // Every question asked outside a job ("claude auth", "agy models", …), one per line.
    int questions() const { return readLog(QStringLiteral("questions")).count(QLatin1Char('\n')); }
    int runs() const { return readLog(QStringLiteral("count")).trimmed().toInt(); }
    QStringList args(int run) const {
        QStringList a = readLog(QStringLiteral("args.%1").arg(run)).split(QLatin1Char('\n'));
        if (!a.isEmpty() && a.last().isEmpty()) a.removeLast();
        return a;
    }
    QString readLog(const QString& name) const {
        QFile f(QDir(log()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};
