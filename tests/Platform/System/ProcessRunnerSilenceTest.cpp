#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Platform/System/ProcessRunner.h"

namespace {

// A small program that talks on a schedule; written as a file so that it runs by its absolute path.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace

// The limit counts the child's silence: a child that keeps talking past it runs on until it is done,
// on standard output or error alike, while one that falls silent, or talks without end, is ended.
TEST(ProcessRunnerSilence, TheLimitRestartsWhileTheChildTalks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Twelve words a quarter of a second apart: three seconds in all, longer than a two-second limit.
    const QByteArray talksAWhile = "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i; sleep 0.25; done\necho done\n";
    const QByteArray talksOnError = "for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i >&2; sleep 0.25; done\necho done\n";
    const QByteArray fallsSilent = "echo first\nexec sleep 120\n";
    const QByteArray talksForever = "while :; do echo more; sleep 0.25; done\n";
    struct Case {
        const char* name;
        QByteArray body;
        double limit;
        ProcessRunner::Timeout timeout;
        bool timedOut;
        const char* out;  // how standard output ends: what came before a time-out is kept
    };
    const Case cases[] = {
        {"talks_on_output", talksAWhile, 2, ProcessRunner::Timeout::silence, false, "12\ndone\n"},
        {"talks_on_error", talksOnError, 2, ProcessRunner::Timeout::silence, false, "done\n"},
        {"falls_silent", fallsSilent, 2, ProcessRunner::Timeout::silence, true, "first\n"},
        {"talks_for_ever", talksForever, 1, ProcessRunner::Timeout::silence, true, ""},
        {"whole_run_limit", talksAWhile, 2, ProcessRunner::Timeout::whole, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = writeScript(dir, QLatin1String(c.name), c.body);
        ASSERT_FALSE(script.isEmpty());
        const ProcessRunner::Result r = ProcessRunner::run(script, {}, c.limit, 256 * 1024, QString(), false, c.timeout);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.timedOut, c.timedOut);
        EXPECT_EQ(r.ok(), !c.timedOut);
        EXPECT_TRUE(r.out.endsWith(QLatin1String(c.out))) << r.out.toStdString();
    }
}
