/*
 * Runs the record stores against files in a temporary home and checks what ends up on disk: the
 * bytes, the backup, and the file moved aside when a record cannot be decoded. Saves go through
 * BackgroundWriter, so the helpers bytesOf() and dataFiles() drain it before looking; a test that
 * checks the folder directly after a save has to drain first. LogCapture replaces Qt's global
 * message handler and collects into one shared list, so only one should live at a time. Each test
 * works in its own TempHome, which keeps its records from reaching the next.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Model/JsonAdapters.h"
#include "Model/ClipboardEntry.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/MemoryStore.h"
#include "Storage/PersonalityStore.h"
#include "Storage/Persistence.h"
#include "support/TempHome.h"

namespace {

// The stores write in the background: what is on disk once every queued write is done.
QByteArray bytesOf(const QString& path) {
    // Without this the read could return the previous bytes, or none, while a save is still
    // queued.
    BackgroundWriter::drain();
    return FileUtil::read(path).value_or(QByteArray());
}

// A fatal assertion needs a void function and returns only from this helper, so after a failed
// write the calling test still runs on.
void recordWriteFile(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(FileUtil::writeAtomically(path, bytes)); }

// Names of the files in the data folder, sorted.
QStringList dataFiles() {
    BackgroundWriter::drain();
    return QDir(Paths::dataDir()).entryList(QDir::Files, QDir::Name);
}

// Captures the log lines written while it lives.
class LogCapture {
public:
    // The list outlives any one capture, so it is emptied here or lines from an earlier test would
    // be counted.
    LogCapture() {
        lines().clear();
        // Qt takes a plain function pointer, which a lambda can become only without captures; that
        // is why it reaches the list through the static lines().
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            lines() << msg;
        });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler previous_;
};

// A whole second in UTC: stored dates carry no fraction, so a finer time would not compare equal
// after a reload.
const QDateTime kWhen(QDate(2025, 3, 1), QTime(9, 15, 0), Qt::UTC);

}  // namespace

TEST(Persistence, MissingFileGivesNothingAndTouchesNothing) {
    TempHome home;
    LogCapture log;
    EXPECT_FALSE(Persistence::load());
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(LogCapture::lines().isEmpty());
}

TEST(Persistence, UndecodableFileIsMovedAside) {
    // A broken document and a well-formed one with a wrong type are both unreadable records.
    for (const QByteArray content : {QByteArray("{"), QByteArray(R"({"hunger":"tanta"})")}) {
        TempHome home;
        LogCapture log;
        recordWriteFile(Persistence::url(), content);
        // The moved file's suffix is in epoch seconds. Reading the clock on both sides of load()
        // gives a range that still holds if a second ticks over in between.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        EXPECT_FALSE(Persistence::load());
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        const QStringList files = dataFiles();
        ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
        const QString moved = files.front();
        ASSERT_TRUE(moved.startsWith("state.json.corrupt-"));
        const qint64 seconds = moved.mid(QString("state.json.corrupt-").size()).toLongLong();
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        EXPECT_EQ(bytesOf(Paths::dataFile(moved)), content);
        ASSERT_EQ(LogCapture::lines().size(), 1);
        EXPECT_EQ(LogCapture::lines().front(), "Persistence.load: state.json corrotto → spostato in " + moved);

        // The next save starts a new file and leaves the quarantined one alone.
        Persistence::save(PetStats(kWhen));
        BackgroundWriter::drain();
        EXPECT_TRUE(QFile::exists(Persistence::url()));
        EXPECT_EQ(bytesOf(Paths::dataFile(moved)), content);
    }
}

TEST(Persistence, SaveKeepsThePreviousBytesAsBackup) {
    TempHome home;
    PetStats s(kWhen);
    Persistence::save(s);
    EXPECT_EQ(dataFiles(), QStringList{"state.json"});
    const QByteArray first = bytesOf(Persistence::url());

    s.xp = 42;
    Persistence::save(s);
    EXPECT_EQ(bytesOf(Persistence::url() + ".bak"), first);
    const QByteArray second = bytesOf(Persistence::url());
    EXPECT_NE(second, first);

    s.xp = 43;
    Persistence::save(s);
    // The backup is one step deep: after saving 43 it holds the bytes with 42 and no longer the
    // first ones.
    EXPECT_EQ(bytesOf(Persistence::url() + ".bak"), second);

    // Compact, field names as keys, whole-second UTC dates.
    const QByteArray stored = bytesOf(Persistence::url());
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_TRUE(stored.contains(R"("bornAt":"2025-03-01T09:15:00Z")"));
    EXPECT_EQ(Persistence::load(), s);
}

TEST(Persistence, LoadCompletesTheDNA) {
    TempHome home;
    // Three values are padded with zeros to 17, and the 20 below are cut to 17. A record with
    // nothing but "dna" also decodes, so state.json may lack its other fields.
    recordWriteFile(Persistence::url(), R"({"dna":[0.5,0.25,1]})");
    auto short_ = Persistence::load();
    ASSERT_TRUE(short_);
    EXPECT_EQ(short_->dna, (std::vector<double>{0.5, 0.25, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    recordWriteFile(Persistence::url(), Json::compact(nlohmann::json{{"dna", std::vector<double>(20, 0.5)}}));
    auto long_ = Persistence::load();
    ASSERT_TRUE(long_);
    EXPECT_EQ(long_->dna.size(), 17u);
}

TEST(RecordStores, RoundTripThroughTheirFiles) {
    TempHome home;
    EXPECT_EQ(MemoryStore::load(), PetMemory{});
    EXPECT_EQ(PersonalityStore::load(), PersonalitySettings{});
    EXPECT_EQ(EnglishPersonalityStore::load(), EnglishPersonalitySettings{});
    EXPECT_TRUE(ClipboardHistoryStore::load().empty());
    EXPECT_TRUE(dataFiles().isEmpty());

    PetMemory m;
    m.addChat({kWhen, true, "ciao", std::nullopt}, PetMemory::chatLimit);
    m.addFood({kWhen, "a.txt", "un testo", true}, PetMemory::foodLimit);
    m.addMilestone({kWhen, "nato"}, PetMemory::milestoneLimit);
    MemoryStore::save(m);
    // Nothing drains the writer between this save and the load, so load() has to return a record
    // whose write may still be queued.
    EXPECT_EQ(MemoryStore::load(), m);
    EXPECT_FALSE(bytesOf(MemoryStore::url()).contains('\n'));

    PersonalitySettings p;
    p.name = "Bruno";
    PersonalityStore::save(p);
    EXPECT_EQ(PersonalityStore::load(), p);
    EXPECT_TRUE(bytesOf(PersonalityStore::url()).contains("\n  \"name\": \"Bruno\""));  // pretty for hand edits

    EnglishPersonalitySettings en;
    en.style = "dry";
    EnglishPersonalityStore::save(en);
    EXPECT_EQ(EnglishPersonalityStore::load(), en);
    // Compared as parsed JSON, so layout does not matter; fields left unset must be absent.
    EXPECT_EQ(Json::parse(bytesOf(EnglishPersonalityStore::url())), nlohmann::json::parse(R"({"style":"dry"})"));
}

// The save writes a record at a time: the file holds the very bytes of the whole document's compact
// encoding, whatever the texts hold (quotes, escapes, control characters, a lone surrogate, emoji,
// a line separator) and whichever optional keys are set.
TEST(RecordStores, TheMemoryFileKeepsItsBytesWhenWrittenRecordByRecord) {
    // The control characters are appended one by one because a zero inside a literal would end the
    // string early. 0xD800 is half of a surrogate pair with no partner, which has no valid UTF-8
    // form.
    const QString awkward = QString("«virgolette \" e \\ barra / ") + QChar(0x01) + QChar(0x08) + QChar(0x0C) + "\n\r\t" +
                            QChar(0x1F) + QChar(0x7F) + QChar(0x00) + " 😀 漢 è " + QChar(0xD800) + QChar(0x2028) + "»";
    PetMemory full;
    full.chat.push_back({kWhen, true, awkward, std::nullopt, QString("u1"), std::nullopt});
    full.chat.push_back({kWhen.addMSecs(1500), false, "risposta", QString("zero"), QString("p1"), QString("u1")});
    // An invalid date and an empty text. The first 20 characters of awkward end at the "ba" of
    // barra, so the quote (13th) and the backslash (17th) also pass through an optional field.
    full.chat.push_back({QDateTime(), false, "", QString(awkward.left(20)), std::nullopt, std::nullopt});
    full.food.push_back({kWhen, awkward, "descrizione", true});
    full.food.push_back({kWhen, "b.txt", "", false});
    full.milestones.push_back({kWhen, awkward});
    PetMemory foodOnly;
    foodOnly.food = full.food;

    const QByteArray expectedFull =
        R"({"chat":[{"date":"2025-03-01T09:15:00Z","id":"u1","isUser":true,"text":"«virgolette \" e \\ barra / )"
        R"(\u0001\b\f\n\r\t\u001f)" "\x7f" R"(\u0000 😀 漢 è )";
    struct Case {
        const char* what;
        PetMemory memory;
    };
    const Case cases[] = {{"empty", PetMemory{}}, {"every kind of text", full}, {"only meals", foodOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        MemoryStore::save(c.memory);
        const QByteArray written = bytesOf(MemoryStore::url());
        EXPECT_EQ(written, Json::compact(nlohmann::json(c.memory)));
        // Counts only: the lone surrogate is replaced on writing, so the reloaded texts differ
        // from the originals.
        EXPECT_EQ(MemoryStore::load().chat.size(), c.memory.chat.size());
    }
    {
        TempHome home;
        MemoryStore::save(PetMemory{});
        EXPECT_EQ(bytesOf(MemoryStore::url()), R"({"chat":[],"food":[],"milestones":[]})");
        MemoryStore::save(full);
        EXPECT_TRUE(bytesOf(MemoryStore::url()).startsWith(expectedFull));
        // The surrogate comes out as "?", and the line separator as its three raw UTF-8 bytes, not
        // as an escape.
        EXPECT_TRUE(bytesOf(MemoryStore::url()).endsWith(R"(,"milestones":[{"date":"2025-03-01T09:15:00Z","text":"«virgolette \" e \\ barra / )"
                                                        R"(\u0001\b\f\n\r\t\u001f)" "\x7f" R"(\u0000 😀 漢 è ?)" "\xe2\x80\xa8" R"(»"}]})"));
    }
}

TEST(RecordStores, ChatLinesKeptAtAnyLengthLoadBounded) {
    TempHome home;
    // Written before lines were bounded: update notes of megabytes, and a short line after them.
    const std::string notes(3'000'000, 'n');
    recordWriteFile(MemoryStore::url(),
                    QByteArray::fromStdString(R"({"chat":[{"date":"2024-05-01T10:00:00Z","isUser":false,"text":")" +
                                              notes + R"(","source":"update"},{"date":"2024-05-01T10:01:00Z",)"
                                                      R"("isUser":true,"text":"grazie"}],"food":[],"milestones":[]})"));
    const PetMemory m = MemoryStore::load();
    ASSERT_EQ(m.chat.size(), 2u);
    // The ellipsis counts towards the limit: the text is cut to kMaxTextLength - 1 characters and
    // "…" fills the last place.
    EXPECT_EQ(m.chat[0].text.size(), ChatMessage::kMaxTextLength);
    EXPECT_TRUE(m.chat[0].text.endsWith("n…"));
    EXPECT_EQ(m.chat[0].source, QString("update"));
    EXPECT_EQ(m.chat[1].text, "grazie");
}

TEST(RecordStores, UndecodableFilesAreMovedAsideNotOverwritten) {
    struct Case {
        const char* file;
        QByteArray content;
        std::function<bool()> loadsEmpty;  // load() gives the empty record or defaults
        std::function<void()> save;
    };
    // Each content fails for its own reason: "milestones" missing, a date that is not one, the
    // remaining personality fields missing, a number for a string, and text that is not JSON.
    // Missing fields make a record undecodable in the first and third.
    const Case cases[] = {
        {"memory.json", R"({"chat":[],"food":[]})", [] { return MemoryStore::load() == PetMemory{}; },
         [] { MemoryStore::save(PetMemory{}); }},
        {"clipboard-history.json", R"([{"text":"x","copiedAt":"ieri"}])",
         [] { return ClipboardHistoryStore::load().empty(); }, [] { ClipboardHistoryStore::add("nuovo"); }},
        {"personality.json", R"({"name":"Bruno"})", [] { return PersonalityStore::load() == PersonalitySettings{}; },
         [] { PersonalityStore::save(PersonalitySettings{}); }},
        {"personality.en.json", R"({"style":42})",
         [] { return EnglishPersonalityStore::load() == EnglishPersonalitySettings{}; },
         [] { EnglishPersonalityStore::save(EnglishPersonalitySettings{}); }},
        {"memory.json", "non è json", [] { return MemoryStore::load() == PetMemory{}; },
         [] { MemoryStore::save(PetMemory{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempHome home;
        LogCapture log;
        recordWriteFile(Paths::dataFile(c.file), c.content);
        // The load does the moving, so it has to run before the folder is listed.
        EXPECT_TRUE(c.loadsEmpty());
        const QStringList aside = QDir(Paths::dataDir()).entryList({QString(c.file) + ".corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(bytesOf(Paths::dataFile(aside.front())), c.content);
        ASSERT_EQ(LogCapture::lines().size(), 1);
        EXPECT_TRUE(LogCapture::lines().front().endsWith(" corrotto → spostato in " + aside.front()));

        c.save();
        // bytesOf() drains the writer, so this check also makes sure the save has finished before
        // the file is looked for below.
        EXPECT_EQ(bytesOf(Paths::dataFile(aside.front())), c.content);
        EXPECT_TRUE(QFile::exists(Paths::dataFile(c.file)));
    }
}

TEST(ClipboardHistoryStore, AddRules) {
    TempHome home;
    const QString path = ClipboardHistoryStore::url();
    auto texts = [](const std::vector<ClipboardEntry>& h) {
        QStringList out;
        for (const auto& e : h) out << e.text;
        return out;
    };

    // Blank text: nothing written, even with no file.
    EXPECT_TRUE(ClipboardHistoryStore::add("  \n\t").empty());
    EXPECT_FALSE(QFile::exists(path));

    // Surrounding white space is trimmed before the text is stored.
    EXPECT_EQ(texts(ClipboardHistoryStore::add("  ciao \n", kWhen)), QStringList{"ciao"});
    // The same text again (the front entry) returns the list as is and does not rewrite the file:
    // the hand-made formatting survives.
    recordWriteFile(path, Json::pretty(Json::parse(bytesOf(path)).value()));
    const QByteArray pretty = bytesOf(path);
    const auto again = ClipboardHistoryStore::add("ciao", kWhen.addSecs(60));
    ASSERT_EQ(again.size(), 1u);
    // The first date is kept: the one passed 60 seconds later is ignored.
    EXPECT_EQ(again.front().copiedAt, kWhen);
    EXPECT_EQ(bytesOf(path), pretty);

    // An older entry of the same text moves to the front with a fresh date; the match is exact.
    ClipboardHistoryStore::save({{"b", kWhen}, {"a", kWhen.addSecs(-10)}});
    const auto moved = ClipboardHistoryStore::add("a", kWhen.addSecs(5));
    // From b, a to a, b: the entry is moved rather than added twice, so there are still two.
    EXPECT_EQ(texts(moved), (QStringList{"a", "b"}));
    EXPECT_EQ(moved.front().copiedAt, kWhen.addSecs(5));
    EXPECT_EQ(texts(ClipboardHistoryStore::add("B", kWhen)), (QStringList{"B", "a", "b"}));

    // Six distinct texts keep the last five, newest first; the file holds what add returned.
    ClipboardHistoryStore::save({});
    std::vector<ClipboardEntry> last;
    // Adding "6" makes six entries and pushes out "1", the oldest.
    for (const char* t : {"1", "2", "3", "4", "5", "6"}) last = ClipboardHistoryStore::add(t, kWhen);
    EXPECT_EQ(texts(last), (QStringList{"6", "5", "4", "3", "2"}));
    EXPECT_EQ(ClipboardHistoryStore::load(), last);
    EXPECT_TRUE(bytesOf(path).contains(R"("copiedAt":"2025-03-01T09:15:00Z")"));
}
