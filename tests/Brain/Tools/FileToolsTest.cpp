#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "Brain/Tools/FileTools.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Brain/Tools/WebSearchTool.h"
#include "support/FakeGeminiServer.h"
#include "support/FakePrograms.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

json fileToolRun(QCoro::Task<json> task) { return QCoro::waitFor(std::move(task)); }

QString fileToolsTestRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// A tool given a pipe. Should it wait on the pipe, the pipe's other end is opened and closed after a
// while: the tool then answers something else than its refusal, and the test fails instead of hanging.
json fileToolOnPipe(QCoro::Task<json> task, const QString& pipe) {
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [pipe] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        QThread::msleep(200);
        if (fd >= 0) ::close(fd);
    });
    release.start(20'000);
    return QCoro::waitFor(std::move(task));
}

// Makes `count` empty files named <stem><i> in `folder` at once, all modified at `mtime` (when given).
void fileToolsMakeFiles(const QString& folder, const char* stem, int count, std::optional<time_t> mtime = std::nullopt) {
    QDir().mkpath(folder);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (int i = 0; i < count; ++i) {
        const int fd = ::openat(dir, (QByteArray(stem) + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        if (mtime) {
            const struct timespec times[2] = {{*mtime, 0}, {*mtime, 0}};
            ::futimens(fd, times);
        }
        ::close(fd);
    }
    ::close(dir);
}

void fileToolsPut(const QString& path, const QByteArray& bytes, const QDateTime& modified = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.flush();
    if (modified.isValid()) f.setFileTime(modified, QFileDevice::FileModificationTime);
}

}  // namespace

TEST(FileTools, WriteAppendReadListInsideTheWorkspace) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "liste/parole.md"}, {"content", "ciao è"}})),
              json::parse(R"({"ok":true,"path":"parole.md","bytes":7})"));
    EXPECT_EQ(fileToolsTestRead(ws + "/liste/parole.md"), "ciao è");
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "vuoto.txt"}, {"content", ""}}))["bytes"], 0);
    fileToolRun(FileTools::executeAppend({{"filename", "ab.txt"}, {"content", "a"}}));
    EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", "ab.txt"}, {"content", "b"}})), json::parse(R"({"ok":true})"));
    EXPECT_EQ(fileToolsTestRead(ws + "/ab.txt"), "ab");

    const QString longText(10000, 'x');
    fileToolRun(FileTools::executeWrite({{"filename", "lungo.txt"}, {"content", longText.toStdString()}}));
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "lungo.txt"}}))["content"].get<std::string>().size(), 4000u);
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "ab.txt"}})), json::parse(R"({"content":"ab"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", ws.toStdString() + "/ab.txt"}}))["content"], "ab");
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "."}})), json::parse(R"({"error":"non riesco a leggere come testo"})"));
    // What an editor saves: UTF-8 with a byte-order mark reads as its text; bytes that are no UTF-8 do not.
    const std::pair<QByteArray, json> encodings[] = {
        {QByteArray("\xEF\xBB\xBF" "ciao \xC3\xA8"), json{{"content", "ciao è"}}},
        {QByteArray("ciao \xE8"), json{{"error", "non riesco a leggere come testo"}}},
        {QByteArray("\xEF\xBB"), json{{"error", "non riesco a leggere come testo"}}},
    };
    for (const auto& [bytes, expected] : encodings) {
        QFile f(ws + "/codifica.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "codifica.txt"}})), expected) << bytes.toHex().constData();
    }
    QFile::remove(ws + "/codifica.txt");
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "manca.txt"}})), json::parse(R"({"error":"file non trovato"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeRead(json::object())), json::parse(R"({"error":"manca filename"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "x"}})), json::parse(R"({"error":"argomenti mancanti"})"));

    const json root = fileToolRun(FileTools::executeList(json::object()));
    EXPECT_EQ(root["files"].size(), 4u);
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "liste"}}))["files"][0]["name"], "parole.md");
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "ab.txt"}})), json::parse(R"({"files":[]})"));
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "   "}})), json::parse(R"({"error":"path non permesso"})"));
}

