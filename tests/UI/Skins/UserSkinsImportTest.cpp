#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Platform/Paths.h"
#include "Storage/ArchiveWriter.h"
#include "UI/Skins/UserSkins.h"
#include "support/TempHome.h"
#include "support/TreeSnapshot.h"
#include "support/ZipCraft.h"

namespace {

QByteArray usiPng() {
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

void usiWrite(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct UserSkinsImportTest : ::testing::Test {
    TempHome home;
    QTemporaryDir work;
    QString skins() const { return UserSkins::skinsRoot(); }
    // A package folder with walk and idle frames.
    QString package(const QString& name) {
        const QString dir = work.path() + QLatin1Char('/') + name;
        usiWrite(dir + "/actions/walk/walk_00.png", usiPng());
        usiWrite(dir + "/actions/idle/idle_00.png", usiPng());
        return dir;
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = work.path() + QLatin1Char('/') + name;
        usiWrite(path, bytes);
        return path;
    }
    // A temporary folder of this test's own: other tests import at the same time, and the check that
    // no extraction folder is left behind must see only this test's.
    QTemporaryDir tmp;
    QByteArray savedTmpdir = qgetenv("TMPDIR");
    void TearDown() override {
        if (savedTmpdir.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", savedTmpdir);
    }
    void SetUp() override {
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        // An earlier installation the hostile packages must leave exactly as it is.
        const auto first = UserSkins::importPackage(package("esistente"));
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(first));
    }
};

std::vector<ZipCraft::Entry> usiGoodEntries() {
    return {{"actions/walk/walk_00.png", usiPng()}, {"actions/idle/idle_00.png", usiPng()}};
}

// Each hostile package is refused with its message and changes nothing in the user's data folder,
// nor beside the extraction folder.
TEST_F(UserSkinsImportTest, HostileArchivesAreRefusedAndLeaveEverythingAsItWas) {
    struct Case {
        const char* label;
        std::vector<ZipCraft::Entry> entries;
        UserSkins::ImportError::Case want;
        quint64 cap = UserSkins::sizeCap;
    };
    const QString outside = QDir::tempPath() + "/tarbik-usi-escape-" + QString::number(QCoreApplication::applicationPid());
    std::vector<Case> cases;
    {
        auto e = usiGoodEntries();
        e.push_back({"../../../../../../.." + outside.toUtf8() + "/slip.png", usiPng()});
        cases.push_back({"zip-slip", e, UserSkins::ImportError::Case::unzipFailed});
    }
    {
        auto e = usiGoodEntries();
        e.push_back({outside.toUtf8() + "/abs.png", usiPng()});
        cases.push_back({"absolute path", e, UserSkins::ImportError::Case::unzipFailed});
    }
    {
        auto e = usiGoodEntries();
        ZipCraft::Entry link{"actions/walk/walk_01.png", "../../../../../../../etc/passwd"};
        link.unixMode = 0120777;
        e.push_back(link);
        cases.push_back({"symlink leading out", e, UserSkins::ImportError::Case::containsSymlink});
    }
    {
        auto e = usiGoodEntries();
        ZipCraft::Entry bomb{"actions/walk/bomb.bin", QByteArray(16, 'x')};
        bomb.declared = 629'145'600;
        e.push_back(bomb);
        cases.push_back({"declared bomb", e, UserSkins::ImportError::Case::packageTooLarge});
    }
    {
        // Declares 100 bytes, inflates to 2 MB: stopped while reading, past a 1 MB cap.
        auto e = usiGoodEntries();
        ZipCraft::Entry bomb{"actions/walk/bomb.bin", QByteArray(2 * 1024 * 1024, '\0')};
        bomb.declared = 100;
        bomb.deflate = true;
        e.push_back(bomb);
        cases.push_back({"actual bomb", e, UserSkins::ImportError::Case::packageTooLarge, 1024 * 1024});
    }
    const auto before = treeSnapshot(Paths::appSupport());
    ASSERT_FALSE(before.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = file(QString("%1.tarbikskin").arg(QString(c.label).replace(' ', '_')), ZipCraft::build(c.entries));
        const auto r = UserSkins::importPackage(archive, c.cap);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(r));
        EXPECT_EQ(std::get<UserSkins::ImportError>(r).kind(), c.want) << std::get<UserSkins::ImportError>(r).description().toStdString();
        EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);
        EXPECT_FALSE(QFileInfo::exists(outside));
    }
    // A truncated archive: the first half of a sound one.
    const QByteArray sound = ZipCraft::build(usiGoodEntries());
    const auto cut = UserSkins::importPackage(file("cut.tarbikskin", sound.left(sound.size() / 2)));
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(cut));
    EXPECT_EQ(std::get<UserSkins::ImportError>(cut).kind(), UserSkins::ImportError::Case::unzipFailed);
    EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);
    // No extraction folder is left behind.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tarbik-skin-import-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(UserSkinsImportTest, DeclaredSizeCapIsInclusive) {
    EXPECT_EQ(UserSkins::ImportError::packageTooLarge(524'288'001).description(),
              QString("il pacchetto dichiara 500 MB da decomprimere (oltre il limite di 500 MB) — import annullato per "
                      "sicurezza (possibile zip-bomb)."));
    auto e = usiGoodEntries();
    ZipCraft::Entry exact{"actions/walk/big.bin", QByteArray(8, 'x')};
    exact.declared = quint32(UserSkins::sizeCap - 2 * quint64(usiPng().size()));
    e.push_back(exact);
    EXPECT_EQ(UserSkins::totalUncompressedSize(file("exact.zip", ZipCraft::build(e))), UserSkins::sizeCap);
}

