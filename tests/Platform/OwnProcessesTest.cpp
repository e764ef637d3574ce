#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Platform/OwnProcesses.h"

namespace {

// One process table entry as the kernel writes it: pid, command name in parentheses, state,
// parent, then the rest (the start time is the twenty-second field).
void writeStat(const QString& root, int pid, const QByteArray& comm, int parent) {
    QDir(root).mkpath(QString::number(pid));
    QFile f(root + QStringLiteral("/%1/stat").arg(pid));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + " (" + comm + ") S " + QByteArray::number(parent) +
            " 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 " + QByteArray::number(1000 + pid) + " 0 0\n");
}

}  // namespace

// The pages program and the browser helpers under it are the pet's; an unrelated program, an
// entry that cannot be read or a parent chain that goes round is not.
TEST(OwnProcesses, DescendantsAreFoundThroughTheParentChain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    writeStat(root, 100, "tarbik", 1);
    writeStat(root, 200, "tarbik-pages", 100);
    writeStat(root, 300, "QtWebEngine (x) ) 2", 200);  // a name with spaces and parentheses
    writeStat(root, 400, "firefox-esr", 1);
    writeStat(root, 500, "orphan", 999);  // its parent's entry is gone
    writeStat(root, 600, "a", 601);
    writeStat(root, 601, "b", 600);
    QDir(root).mkpath(QStringLiteral("700"));  // an entry without its stat file

    EXPECT_TRUE(OwnProcesses::descendsFrom(100, 100, root));
    EXPECT_TRUE(OwnProcesses::descendsFrom(200, 100, root));
    EXPECT_TRUE(OwnProcesses::descendsFrom(300, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(400, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(500, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(600, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(700, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(800, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(0, 100, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(200, 0, root));
    EXPECT_FALSE(OwnProcesses::descendsFrom(100, 200, root));  // a parent is not its child's
}

TEST(OwnProcesses, ThisProcessAndWhatItStarted) {
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    EXPECT_TRUE(OwnProcesses::isOurs(QCoreApplication::applicationPid()));
    EXPECT_TRUE(OwnProcesses::isOurs(pid));
    EXPECT_TRUE(OwnProcesses::isOurs(pid));  // asked again, from what it already knows
    EXPECT_FALSE(OwnProcesses::isOurs(1));
    EXPECT_FALSE(OwnProcesses::isOurs(0));
    child.kill();
    child.waitForFinished();

    for (const char* name : {"tarbik", "Tarbik", "tarbik-pages", "Tarbik-pages", " TARBIK "})
        EXPECT_TRUE(OwnProcesses::isOwnProgramName(QString::fromUtf8(name))) << name;
    for (const char* name : {"", "tarbik2", "Firefox", "tarbik pages", "pages"})
        EXPECT_FALSE(OwnProcesses::isOwnProgramName(QString::fromUtf8(name))) << name;
}