TEST(FileTools, APipeIsRefusedAtOnceAndLeftAsItIs) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QString pipe = ws + "/tubo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A link to the pipe inside the workspace leads to the same pipe.
    ASSERT_TRUE(QFile::link(pipe, ws + "/scorciatoia"));

    const json refused = json::parse(R"({"error":"non è un file normale"})");
    struct Case {
        const char* tool;
        QCoro::Task<json> (*run)(json);
        json args;
        json expected;
    };
    for (const char* name : {"tubo", "scorciatoia"}) {
        const Case cases[] = {
            {"readFile", FileTools::executeRead, {{"filename", name}}, refused},
            {"appendFile", FileTools::executeAppend, {{"filename", name}, {"content", "x"}}, refused},
            {"writeFile", FileTools::executeWrite, {{"filename", name}, {"content", "x"}}, refused},
            {"openFile", FileTools::executeOpen, {{"filename", name}}, refused},
            // Not a folder: nothing to list, as for a file.
            {"listFiles", FileTools::executeList, {{"subdir", name}}, json::parse(R"({"files":[]})")},
        };
        for (const Case& c : cases)
            EXPECT_EQ(fileToolOnPipe(c.run(c.args), pipe), c.expected) << c.tool << " " << name;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    EXPECT_TRUE(QFileInfo(ws + "/scorciatoia").isSymLink());

    // A pipe someone reads is refused all the same, and nothing goes into it.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(fileToolOnPipe(FileTools::executeAppend({{"filename", "tubo"}, {"content", "x"}}), pipe), refused);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the tool wrote into the pipe";
    ::close(reader);
}

TEST(FileTools, RefusesEveryWayOutOfTheWorkspaceSymlinksIncluded) {
    TempHome home;
    QTemporaryDir outside;
    const QString ws = FileTools::workspacePath();
    QFile secret(outside.filePath("segreto.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("password");
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), ws + "/fuori"));
    ASSERT_TRUE(QFile::link(outside.filePath("segreto.txt"), ws + "/scorciatoia.txt"));

    const json refusedWrite = json::parse(R"j({"error":"path non permesso (deve restare nel workspace)"})j");
    const json refused = json::parse(R"({"error":"path non permesso"})");
    for (const char* name : {"../x.txt", "a..b.txt", "/etc/passwd", "fuori/nuovo.txt", "fuori/segreto.txt", "scorciatoia.txt"}) {
        EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", name}, {"content", "x"}})), refusedWrite) << name;
        EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", name}, {"content", "x"}})), refused) << name;
        EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", name}})), refused) << name;
    }
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "fuori"}})), refused);
    EXPECT_EQ(fileToolsTestRead(outside.filePath("segreto.txt")), "password");
    EXPECT_FALSE(QFile::exists(outside.filePath("nuovo.txt")));
}

TEST(FileTools, LinksLeadingOutAreRefusedAlsoWhenTheirTargetIsMissing) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QString out = home.path();
    ASSERT_TRUE(QDir().mkpath(out + "/.ssh"));
    ASSERT_TRUE(QDir().mkpath(out + "/altro"));
    ASSERT_TRUE(QDir().mkpath(ws + "/sotto"));
    QFile secret(out + "/altro/segreto.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("password");
    secret.close();
    const struct {
        const char* name;     // the link in the workspace
        QString target;       // where it points
        const char* through;  // the path the model gives
    } links[] = {
        {"tubo.md", "../../.ssh/authorized_keys", "tubo.md"},
        {"assoluto.md", out + "/altro/nuovo.txt", "assoluto.md"},
        {"giro.md", "sotto/../../../.ssh/authorized_keys", "giro.md"},
        {"esistente.md", "../../altro/segreto.txt", "esistente.md"},
        {"cartella", "../../altro", "cartella/nuovo.txt"},
        {"vuota", out + "/manca", "vuota/nuovo.txt"},
    };
    const json refusedWrite = json::parse(R"j({"error":"path non permesso (deve restare nel workspace)"})j");
    const json refused = json::parse(R"({"error":"path non permesso"})");
    for (const auto& link : links) {
        ASSERT_EQ(::symlink(QFile::encodeName(link.target).constData(), QFile::encodeName(ws + "/" + link.name).constData()), 0);
        EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", link.through}, {"content", "ssh-ed25519 AAAA"}})), refusedWrite)
            << link.through;
        EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", link.through}, {"content", "ssh-ed25519 AAAA"}})), refused)
            << link.through;
        EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", link.through}})), refused) << link.through;
        EXPECT_EQ(fileToolRun(FileTools::executeOpen({{"filename", link.through}})), refused) << link.through;
    }
    EXPECT_FALSE(QFileInfo::exists(out + "/.ssh/authorized_keys"));
    EXPECT_FALSE(QFileInfo::exists(out + "/altro/nuovo.txt"));
    EXPECT_FALSE(QFileInfo::exists(out + "/manca"));
    EXPECT_EQ(fileToolsTestRead(out + "/altro/segreto.txt"), "password");

    // A hard link cannot be told from the file it shares: it is neither read nor added to. A write
    // replaces the workspace's name with a new file and leaves the other name as it was.
    ASSERT_EQ(::link(QFile::encodeName(out + "/altro/segreto.txt").constData(), QFile::encodeName(ws + "/duro.txt").constData()), 0);
    const json hardLinked = json::parse(R"({"error":"file con più nomi (hard link): non permesso"})");
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "duro.txt"}})), hardLinked);
    EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", "duro.txt"}, {"content", "x"}})), hardLinked);
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "duro.txt"}, {"content", "nuovo"}}))["ok"], true);
    EXPECT_EQ(fileToolsTestRead(ws + "/duro.txt"), "nuovo");
    EXPECT_EQ(fileToolsTestRead(out + "/altro/segreto.txt"), "password");
}

