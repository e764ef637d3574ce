#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST(Paths, TighteningOnlyTakesRightsAwayAndNewFoldersArePrivate) {
    TempHome home;
    const QString data = Paths::dataDir();
    struct Case {
        const char* name;
        bool dir;
        QFile::Permissions before, after;
    };
    using P = QFile::Permission;
    const Case cases[] = {
        {"read-only folder", true, P::ReadOwner | P::ExeOwner | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther,
         P::ReadOwner | P::ExeOwner},
        {"read-only file", false, P::ReadOwner | P::ReadGroup | P::ReadOther, P::ReadOwner},
        {"open file", false, P::ReadOwner | P::WriteOwner | P::WriteGroup | P::ReadOther, P::ReadOwner | P::WriteOwner},
        {"private file", false, P::ReadOwner | P::WriteOwner, P::ReadOwner | P::WriteOwner},
    };
    std::vector<QString> paths;
    for (const Case& c : cases) {
        const QString path = data + "/" + c.name;
        if (c.dir) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::setPermissions(path, c.before));
        paths.push_back(path);
    }
    Paths::tightenPrivateFolders();
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QFile::Permissions mask = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup | P::WriteGroup |
                                        P::ExeGroup | P::ReadOther | P::WriteOther | P::ExeOther;
        EXPECT_EQ(QFileInfo(paths[i]).permissions() & mask, cases[i].after);
    }
    QFile::setPermissions(paths[0], P::ReadOwner | P::WriteOwner | P::ExeOwner);

    // A folder made during the session is the owner's alone from its first moment, each level.
    const QString made = data + "/nuova/cartella/profonda";
    ASSERT_TRUE(Paths::ensureDir(made));
    for (const QString& level : {data + "/nuova", data + "/nuova/cartella", made}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(level).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << level.toStdString();
    }
    EXPECT_TRUE(Paths::ensureDir(made));
}

