#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include "App/SwitchDispatcher.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"

namespace {

// Runs in a child of the test program, which the quit ends: a background job stuck reading a pipe
// nobody writes, and a record still queued for the disk.
[[noreturn]] void quitBesideAStuckJob(const QString& folder) {
    const QByteArray pipe = QFile::encodeName(folder + "/tubo");
    if (::mkfifo(pipe.constData(), 0600) != 0) std::_Exit(2);
    QSemaphore started;
    QThreadPool::globalInstance()->start([&started, pipe] {
        started.release();
        const int fd = ::open(pipe.constData(), O_RDONLY);
        if (fd >= 0) ::close(fd);
    });
    started.acquire();
    const QString record = folder + "/record.json";
    BackgroundWriter::write(record, [record] { FileUtil::writeAtomically(record, "{\"saved\": true}"); });
    SwitchDispatcher::finishBackgroundJobs(7, 300);
    std::_Exit(3);  // returned although the job still runs
}

// Runs in a child of the test program: the pet's work is done, and what is left of the end (a
// static object of a library) waits for good on something another program holds.
[[noreturn]] void endBesideAStuckTeardown(const QString& folder) {
    std::atexit([] {
        for (;;) ::pause();
    });
    const QString record = folder + "/ultimo.json";
    BackgroundWriter::write(record, [record] { FileUtil::writeAtomically(record, "{\"saved\": true}"); });
    SwitchDispatcher::boundTheEnd(9, 300);
    std::exit(0);
}

QStringList argv(std::initializer_list<const char*> rest) {
    QStringList out{QStringLiteral("/usr/bin/tarbik")};
    for (const char* a : rest) out << QString::fromUtf8(a);
    return out;
}

}  // namespace

TEST(SwitchDispatcher, TableOrderDecidesNotPosition) {
    struct Case {
        QStringList args;
        const char* expected;
    };
    const Case cases[] = {
        {argv({}), ""},
        {argv({"--dock-test", "--ax-probe"}), "--ax-probe"},
        {argv({"--import-skin-debug", "--laser-test"}), "--laser-test"},
        {argv({"--stage2"}), ""},
        {argv({"--overlay-test=1", "--OVERLAY-TEST"}), ""},
        {argv({"x", "--apple-brain-test", "--overlay-test"}), "--overlay-test"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SwitchDispatcher::firstSwitch(c.args), QString::fromUtf8(c.expected))
            << c.args.join(' ').toStdString();
    }
    // The program's own path never counts as a switch.
    EXPECT_EQ(SwitchDispatcher::firstSwitch({QStringLiteral("--overlay-test")}), QString());
}

TEST(SwitchDispatcher, ArgumentFollowsFirstOccurrence) {
    using SwitchDispatcher::switchArgument;
    EXPECT_EQ(switchArgument(argv({"--laser-preview", "a.png", "--laser-preview", "b.png"}),
                             "--laser-preview"),
              QStringLiteral("a.png"));
    // Taken as given, even when it looks like a switch.
    EXPECT_EQ(switchArgument(argv({"--import-skin-debug", "--laser-test"}), "--import-skin-debug"),
              QStringLiteral("--laser-test"));
    EXPECT_FALSE(switchArgument(argv({"--laser-preview"}), "--laser-preview"));
    EXPECT_FALSE(switchArgument(argv({"x"}), "--laser-preview"));
}

TEST(SwitchDispatcher, MissingPathIsAUsageError) {
    int argc = 0;
    for (const char* name : {"--laser-preview", "--piemenu-preview", "--import-skin-debug"}) {
        testing::internal::CaptureStderr();
        const auto code = SwitchDispatcher::runIfSwitch(argc, nullptr, argv({name}));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 1) << name;
        EXPECT_EQ(err.rfind(std::string(name) + " richiede un path", 0), 0u) << err;
    }
}

TEST(SwitchDispatcher, WorkerStage) {
    using SwitchDispatcher::workerStage;
    EXPECT_EQ(workerStage(argv({"--stage1", "--selftest-worker", "--stage2"})), 2);
    EXPECT_EQ(workerStage(argv({"--selftest-worker", "--stage1"})), 1);
    EXPECT_EQ(workerStage(argv({"--selftest-worker"})), 0);
}

TEST(SwitchDispatcher, AQuitEndsBesideAStuckBackgroundJobAfterSaving) {
    // The quit runs in a fresh copy of the test program: a forked one would inherit a pool that
    // counts threads it does not have. That copy runs this test again and takes the folder from here.
    const char* folderVariable = "TARBIK_QUIT_TEST_FOLDER";
    std::optional<QTemporaryDir> dir;
    if (!qEnvironmentVariableIsSet(folderVariable)) {
        dir.emplace();
        qputenv(folderVariable, dir->path().toLocal8Bit());
    }
    const QString folder = qEnvironmentVariable(folderVariable);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitBesideAStuckJob(folder), testing::ExitedWithCode(7), "");
    GTEST_FLAG_SET(death_test_style, style);
    qunsetenv(folderVariable);
    QFile record(folder + "/record.json");
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "the queued record was not written before the end";
    EXPECT_EQ(record.readAll(), "{\"saved\": true}");
}

TEST(SwitchDispatcher, TheEndIsBoundedWhateverTheTeardownWaitsOn) {
    QTemporaryDir dir;
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* folderVariable = "TARBIK_END_TEST_FOLDER";
    if (!qEnvironmentVariableIsSet(folderVariable)) qputenv(folderVariable, dir.path().toLocal8Bit());
    const QString folder = qEnvironmentVariable(folderVariable);
    EXPECT_EXIT(endBesideAStuckTeardown(folder), testing::ExitedWithCode(9), "the end still waits");
    GTEST_FLAG_SET(death_test_style, style);
    qunsetenv(folderVariable);
    QFile record(folder + "/ultimo.json");
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << "the queued record was not written before the end";
    EXPECT_EQ(record.readAll(), "{\"saved\": true}");
}