TEST(FileTools, LinksStayingInsideAreFollowed) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    ASSERT_TRUE(QDir().mkpath(ws + "/sotto"));
    const std::pair<QString, QString> links[] = {
        {"nota.md", "vero.md"},                  // dangling until the first write
        {"indietro.md", "sotto/../vero.md"},
        {"scorcio", ws + "/sotto"},              // an absolute link to a folder
        {"sotto/su.md", "../vero.md"},
    };
    for (const auto& [name, target] : links)
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(ws + "/" + name).constData()), 0) << name.toStdString();

    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "nota.md"}, {"content", "uno"}})),
              json::parse(R"({"ok":true,"path":"nota.md","bytes":3})"));
    EXPECT_EQ(fileToolsTestRead(ws + "/vero.md"), "uno");
    EXPECT_TRUE(QFileInfo(ws + "/nota.md").isSymLink());
    EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", "indietro.md"}, {"content", "due"}})), json::parse(R"({"ok":true})"));
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "sotto/su.md"}})), json::parse(R"({"content":"unodue"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "scorcio/dentro/a.md"}, {"content", "a"}}))["ok"], true);
    EXPECT_EQ(fileToolsTestRead(ws + "/sotto/dentro/a.md"), "a");
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "scorcio"}}))["files"].size(), 2u);
    // A file replaced keeps its permissions.
    ASSERT_TRUE(QFile::setPermissions(ws + "/vero.md", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    fileToolRun(FileTools::executeWrite({{"filename", "vero.md"}, {"content", "tre"}}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ws + "/vero.md").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fileToolsTestRead(ws + "/vero.md"), "tre");

    ASSERT_EQ(::symlink("giro", QFile::encodeName(ws + "/giro").constData()), 0);
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "giro"}})), json::parse(R"({"error":"file non trovato"})"));
    EXPECT_TRUE(fileToolRun(FileTools::executeWrite({{"filename", "giro"}, {"content", "x"}})).contains("error"));
}

