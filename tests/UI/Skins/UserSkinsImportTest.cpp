#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Platform/Paths.h"
#include "Storage/ArchiveWriter.h"
#include "UI/Skins/SpriteSkin.h"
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
    {
        // Under the total, but one entry alone is past what a file may weigh.
        auto e = usiGoodEntries();
        ZipCraft::Entry big{"actions/walk/big.png", QByteArray(16, 'x')};
        big.declared = quint32(UserSkins::fileSizeCap + 1);
        e.push_back(big);
        cases.push_back({"one file too large", e, UserSkins::ImportError::Case::fileTooLarge});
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

// What the user may point the importer at, and what a package folder may hold: each refusal comes
// before anything is opened or written. A pipe given to the importer used to hold it for good.
TEST_F(UserSkinsImportTest, SpecialFilesAndOversizedFoldersAreRefusedUnopened) {
    using C = UserSkins::ImportError::Case;
    const QString fifo = work.path() + "/tubo.tarbikskin";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString withPipe = package("con_tubo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(withPipe + "/actions/walk/walk_01.png").constData(), 0600), 0);
    // A 4 GB hole: nothing on disk, yet it would be 4 GB once copied.
    const QString sparse = package("grossa");
    {
        QFile hole(sparse + "/actions/walk/1.png");
        ASSERT_TRUE(hole.open(QIODevice::WriteOnly));
        ASSERT_TRUE(hole.resize(4LL << 30));
    }
    const QString heavy = package("pesante");
    usiWrite(heavy + "/actions/walk/walk_01.png", QByteArray(700 * 1024, 'x'));
    usiWrite(heavy + "/actions/idle/idle_01.png", QByteArray(700 * 1024, 'x'));
    QString deep = package("profonda") + "/cameo";
    for (int i = 0; i < UserSkins::depthCap; ++i) deep += "/d";
    usiWrite(deep + "/x.png", usiPng());
    const QString busy = package("interrotta");
    std::atomic<bool> stop{true};

    struct Case {
        const char* label;
        QString path;
        C want;
        const char* message = nullptr;
        quint64 cap = UserSkins::sizeCap;
        const std::atomic<bool>* cancel = nullptr;
    };
    const Case cases[] = {
        {"pipe", fifo, C::notAFileOrFolder,
         "quello che hai scelto non è né un file né una cartella (è una pipe, un socket o un dispositivo): non lo apro — "
         "import annullato."},
        {"device", "/dev/null", C::notAFileOrFolder},
        {"pipe inside", withPipe, C::specialFile,
         "il pacchetto contiene un file speciale (actions/walk/walk_01.png: una pipe, un socket o un dispositivo): non "
         "lo leggo — import annullato per sicurezza."},
        {"sparse 4 GB frame", sparse, C::fileTooLarge,
         "il file actions/walk/1.png pesa 4096 MB (oltre il limite di 100 MB per file) — import annullato per sicurezza."},
        {"folder over the total", heavy, C::folderTooLarge, nullptr, 1024 * 1024},
        {"too deep", package("profonda"), C::tooDeep},
        {"cancelled", busy, C::cancelled, nullptr, UserSkins::sizeCap, &stop},
    };
    const auto before = treeSnapshot(Paths::appSupport());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UserSkins::ImportOptions o;
        o.cap = c.cap;
        o.cancel = c.cancel;
        const auto r = UserSkins::importPackage(c.path, o);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(r));
        const auto& e = std::get<UserSkins::ImportError>(r);
        EXPECT_EQ(e.kind(), c.want) << e.description().toStdString();
        if (c.message) EXPECT_EQ(e.description(), QString::fromUtf8(c.message));
        EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);
    }
    // The chosen folders are left as they were.
    EXPECT_EQ(QFileInfo(sparse + "/actions/walk/1.png").size(), 4LL << 30);
}

