#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "Core/World/FileNotices.h"
#include "Model/JsonAdapters.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/MemoryStore.h"
#include "Storage/PersonalityStore.h"
#include "support/WorldFakes.h"

namespace {

FileUtil::Notice held(const QString& name) {
    FileUtil::Notice n;
    n.kind = FileUtil::Notice::Kind::held;
    n.path = "/casa/dati/" + name;
    return n;
}

FileUtil::Notice aside(const QString& name, FileUtil::AsideReason reason) {
    FileUtil::Notice n;
    n.kind = FileUtil::Notice::Kind::setAside;
    n.path = "/casa/dati/" + name;
    n.movedTo = n.path + ".x";
    n.reason = reason;
    return n;
}

QStringList bubbleTexts(const Pet& pet) {
    QStringList texts;
    if (pet.bubble) texts << pet.bubble->text;
    for (const auto& b : pet.bubbleQueue) texts << b.text;
    return texts;
}

}  // namespace

TEST(FileNotices, OneShortLineForEachKind) {
    using R = FileUtil::AsideReason;
    struct Case {
        const char* what;
        std::vector<FileUtil::Notice> notices;
        QStringList lines;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one too large", {aside("state.json", R::tooLarge)},
         {"🩹 ho messo da parte state.json (troppo grande) e uso i valori iniziali"}},
        {"two set aside",
         {aside("state.json", R::tooLarge), aside("memory.json", R::corrupt)},
         {"🩹 ho messo da parte state.json (troppo grande) e memory.json (rovinato) e uso i valori iniziali"}},
        {"one held", {held("memory.json")},
         {"🔒 non riesco a leggere memory.json: lo lascio com'è e non ci salvo sopra"}},
        {"five held, one of them twice",
         {held("a.json"), held("b.json"), held("c.json"), held("d.json"), held("e.json"), held("a.json")},
         {"🔒 non riesco a leggere a.json, b.json, c.json e altri 2: li lascio come sono e non ci salvo sopra"}},
        {"too many values", {aside("memory.json", R::tooManyValues)},
         {"🩹 ho messo da parte memory.json (troppi valori da leggere, è intatto) e uso i valori iniziali"}},
        {"both kinds",
         {held("llm.json"), aside("state.json", R::corrupt), held("memory.json")},
         {"🩹 ho messo da parte state.json (rovinato) e uso i valori iniziali",
          "🔒 non riesco a leggere llm.json e memory.json: li lascio come sono e non ci salvo sopra"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileNotices::lines(c.notices), c.lines);
    }
}