// Another program swaps names while the tools run: a regular file and a link to a file outside over
// one name, a folder and a link to a folder outside over another. Whatever the tools answer, the
// files outside never change and are never read.
TEST(FileTools, ANameSwappedMeanwhileNeverCarriesTheToolOut) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QString out = home.path() + "/altro";
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QDir().mkpath(ws + "/d"));
    QFile secret(out + "/segreto.txt");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("password");
    secret.close();
    const QByteArray file = QFile::encodeName(ws + "/segreto.txt");
    const QByteArray spare = QFile::encodeName(ws + "/.ricambio");
    const QByteArray folder = QFile::encodeName(ws + "/d");
    const QByteArray folderLink = QFile::encodeName(ws + "/d.lnk");
    const QByteArray outFile = QFile::encodeName(out + "/segreto.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(out).constData(), folderLink.constData()), 0);
    // Folders cannot be renamed over a link: the two names are exchanged.
    const bool exchange = ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, folderLink.constData(), RENAME_EXCHANGE) == 0;

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) {
            ::unlink(spare.constData());
            ::symlink(outFile.constData(), spare.constData());
            ::rename(spare.constData(), file.constData());
            const int fd = ::open(spare.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) ::close(fd);
            ::rename(spare.constData(), file.constData());
            if (exchange) ::renameat2(AT_FDCWD, folder.constData(), AT_FDCWD, folderLink.constData(), RENAME_EXCHANGE);
        }
    });
    for (int i = 0; i < 300; ++i) {
        for (const char* name : {"segreto.txt", "d/segreto.txt"}) {
            fileToolRun(FileTools::executeAppend({{"filename", name}, {"content", "fuga"}}));
            fileToolRun(FileTools::executeWrite({{"filename", name}, {"content", "fuga"}}));
            const json read = fileToolRun(FileTools::executeRead({{"filename", name}}));
            ASSERT_NE(read.value("content", ""), "password") << name << " read outside";
        }
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(fileToolsTestRead(out + "/segreto.txt"), "password");
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"segreto.txt"});
}

TEST(FileTools, ReadFileReadsOnlyWhatItReturns) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(ws + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QByteArray grin = "\xF0\x9F\x98\x80";  // four bytes
    const struct {
        QByteArray bytes;
        QString expected;
    } cases[] = {
        // Characters that cross where the reads end are never split.
        {"a" + grin.repeated(4000), "a" + QString::fromUtf8(grin.repeated(3999))},
        {grin.repeated(3999) + "e" + QByteArray("\xCC\x81").repeated(3) + "z",
         QString::fromUtf8(grin.repeated(3999) + "e" + QByteArray("\xCC\x81").repeated(3))},
        {QByteArray("\xE2\x82\xAC").repeated(3999) + "!", QString::fromUtf8(QByteArray("\xE2\x82\xAC").repeated(3999)) + "!"},
    };
    for (const auto& c : cases) {
        put("testo.txt", c.bytes);
        const json read = fileToolRun(FileTools::executeRead({{"filename", "testo.txt"}}));
        EXPECT_EQ(QString::fromStdString(read.value("content", "<none>")), c.expected) << c.bytes.left(20).toHex().constData();
    }

    // A file larger than any memory: its first characters come at once.
    const int fd = ::open(QFile::encodeName(ws + "/enorme.bin").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, qint64(64) << 30), 0);
    ::close(fd);
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "enorme.bin"}})), (json{{"content", std::string(4000, '\0')}}));
}

TEST(FileTools, RecentFilesBlockNamesTheNewestVisibleFiles) {
    TempHome home;
    EXPECT_EQ(FileTools::recentFilesPromptBlock(), "");
    const QString ws = FileTools::workspacePath();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 8; ++i) {
        const QString path = ws + QStringLiteral("/f%1.md").arg(i);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime);
    }
    QDir().mkpath(ws + "/.nascosta");
    QFile hidden(ws + "/.nascosta/h.md");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    const QStringList recent = FileTools::recentRelativeFiles(6);
    EXPECT_EQ(recent, (QStringList{"f7.md", "f6.md", "f5.md", "f4.md", "f3.md", "f2.md"}));
    const QString block = FileTools::recentFilesPromptBlock();
    EXPECT_TRUE(block.startsWith("\n📁 FILE RECENTI NEL TUO WORKSPACE"));
    EXPECT_TRUE(block.contains("\n  • f7.md\n"));
    EXPECT_FALSE(block.contains("h.md"));
    EXPECT_FALSE(block.endsWith('\n'));
}

