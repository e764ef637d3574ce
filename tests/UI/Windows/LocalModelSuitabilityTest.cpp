/*
 * Checks that the CPU count used to judge a machine comes from the system's own list of present
 * CPUs, not from the affinity of the calling thread. The test builds a small root directory in a
 * temporary place, rewrites its CPU list for each case, then confines the thread to one CPU and
 * asks again.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "UI/Windows/Onboarding/LocalModelSuitability.h"

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Runs the calling thread on CPU 0 alone while it lives, as `taskset -c 0` would.
class OneCpuMask {
public:
    OneCpuMask() {
        CPU_ZERO(&old_);
        sched_getaffinity(0, sizeof old_, &old_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    // Puts the saved mask back, so later tests in the same process get their CPUs again.
    ~OneCpuMask() { sched_setaffinity(0, sizeof old_, &old_); }

private:
    cpu_set_t old_;
};

}  // namespace

TEST(LocalModelSuitability, CountsTheMachinesCpusNotTheOnesThisProcessMayUse) {
    QTemporaryDir root;
    const auto present = root.path() + "/sys/devices/system/cpu/present";
    writeFile(root.path() + "/proc/meminfo", "MemTotal:       16303000 kB\nMemAvailable:    9000000 kB\n");
    struct Case {
        QByteArray present;
        int cpus;
    };
    // "0-3,6" is four CPUs plus one, so 5; "0-5,8-9" is 6 + 2 = 8 and also lacks the final
    // newline.
    for (const Case& c : {Case{"0-7\n", 8}, Case{"0-3,6\n", 5}, Case{"0\n", 1}, Case{"0-5,8-9", 8}}) {
        writeFile(present, c.present);
        EXPECT_EQ(LocalModelSuitability::machineCpus(root.path()), c.cpus) << c.present.constData();
    }
    // An unreadable list falls back to the C library's count of configured CPUs.
    for (const QByteArray& bad : {QByteArray("sette"), QByteArray("3-1"), QByteArray("")}) {
        writeFile(present, bad);
        EXPECT_EQ(LocalModelSuitability::machineCpus(root.path()), int(sysconf(_SC_NPROCESSORS_CONF)));
    }

    writeFile(present, "0-7\n");
    // Counted on the real root before the mask exists, to compare with the count under it.
    const int unmasked = LocalModelSuitability::machineCpus();
    OneCpuMask mask;
    ASSERT_EQ(QThread::idealThreadCount(), 1) << "the mask holds";
    EXPECT_TRUE(LocalModelSuitability::thisMachineSuits(root.path())) << "16 GB and 8 CPUs, under a one-CPU mask";
    EXPECT_EQ(LocalModelSuitability::machineCpus(), unmasked);
    EXPECT_GE(unmasked, 1);
}