// A memory that does not decode is called ruined; one that holds more values than the pet reads
// (well formed, perhaps) is not: the chat and the log say it is too large to read and kept whole.
TEST(FileNotices, AMemoryOfTooManyValuesIsNotCalledRuined) {
    QByteArray overfull = R"({"chat":[],"food":[],"milestones":[],"x":[0)";
    overfull += QByteArray(",0").repeated(MemoryStore::maxValues) + "]}";
    ASSERT_TRUE(nlohmann::json::accept(overfull.constData(), overfull.constData() + overfull.size()));
    struct Case {
        const char* what;
        QByteArray content;
        const char* asideTag;
        QString line;
        QString logged;  // what the log line says between the file's name and its new name
    };
    const Case cases[] = {
        {"does not decode", R"({"chat": [)", ".corrupt-",
         "🩹 ho messo da parte memory.json (rovinato) e uso i valori iniziali", " corrotto → spostato in "},
        {"too many values", overfull, ".toolarge-",
         "🩹 ho messo da parte memory.json (troppi valori da leggere, è intatto) e uso i valori iniziali",
         QString(" ha più di %1 valori, troppi perché lo legga → spostato intatto in ").arg(MemoryStore::maxValues)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldHarness h;
        ASSERT_TRUE(FileUtil::writeAtomically(MemoryStore::url(), c.content));
        FileUtil::takeNotices();
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { logged << msg; });
        World& w = h.world();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(w.memory.chat.empty());

        const QStringList aside = QDir(Paths::dataDir()).entryList({QString("memory.json") + c.asideTag + "*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(FileUtil::read(Paths::dataFile(aside.front())), c.content);
        EXPECT_TRUE(logged.contains("MemoryStore.load: memory.json" + c.logged + aside.front())) << logged.join("\n").toStdString();

        w.tellAboutFileNotices();
        ASSERT_FALSE(w.memory.chat.empty());
        EXPECT_EQ(w.memory.chat.back().text, c.line);
        EXPECT_TRUE(bubbleTexts(w.pet).contains(c.line));
    }
}

// A start with a folder where the memory should be and a personality far too large: the pet starts
// from its defaults, says so once, and the folder is still there after a save.
TEST(FileNotices, TheWorldTellsOnceWhatItFoundAtStart) {
    WorldHarness h;
    ASSERT_TRUE(QDir().mkpath(MemoryStore::url()));
    const QString personality = PersonalityStore::url();
    {
        QFile f(personality);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"name":"Pippo","x":")" + QByteArray(PersonalityStore::maxFileBytes, 'x') + R"("})");
    }
    FileUtil::takeNotices();
    World& w = h.world();
    EXPECT_EQ(w.personality.name, "Tarbik");
    EXPECT_TRUE(w.memory.chat.empty());

    w.tellAboutFileNotices();
    const QStringList texts = bubbleTexts(w.pet);
    EXPECT_TRUE(texts.contains("🩹 ho messo da parte personality.json (troppo grande) e uso i valori iniziali"))
        << texts.join("\n").toStdString();
    EXPECT_TRUE(texts.contains("🔒 non riesco a leggere memory.json: lo lascio com'è e non ci salvo sopra"))
        << texts.join("\n").toStdString();
    const qsizetype before = texts.size();
    w.tellAboutFileNotices();
    EXPECT_EQ(bubbleTexts(w.pet).size(), before);

    MemoryStore::save(w.memory);
    BackgroundWriter::drain();
    EXPECT_TRUE(QFileInfo(MemoryStore::url()).isDir());
    FileUtil::release(MemoryStore::url());
}

// After a long absence the greeting's two lines take 13 s. The line about a memory the pet cannot
// read, told 3 s after start, comes after them for its whole time, and stays in the chat.
TEST(FileNotices, TheLineAboutAnUnreadableMemoryIsSeenAfterALongGreeting) {
    WorldHarness h;
    ASSERT_TRUE(QDir().mkpath(MemoryStore::url()));
    FileUtil::takeNotices();
    World& w = h.world();
    w.pet.stats.lastRunAt = h.clock.wallNow().addDays(-10);
    w.handleBootGreetingsAndRituals();
    ASSERT_FALSE(w.pet.bubbleQueue.empty());
    h.clock.advance(3.0);
    w.tellAboutFileNotices();

    const QString line = "🔒 non riesco a leggere memory.json: lo lascio com'è e non ci salvo sopra";
    double shownFor = 0;
    QStringList order;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        h.clock.advance(1.0 / 60);
        w.pet.advanceBubble();
        if (!w.pet.bubble) continue;
        if (order.isEmpty() || order.back() != w.pet.bubble->text) order << w.pet.bubble->text;
        if (w.pet.bubble->text == line) shownFor += 1.0 / 60;
    }
    EXPECT_GE(shownFor, 6.9) << order.join(" | ").toStdString();
    ASSERT_FALSE(w.memory.chat.empty());
    EXPECT_EQ(w.memory.chat.back().text, line);
    FileUtil::release(MemoryStore::url());
}

// Letting the pet go leaves a record it could not read where it is; the snapshot folder and the log
// folders it makes are private from the start.
TEST(FileNotices, TheResetLeavesUnreadableRecordsAndMakesPrivateFolders) {
    WorldHarness h;
    const QString memoryFolder = MemoryStore::url();
    ASSERT_TRUE(QDir().mkpath(memoryFolder + "/dentro"));
    QFile keep(memoryFolder + "/dentro/nota.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mia");
    keep.close();
    const mode_t before = ::umask(022);
    World& w = h.world();
    w.resetToDefaults();
    ::umask(before);
    EXPECT_TRUE(QFile::exists(memoryFolder + "/dentro/nota.txt"));
    for (const QString& dir : {Paths::dataDir() + "/defaults", Paths::dataDir() + "/llm-logs"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0) << dir.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0700u) << dir.toStdString();
    }
    FileUtil::release(memoryFolder);
}