// A job's installed packages are thousands of files newer than the user's: they are neither
// walked nor named, while the files beside them are.
TEST(FileTools, RecentFilesLeaveInstalledPackagesOut) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    const auto put = [&](const QString& name, int minutes) {
        QDir().mkpath(QFileInfo(ws + "/" + name).path());
        QFile f(ws + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setFileTime(base.addSecs(minutes * 60), QFileDevice::FileModificationTime);
    };
    put("note.md", 1);
    put("worker/sito/index.html", 3);
    put("worker/sito/src/app.js", 4);
    for (int i = 0; i < 3000; ++i)
        put(QStringLiteral("worker/sito/node_modules/pacchetto%1/lib/index.js").arg(i / 10) + QString::number(i % 10), 10 + i);
    ASSERT_TRUE(QFile::link(ws + "/note.md", ws + "/collegamento.md"));
    put("worker/sito/node_modules/.bin/x", 5000);
    EXPECT_EQ(FileTools::recentRelativeFiles(6), (QStringList{"worker/sito/src/app.js", "worker/sito/index.html", "note.md"}));
}

// A listing answers in a few kilobytes however crowded the folder is, and says how many entries it
// left out.
TEST(FileTools, ListingIsCappedAndCountsWhatItLeavesOut) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const struct {
        const char* folder;
        int entries;
        int shown;
        std::optional<int> left;
    } cases[] = {
        {"pochi", FileTools::listLimit, FileTools::listLimit, std::nullopt},
        {"tanti", 5000, FileTools::listLimit, 5000 - FileTools::listLimit},
    };
    for (const auto& c : cases) {
        fileToolsMakeFiles(ws + "/" + c.folder, "f", c.entries);
        const json listed = fileToolRun(FileTools::executeList({{"subdir", c.folder}}));
        ASSERT_EQ(listed["files"].size(), size_t(c.shown)) << c.folder;
        QSet<QString> names;
        for (const json& e : listed["files"]) names.insert(QString::fromStdString(e["name"].get<std::string>()));
        EXPECT_EQ(names.size(), c.shown) << c.folder;
        EXPECT_TRUE(QFileInfo::exists(ws + "/" + c.folder + "/" + *names.begin()));
        if (c.left) EXPECT_EQ(listed["omessi"], *c.left) << c.folder;
        else EXPECT_FALSE(listed.contains("omessi")) << c.folder;
    }
}

// A link in a listed folder shows its target's kind and size while it stays inside the workspace, and
// nothing of a target outside it, whose content is refused too.
TEST(FileTools, ListingShowsNothingOfWhatALinkLeadingOutPointsTo) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QString out = home.path() + "/altro";
    fileToolsPut(out + "/segreto.txt", QByteArray(12345, 'x'));
    fileToolsPut(ws + "/vero.md", "12345");
    QDir().mkpath(ws + "/cartella");
    const struct {
        const char* name;
        QString target;
        bool isDirectory;
        int size;
    } links[] = {
        {"fuori.txt", out + "/segreto.txt", false, 0},
        {"relativo.txt", "../../altro/segreto.txt", false, 0},
        {"fuori", out, false, 0},
        {"dentro.md", "vero.md", false, 5},
        {"assoluto.md", ws + "/vero.md", false, 5},
        {"sotto", "cartella", true, 0},
        {"rotto.md", "manca.md", false, 0},
    };
    for (const auto& link : links)
        ASSERT_EQ(::symlink(QFile::encodeName(link.target).constData(), QFile::encodeName(ws + "/" + link.name).constData()), 0);
    const json listed = fileToolRun(FileTools::executeList(json::object()));
    std::map<std::string, json> byName;
    for (const json& e : listed["files"]) byName[e["name"].get<std::string>()] = e;
    for (const auto& link : links)
        EXPECT_EQ(byName[link.name], (json{{"name", link.name}, {"isDirectory", link.isDirectory}, {"size", link.size}})) << link.name;
    EXPECT_EQ(byName["vero.md"]["size"], 5);
    EXPECT_EQ(byName["cartella"]["isDirectory"], true);
}

