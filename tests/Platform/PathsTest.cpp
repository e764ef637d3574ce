#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "support/TempHome.h"

TEST(Paths, FollowTheXdgVariables) {
    TempHome home;
    EXPECT_EQ(Paths::dataDir(), home.path() + "/data/Gorvantile");
    EXPECT_TRUE(QFileInfo(Paths::dataDir()).isDir());
    EXPECT_EQ(Paths::tarbikSupportDir(), home.path() + "/data/Tarbik");
    EXPECT_EQ(Paths::configDir(), home.path() + "/config/Tarbik");
    EXPECT_EQ(Paths::documentsDir(), home.path() + "/Documents/Tarbik");

    // xdg-user-dirs may move the documents folder.
    FileUtil::writeAtomically(home.path() + "/config/user-dirs.dirs",
                              "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n");
    EXPECT_EQ(Paths::documentsDir(), home.path() + "/Documenti/Tarbik");

    // A relative XDG value is ignored, as the XDG rules say.
    qputenv("XDG_DATA_HOME", "relative/dir");
    EXPECT_EQ(Paths::appSupport(), home.path() + "/.local/share");
}

TEST(FileUtil, AtomicWritePermissionsAndMoveAside) {
    TempHome home;
    const QString p = home.path() + "/sub/secret.json";
    ASSERT_TRUE(FileUtil::writeAtomically(p, "abc", 0600));
    EXPECT_EQ(*FileUtil::read(p), QByteArray("abc"));
    EXPECT_EQ(QFileInfo(p).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const QString moved = FileUtil::moveAside(p, 1700000000);
    EXPECT_EQ(moved, p + ".corrupt-1700000000");
    EXPECT_FALSE(QFile::exists(p));
    // A second file moved aside in the same second does not replace the first.
    FileUtil::writeAtomically(p, "def");
    const QString second = FileUtil::moveAside(p, 1700000000);
    EXPECT_NE(second, moved);
    EXPECT_EQ(*FileUtil::read(moved), QByteArray("abc"));
    EXPECT_FALSE(FileUtil::read(home.path() + "/nope").has_value());
}

TEST(Paths, PrivateFoldersAreTheUsersAlone) {
    TempHome home;
    const auto others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                        QFile::ExeGroup | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(Paths::dataDir()).permissions() & others, QFile::Permissions());

    // A file the program writes into its folders is 0600; one written elsewhere keeps the usual mode.
    ASSERT_TRUE(FileUtil::writeAtomically(Paths::dataFile("memory.json"), "{}"));
    EXPECT_EQ(QFileInfo(Paths::dataFile("memory.json")).permissions() & others, QFile::Permissions());
    ASSERT_TRUE(FileUtil::writeAtomically(Paths::configDir() + "/defaults.json", "{}"));
    EXPECT_EQ(QFileInfo(Paths::configDir() + "/defaults.json").permissions() & others, QFile::Permissions());
    ASSERT_TRUE(FileUtil::writeAtomically(Paths::documentsDir() + "/nota.md", "x"));
    EXPECT_TRUE(QFileInfo(Paths::documentsDir() + "/nota.md").permissions() & QFile::ReadOther);
    EXPECT_FALSE(Paths::isPrivate(home.path() + "/data/GorvantileX/a"));

    // What an earlier version left readable is tightened at start, inside folders too.
    const QString old = Paths::dataDir() + "/Diary/tarbik.md";
    QDir().mkpath(QFileInfo(old).absolutePath());
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(Paths::dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther);
    Paths::tightenPrivateFolders();
    EXPECT_EQ(QFileInfo(old).permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFileInfo(QFileInfo(old).absolutePath()).permissions() & others, QFile::Permissions());
    EXPECT_EQ(QFileInfo(Paths::dataDir()).permissions() & others, QFile::Permissions());
}