TEST_F(UserSkinsImportTest, ArchiveWithWrapperFolderInstallsUnderItsNameAndReplacesEarlierCopy) {
    std::vector<ArchiveWriter::Entry> entries{
        {"cat/actions/walk/WALK_00.PNG", ArchiveWriter::Entry::Kind::file, usiPng()},
        {"cat/actions/idle/idle_00.png", ArchiveWriter::Entry::Kind::file, usiPng()},
        {"cat/actions/walk/walk_03.png", ArchiveWriter::Entry::Kind::file, "not a png"},
    };
    const QString archive = work.path() + "/pack.tarbikskin";
    ASSERT_TRUE(ArchiveWriter::write(archive, ArchiveWriter::Format::zip, entries));
    for (int round = 0; round < 2; ++round) {
        const auto r = UserSkins::importPackage(archive);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(r));
        const auto& report = std::get<UserSkins::ImportReport>(r);
        EXPECT_EQ(report.installedSkinName, QString("cat"));
        EXPECT_EQ(report.fallbackWarnings.size(), 21);
        EXPECT_EQ(report.frameWarnings, QStringList{"walk/walk_03.png: PNG illeggibile, scartato."});
    }
    EXPECT_EQ(UserSkins::listNames(), (QStringList{"cat", "esistente"}));
    // A second top-level folder beside the wrapper: not descended into.
    entries.push_back({"other/readme.txt", ArchiveWriter::Entry::Kind::file, "x"});
    ASSERT_TRUE(ArchiveWriter::write(archive, ArchiveWriter::Format::zip, entries));
    const auto r = UserSkins::importPackage(archive);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(r));
    EXPECT_EQ(std::get<UserSkins::ImportError>(r).kind(), UserSkins::ImportError::Case::notASkinOrCameoPackage);
}

TEST_F(UserSkinsImportTest, RemoveTouchesOnlyImportedSkins) {
    EXPECT_FALSE(UserSkins::remove("../esistente"));
    EXPECT_FALSE(UserSkins::remove("zevevodo"));
    QDir().mkpath(skins() + "/leftover");  // no actions/: not an imported skin
    EXPECT_FALSE(UserSkins::remove("leftover"));
    EXPECT_TRUE(UserSkins::remove("esistente"));
    EXPECT_TRUE(UserSkins::listNames().isEmpty());
}

}  // namespace