// Another program keeps swapping the name for a link to a file outside while openFile runs: the
// application the desktop starts (a fake xdg-open that reads what it is given) reads the file that
// was checked, under its own name, and never the one outside.
TEST(FileTools, OpenFileHandsOverTheFileItChecked) {
    TempHome home;
    FakePrograms programs;
    const QString log = programs.file("letture");
    programs.add("xdg-open", "if [ -d \"$1\" ]; then r=cartella; else r=$(cat \"$1\" 2>&1); fi\n"
                             "printf '%s %s\\n' \"$(basename \"$1\")\" \"$r\" >>'" + QFile::encodeName(log) + "'\n");
    const QString ws = FileTools::workspacePath();
    const QString out = home.path() + "/altro";
    fileToolsPut(out + "/segreto.txt", "password");
    fileToolsPut(ws + "/mio.txt", "mio");
    const QByteArray file = QFile::encodeName(ws + "/mio.txt");
    const QByteArray spare = QFile::encodeName(ws + "/.ricambio");
    const QByteArray outFile = QFile::encodeName(out + "/segreto.txt");

    // The name and a hidden twin, a link to the file outside, are exchanged in one step each time,
    // so that the name is the file or the link for as long, on one core too.
    ASSERT_EQ(::symlink(outFile.constData(), spare.constData()), 0);
    ASSERT_EQ(::renameat2(AT_FDCWD, spare.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE), 0);
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        while (!stop) ::renameat2(AT_FDCWD, spare.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE);
    });
    int opened = 0;
    for (int i = 0; i < 5000 && opened < 10; ++i) {
        const json answer = fileToolRun(FileTools::executeOpen({{"filename", "mio.txt"}}));
        if (answer == json{{"opened", true}}) ++opened;
        else EXPECT_TRUE(answer.contains("error")) << answer.dump();
    }
    stop = true;
    swapper.join();
    ASSERT_EQ(opened, 10);
    EXPECT_EQ(fileToolRun(FileTools::executeOpen({{"filename", "."}})), (json{{"opened", true}}));

    QStringList lines;
    QElapsedTimer waited;
    waited.start();
    while (lines.size() < 11 && waited.elapsed() < 60'000) {
        QThread::msleep(20);
        lines = fileToolsTestRead(log).split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(lines.size(), 11) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.count("mio.txt mio"), 10) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("Tarbik cartella")) << lines.join(" | ").toStdString();
}

// Installed libraries kept outside node_modules and a chain of folders thousands deep do not make
// the recent files cost more: the walk is bounded, goes breadth first, and still names the user's
// own newest files first.
TEST(FileTools, RecentFilesWalkIsBoundedAndFindsTheUsersFilesFirst) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    fileToolsPut(ws + "/note.md", "x", base.addSecs(60));
    fileToolsPut(ws + "/worker/sito/index.html", "x", base.addSecs(180));
    fileToolsPut(ws + "/worker/sito/src/app.js", "x", base.addSecs(240));
    // Libraries as their archives carry them: old times. One flat folder larger than a folder's
    // share of the walk, and more packages than the whole walk reads.
    const time_t archived = 499'132'800;  // 1985
    fileToolsMakeFiles(ws + "/worker/sito/vendor", "lib", FileTools::recentWalkPerFolder + 500, archived);
    for (int p = 0; p < FileTools::recentWalkEntries / 1000 + 2; ++p)
        fileToolsMakeFiles(ws + QStringLiteral("/worker/sito/pacchetti/p%1").arg(p), "f", 1000, archived);
    // The newest file of all lies deeper than the walk goes.
    QString deep = ws + "/catena";
    for (int level = 0; level < FileTools::recentWalkDepth + 10; ++level) deep += "/d";
    fileToolsPut(deep + "/ultimo.md", "x", base.addSecs(3600));

    const QStringList recent = FileTools::recentRelativeFiles(6);
    ASSERT_EQ(recent.size(), 6) << recent.join(" ").toStdString();
    EXPECT_EQ(recent.mid(0, 3), (QStringList{"worker/sito/src/app.js", "worker/sito/index.html", "note.md"}));
    for (const QString& p : recent.mid(3))
        EXPECT_TRUE(p.startsWith("worker/sito/vendor/") || p.startsWith("worker/sito/pacchetti/")) << p.toStdString();
    EXPECT_FALSE(recent.join(" ").contains("ultimo.md"));
}

