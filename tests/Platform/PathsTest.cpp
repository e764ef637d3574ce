#include <gtest/gtest.h>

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
