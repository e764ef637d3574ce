#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "support/TempHome.h"

// A fresh account may have no data folder yet: the eaten file must still land in the home trash,
// not in whatever folder the program was started from.
TEST(FileUtilTrash, AMissingDataFolderStillTrashesIntoTheHomeTrash) {
    TempHome home;
    // A name no earlier run can have left behind in the starting folder.
    const QString name = QStringLiteral("ricetta-") + QFileInfo(home.path()).fileName() + QStringLiteral(".txt");
    const QString path = home.path() + QLatin1Char('/') + name;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("farina");
    }
    ASSERT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/data")));
    const QString cwdFiles = QDir::current().filePath(QStringLiteral("files/") + name);
    EXPECT_FALSE(FileUtil::moveToTrash(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/data/Trash/files/") + name));
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/data/Trash/info/") + name + QStringLiteral(".trashinfo")));
    EXPECT_FALSE(QFileInfo::exists(cwdFiles));
}

TEST(FileUtilTrash, AMissingFileSaysWhy) {
    TempHome home;
    const auto failure = FileUtil::moveToTrash(home.path() + QStringLiteral("/non-ce.txt"));
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->isEmpty());
}