TEST(FileTools, RegistryHoldsNineToolsAndForwardersWaitForTheirHandlers) {
    TempHome home;
    const auto registry = FileTools::makeRegistry();
    QStringList names;
    for (const ToolSchema& s : registry->schemas()) names << s.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"appendFile", "cambiaImpostazione", "delegaAlWorker", "listFiles", "openFile", "readFile",
                                  "scriviNelDiario", "webSearch", "writeFile"}));
    const auto run = [&](const char* tool, json args) { return QCoro::waitFor(registry->entry(tool)->exec(std::move(args))); };
    EXPECT_EQ(run("delegaAlWorker", {{"task", "   "}}), json::parse(R"({"error":"manca il task da delegare"})"));
    EXPECT_EQ(run("delegaAlWorker", {{"task", 42}}), json::parse(R"({"error":"manca il task da delegare"})"));
    EXPECT_EQ(run("delegaAlWorker", {{"task", "fai"}}), json::parse(R"({"error":"il worker non è disponibile ora"})"));
    EXPECT_EQ(run("cambiaImpostazione", {{"cosa", "tema"}, {"valore", "scuro"}}),
              json::parse(R"({"error":"non posso cambiare le impostazioni ora"})"));
    EXPECT_EQ(run("scriviNelDiario", {{"sezione", "Da evitare"}}), json::parse(R"({"error":"manca sezione/riga da scrivere"})"));

    std::optional<QString> folderSeen = QString("unset");
    registry->delegateHandler = [&folderSeen](QString task, std::optional<QString> folder) -> QCoro::Task<json> {
        folderSeen = folder;
        return []() -> QCoro::Task<json> { co_return json{{"ok", true}}; }();
    };
    EXPECT_EQ(run("delegaAlWorker", {{"task", "fai"}, {"cartella", "  resoconto-vendite "}}), json::parse(R"({"ok":true})"));
    EXPECT_EQ(folderSeen, "resoconto-vendite");
    run("delegaAlWorker", {{"task", "fai"}, {"cartella", " "}});
    EXPECT_EQ(folderSeen, std::nullopt);

    EXPECT_EQ(ToolMessages::bubble("webSearch"), "sto cercando nel web…");
    EXPECT_EQ(ToolMessages::bubble("WebSearch"), "sto facendo qualcosa…");
}

TEST(WebSearchTool, GroundedAnswerFirstThenTheSearchProvider) {
    TempHome home;
    FakeGeminiServer gemini;
    home.defaults().setString("gemini.baseURL", gemini.baseUrl());
    FakeHttpServer tavily;
    tavily.setHandler([](const FakeHttpServer::Request& r) {
        const json body = json::parse(r.body.toStdString());
        if (body["api_key"] != "tvly-ok") return FakeHttpServer::Response{401, "{}"};
        return FakeHttpServer::Response{200, R"({"answer":"pioggia","results":[{"title":"A","url":"https://a","content":"c"},{"title":"B","url":"https://b"},{"title":"C","url":"https://c"},{"title":"D","url":"https://d"},{"title":"E","url":"https://e"}]})"};
    });
    home.defaults().setString("tavily.baseURL", tavily.baseUrl());

    LLMSettings settings;
    std::optional<QString> tavilyKey;
    const auto search = [&] { return QCoro::waitFor(WebSearchTool::executeWith({{"query", "meteo"}}, settings, tavilyKey)); };
    EXPECT_EQ(QCoro::waitFor(WebSearchTool::executeWith(json::object(), settings, tavilyKey)), json::parse(R"({"error":"manca la query"})"));
    // No cloud key and no search key: nothing is sent.
    const json none = search();
    EXPECT_TRUE(none.contains("error"));
    EXPECT_TRUE(gemini.http.requests().empty());
    EXPECT_TRUE(tavily.requests().empty());

    settings.geminiApiKey = gemini.key;
    EXPECT_EQ(search()["answer"], "Risultato trovato.");
    EXPECT_TRUE(tavily.requests().empty());

    gemini.scripted = {FakeGeminiServer::answer(500, json::object())};
    EXPECT_EQ(search(), json::parse(R"({"error":"ricerca non riuscita, riprova tra poco"})"));

    tavilyKey = "tvly-ok";
    gemini.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({json::object()})}})};
    const json found = search();
    EXPECT_EQ(found["answer"], "pioggia");
    EXPECT_EQ(found["results"].size(), 4u);
    EXPECT_EQ(found["results"][1], json::parse(R"({"title":"B","url":"https://b","content":""})"));
    EXPECT_EQ(QCoro::waitFor(WebSearchTool::callTavily("x", "sbagliata")), json::parse(R"({"error":"API key Tavily non valida"})"));
}