// An archive reached through a link (a link to a link too) is unpacked and checked as usual, and
// takes the name of the file the user chose. A chosen folder that is itself a link is refused like
// any link in a package, and nothing is written. A chosen link that leads to no file (to itself,
// round a ring of links, to nothing) is said to be just that.
TEST_F(UserSkinsImportTest, AChosenLinkIsReadOnlyAsAnArchive) {
    using C = UserSkins::ImportError::Case;
    const QString archive = work.path() + "/volpe.zip";
    ASSERT_TRUE(ArchiveWriter::write(archive, ArchiveWriter::Format::zip,
                                     {{"actions/walk/walk_00.png", ArchiveWriter::Entry::Kind::file, usiPng()},
                                      {"actions/idle/idle_00.png", ArchiveWriter::Entry::Kind::file, usiPng()}}));
    const QString toArchive = work.path() + "/scorciatoia.zip", chain = work.path() + "/catena.zip";
    ASSERT_TRUE(QFile::link(archive, toArchive));
    ASSERT_TRUE(QFile::link(toArchive, chain));
    for (const QString& chosen : {toArchive, chain}) {
        SCOPED_TRACE(chosen.toStdString());
        const auto r = UserSkins::importPackage(chosen);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(r))
            << std::get<UserSkins::ImportError>(r).description().toStdString();
    }
    EXPECT_EQ(UserSkins::listNames(), (QStringList{"catena", "esistente", "scorciatoia"}));
    EXPECT_TRUE(QFileInfo(toArchive).isSymLink());

    const QString folder = package("lupo");
    const QString toFolder = work.path() + "/Mover", toLink = work.path() + "/verso-mover";
    ASSERT_TRUE(QFile::link(folder, toFolder));
    ASSERT_TRUE(QFile::link(toFolder, toLink));
    const auto before = treeSnapshot(Paths::appSupport());
    for (const QString& chosen : {toFolder, toFolder + "/", toLink, QString("../") + QFileInfo(work.path()).fileName() + "/Mover"}) {
        SCOPED_TRACE(chosen.toStdString());
        const QString saved = QDir::currentPath();
        QDir::setCurrent(work.path());
        const auto r = UserSkins::importPackage(chosen);
        QDir::setCurrent(saved);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(r));
        EXPECT_EQ(std::get<UserSkins::ImportError>(r).description(),
                  QString("il pacchetto contiene un collegamento simbolico (symlink) — potrebbe puntare fuori dalla "
                          "cartella della skin: import annullato per sicurezza."));
    }
    EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);

    const QString inner = package("riccio");
    ASSERT_TRUE(QFile::link("/etc/passwd", inner + "/actions/walk/walk_01.png"));
    const QString toInner = work.path() + "/collegamento-riccio";
    ASSERT_TRUE(QFile::link(inner, toInner));
    const QString dangling = work.path() + "/sparito.zip";
    ASSERT_TRUE(QFile::link(work.path() + "/non-esiste.zip", dangling));
    const QString loop = work.path() + "/se-stesso.zip";
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString ringA = work.path() + "/a.tarbikskin", ringB = work.path() + "/b.tarbikskin";
    ASSERT_TRUE(QFile::link(ringB, ringA));
    ASSERT_TRUE(QFile::link(ringA, ringB));
    const QString intoLoop = work.path() + "/verso-il-giro.zip";
    ASSERT_TRUE(QFile::link(ringA, intoLoop));
    const QString nowhere = "il collegamento che hai scelto non porta a nessun file né cartella (gira in tondo o punta "
                            "a qualcosa che non c'è) — import annullato.";
    const struct {
        QString chosen;
        C kind;
    } refused[] = {
        {toInner, C::containsSymlink}, {dangling, C::linkLeadsNowhere}, {loop, C::linkLeadsNowhere},
        {ringA, C::linkLeadsNowhere},  {intoLoop, C::linkLeadsNowhere},
        {work.path() + "/mai-esistito.zip", C::sourceNotFound},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.chosen.toStdString());
        const auto r = UserSkins::importPackage(c.chosen);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(r));
        const auto& error = std::get<UserSkins::ImportError>(r);
        EXPECT_EQ(error.kind(), c.kind) << error.description().toStdString();
        if (c.kind == C::linkLeadsNowhere) EXPECT_EQ(error.description(), nowhere);
    }
    EXPECT_EQ(UserSkins::listNames(), (QStringList{"catena", "esistente", "scorciatoia"}));
}

