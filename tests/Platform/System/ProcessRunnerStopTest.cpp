#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Platform/System/ProcessRunner.h"

namespace {

// Runs in a child of the test program: stopping is for good, and the other tests still run children.
int quitWhileAChildRuns() {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("started"));
    // Left alone, the child answers normally after 20 s, well inside its time-out.
    auto running = std::async(std::launch::async, [marker] {
        return ProcessRunner::run(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("echo > \"$1\"; sleep 20; echo done"),
                                   QStringLiteral("sh"), marker},
                                  120);
    });
    for (QDeadlineTimer deadline(30'000); !QFile::exists(marker) && !deadline.hasExpired();)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!QFile::exists(marker)) return 2;
    ProcessRunner::stopAll();
    const ProcessRunner::Result ended = running.get();
    if (!ended.started || ended.ok() || ended.out.contains(QStringLiteral("done"))) return 3;
    const ProcessRunner::Result later = ProcessRunner::run(QStringLiteral("/bin/true"), {}, 5);
    if (later.started) return 4;
    return 0;
}

}  // namespace

TEST(ProcessRunnerStop, QuittingEndsTheRunningChildAndStartsNoOther) {
    EXPECT_EXIT(std::_Exit(quitWhileAChildRuns()), testing::ExitedWithCode(0), "");
}