// A frame that does not decode is named in the report and left out of the installed copy; the
// folders the import makes are the user's alone from the start.
TEST_F(UserSkinsImportTest, InstalledCopyIsPrivateAndHoldsOnlyReadableFrames) {
    const QString dir = package("gatto");
    usiWrite(dir + "/actions/walk/walk_03.png", "non è un png");
    usiWrite(dir + "/actions/walk/_note.png", "not a frame: copied as it is");
    usiWrite(dir + "/cameo/swordfish.png", usiPng());
    const auto r = UserSkins::importPackage(dir);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(r));
    EXPECT_EQ(std::get<UserSkins::ImportReport>(r).frameWarnings, QStringList{"walk/walk_03.png: PNG illeggibile, scartato."});
    const QString installed = skins() + "/gatto";
    EXPECT_TRUE(QFileInfo::exists(installed + "/actions/walk/walk_00.png"));
    EXPECT_FALSE(QFileInfo::exists(installed + "/actions/walk/walk_03.png"));
    EXPECT_TRUE(QFileInfo::exists(installed + "/actions/walk/_note.png"));
    for (const QString& folder : {Paths::appSupport() + "/Tarbik", skins(), installed, installed + "/actions",
                                  installed + "/actions/walk", installed + "/cameo"}) {
        SCOPED_TRACE(folder.toStdString());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// The pictures of a skin stay within what the pet keeps decoded: a cameo of 3,000 frames of 256 × 256
// is refused before anything is written; a frame left out of the copy does not count.
TEST_F(UserSkinsImportTest, ASkinTooLargeToKeepInMemoryIsRefusedUnwritten) {
    QImage big(256, 256, QImage::Format_Mono);
    big.fill(0);
    QByteArray bigPng;
    QBuffer buf(&bigPng);
    buf.open(QIODevice::WriteOnly);
    big.save(&buf, "PNG");
    const QString dir = package("galleria");
    for (int i = 0; i < 3000; ++i) usiWrite(dir + QString("/cameo/volo/%1.png").arg(i), bigPng);
    const auto before = treeSnapshot(Paths::appSupport());
    const auto refused = UserSkins::importPackage(dir);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(refused));
    EXPECT_EQ(std::get<UserSkins::ImportError>(refused).description(),
              QString("questa skin è troppo grande per me: i suoi frame fanno 197 milioni di pixel, oltre il limite di 64 "
                      "milioni — import annullato. Provala con meno frame o più piccoli."));
    EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);

    // Frames whose headers claim 6000 × 6000 pixels each and that do not decode are not installed, so
    // they weigh nothing.
    const QString small = package("piccola");
    QByteArray header = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x17\x70\0\0\x17\x70\x08\x06\0\0\0", 29);
    usiWrite(small + "/actions/walk/walk_01.png", header + QByteArray(4, '\0'));
    usiWrite(small + "/actions/walk/walk_02.png", header + QByteArray(4, '\0'));
    const auto installed = UserSkins::importPackage(small);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(installed));
    QStringList warnings = std::get<UserSkins::ImportReport>(installed).frameWarnings;
    warnings.sort();
    EXPECT_EQ(warnings,
              (QStringList{"walk/walk_01.png: PNG illeggibile, scartato.", "walk/walk_02.png: PNG illeggibile, scartato."}));
}

// The pictures of a skin at the budget decode, at the import and when worn, however much memory one
// frame takes (8000 × 7999 pixels are 244 MB decoded); a skin past it is refused for its size, also
// when its only walking frame is past it on its own.
TEST_F(UserSkinsImportTest, ASkinAtThePixelBudgetDecodesAndOnePastItIsRefusedForItsSize) {
    QByteArray bigPng;
    {
        QImage big(8000, 7999, QImage::Format_ARGB32);
        big.fill(Qt::transparent);
        QBuffer buf(&bigPng);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(big.save(&buf, "PNG"));
    }
    const auto blank = [](int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    };
    const QString atBudget = work.path() + "/colosso";
    usiWrite(atBudget + "/actions/walk/walk_00.png", bigPng);
    usiWrite(atBudget + "/actions/idle/idle_00.png", blank(8000, 1));
    const auto r = UserSkins::importPackage(atBudget);
    ASSERT_TRUE(std::holds_alternative<UserSkins::ImportReport>(r)) << std::get<UserSkins::ImportError>(r).description().toStdString();
    EXPECT_TRUE(std::get<UserSkins::ImportReport>(r).frameWarnings.isEmpty());
    {
        const auto skin = SpriteSkin::load("colosso");
        ASSERT_TRUE(skin);
        const QList<QImage> walk = skin->frames("walk");
        ASSERT_EQ(walk.size(), 1);
        EXPECT_EQ(walk.first().size(), QSize(8000, 7999));
    }

    const auto tooLarge = [](const char* millions) {
        return QString("questa skin è troppo grande per me: i suoi frame fanno %1 milioni di pixel, oltre il limite di "
                       "64 milioni — import annullato. Provala con meno frame o più piccoli.")
            .arg(millions);
    };
    const QString past = work.path() + "/oltre";
    usiWrite(past + "/actions/walk/walk_00.png", bigPng);
    usiWrite(past + "/actions/idle/idle_00.png", blank(8000, 2));
    // One frame past the budget on its own: its header is enough, it is never decoded.
    const QString alone = work.path() + "/gigante";
    QByteArray header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x1f\x41\0\0\x1f\x40\x08\x06\0\0\0", 29);
    usiWrite(alone + "/actions/walk/walk_00.png", header + QByteArray(4, '\0'));
    usiWrite(alone + "/actions/idle/idle_00.png", usiPng());
    const auto before = treeSnapshot(Paths::appSupport());
    for (const auto& [dir, why] : {std::pair{past, tooLarge("65")}, std::pair{alone, tooLarge("65")}}) {
        SCOPED_TRACE(dir.toStdString());
        const auto refused = UserSkins::importPackage(dir);
        ASSERT_TRUE(std::holds_alternative<UserSkins::ImportError>(refused));
        EXPECT_EQ(std::get<UserSkins::ImportError>(refused).description(), why);
    }
    EXPECT_EQ(treeSnapshot(Paths::appSupport()), before);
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
