#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Brain/LLMSettings.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Brain/SpontaneousKind.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Model/ClipboardEntry.h"
#include "Model/JsonAdapters.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Model/PersonalitySettings.h"
#include "Model/PetMemory.h"
#include "Model/PetStats.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/CredentialVault.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/KeychainSelfTest.h"
#include "Storage/LLMSettingsStore.h"
#include "Storage/MemoryStore.h"
#include "Storage/Persistence.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "support/TempHome.h"

namespace {

const QDateTime kStart(QDate(2026, 1, 5), QTime(8, 0, 0), Qt::UTC);

// `unit` repeated to `units` UTF-16 units (rounded down to whole characters).
QString filled(const QString& unit, qsizetype units) { return unit.repeated(units / unit.size()); }

// Characters by what they cost on disk: three bytes, four bytes for two units, and a control
// character, which JSON writes as a six-byte escape.
const QString kChinese = QStringLiteral("漢");
const QString kEmoji = QStringLiteral("😀");
const QString kControl = QString(QChar(0x01));

// The most the program can put in its memory, every line typed or said through addChat.
PetMemory largestMemory(const QString& unit) {
    PetMemory m;
    const QString label = filled(unit, PetMemory::kMaxLabelLength);
    const QString entry = filled(unit, PetMemory::kMaxEntryTextLength);
    for (int i = 0; i < PetMemory::chatLimit; ++i) {
        const QString text = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + filled(unit, ChatMessage::kMaxTextLength - 4);
        const bool user = i % 2 == 0;
        m.addChat(ChatMessage{kStart.addSecs(i), user, text, user ? std::nullopt : std::optional<QString>(label)},
                  PetMemory::chatLimit);
    }
    // Every line of the user's owed an answer at once.
    for (const ChatMessage& line : m.chat)
        if (line.isUser) m.waiting.push_back({*line.id, true, true});
    for (int i = 0; i < PetMemory::foodLimit; ++i) m.addFood(FoodEvent{kStart.addSecs(i), entry, entry, i % 2 == 0}, PetMemory::foodLimit);
    for (int i = 0; i < PetMemory::milestoneLimit; ++i)
        m.addMilestone(Milestone{kStart.addSecs(i), entry}, PetMemory::milestoneLimit);
    return m;
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

QStringList setAside(const QString& path) {
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + ".toolarge-*", info.fileName() + ".corrupt-*"}, QDir::Files);
}

}  // namespace

// The fullest memory the program can write, in Chinese, in emoji and in control characters, comes
// back whole at the next start: 300 lines of 16,000 units each, nothing set aside, nothing told.
TEST(RecordWorstCase, TheFullestMemoryComesBackWholeAfterARestart) {
    for (const QString& unit : {kChinese, kEmoji, kControl}) {
        SCOPED_TRACE(unit.toStdString());
        TempHome home;
        const PetMemory written = largestMemory(unit);
        ASSERT_EQ(written.chat.size(), size_t(PetMemory::chatLimit));
        ASSERT_EQ(written.chat.back().text.size(), ChatMessage::kMaxTextLength);
        MemoryStore::save(written);
        BackgroundWriter::drain();
        EXPECT_LE(sizeOf(MemoryStore::url()), MemoryStore::maxFileBytes);
        FileUtil::takeNotices();

        const PetMemory read = MemoryStore::load();
        EXPECT_EQ(read.chat.size(), size_t(PetMemory::chatLimit));
        EXPECT_TRUE(read.chat == written.chat);
        EXPECT_TRUE(read.food == written.food);
        EXPECT_TRUE(read.milestones == written.milestones);
        EXPECT_TRUE(read.waiting == written.waiting);
        EXPECT_TRUE(setAside(MemoryStore::url()).isEmpty());
        EXPECT_TRUE(FileUtil::takeNotices().empty());
    }
}

// Texts longer than any the program writes, from a file of another version or edited by hand, are
// cut on reading like new ones, so the next save stays within what the next start reads.
TEST(RecordWorstCase, AMemoryReadFromAnotherVersionIsCutToTheSameCaps) {
    TempHome home;
    PetMemory old;
    for (int i = 0; i < PetMemory::chatLimit + 50; ++i)
        old.chat.push_back(ChatMessage{kStart, false, filled(kChinese, 20'000), filled(kControl, 500), QString::number(i), {}});
    old.food.push_back(FoodEvent{kStart, filled(kChinese, 5000), filled(kChinese, 5000), true});
    old.milestones.push_back(Milestone{kStart, filled(kChinese, 5000)});
    ASSERT_TRUE(FileUtil::writeAtomically(MemoryStore::url(), Json::compact(nlohmann::json(old))));
    const PetMemory read = MemoryStore::load();
    ASSERT_EQ(read.chat.size(), size_t(PetMemory::chatLimit));
    EXPECT_EQ(read.chat.front().id, "50");
    EXPECT_EQ(read.chat.front().text.size(), ChatMessage::kMaxTextLength);
    EXPECT_TRUE(read.chat.front().text.endsWith("…"));
    EXPECT_EQ(read.chat.front().source->size(), PetMemory::kMaxLabelLength);
    EXPECT_EQ(read.food.front().filename.size(), PetMemory::kMaxEntryTextLength);
    EXPECT_EQ(read.food.front().description.size(), PetMemory::kMaxEntryTextLength);
    EXPECT_EQ(read.milestones.front().text.size(), PetMemory::kMaxEntryTextLength);
}

// A file at the memory's ceiling made of nothing but tiny values (hundreds of MB once parsed) is
// set aside unparsed; the same count of values inside strings is read.
TEST(RecordWorstCase, AMemoryOfCountlessTinyValuesIsSetAsideUnparsed) {
    TempHome home;
    QByteArray hostile = R"({"chat":[],"food":[],"milestones":[],"x":[)";
    hostile += QByteArray("0,").repeated((MemoryStore::maxFileBytes - hostile.size() - 4) / 2);
    hostile += "0]}";
    ASSERT_LE(hostile.size(), MemoryStore::maxFileBytes);
    ASSERT_TRUE(FileUtil::writeAtomically(MemoryStore::url(), hostile));
    EXPECT_TRUE(MemoryStore::load().chat.empty());
    const QStringList aside = setAside(MemoryStore::url());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside.front().startsWith("memory.json.toolarge-"));
    EXPECT_EQ(sizeOf(Paths::dataFile(aside.front())), hostile.size());
    FileUtil::takeNotices();

    const QByteArray quoted = R"({"chat":[{"date":"2026-01-05T08:00:00Z","isUser":true,"text":")" +
                              QByteArray("0,").repeated(100'000) + R"("}],"food":[],"milestones":[]})";
    ASSERT_TRUE(FileUtil::writeAtomically(MemoryStore::url(), quoted));
    EXPECT_EQ(MemoryStore::load().chat.size(), 1u);
}

// For every record file with a ceiling: the largest record the program's own writer produces (its
// inputs at their bounds, every character one that JSON escapes in six bytes) is within the
// ceiling its reader applies at the next start, and is read back.
TEST(RecordWorstCase, EachWriterStaysWithinItsReadersCeiling) {
    const QString wide = filled(kControl, 100'000);
    struct Case {
        const char* name;
        QString (*path)();
        qint64 ceiling;
        void (*writeLargest)(const QString& wide);
        bool (*readsBack)();
    };
    const Case cases[] = {
        {"memory.json", [] { return MemoryStore::url(); }, MemoryStore::maxFileBytes,
         [](const QString&) { MemoryStore::save(largestMemory(kControl)); },
         [] { return MemoryStore::load().chat.size() == size_t(PetMemory::chatLimit); }},
        {"clipboard-history.json", [] { return ClipboardHistoryStore::url(); }, ClipboardHistoryStore::maxFileBytes,
         [](const QString& w) {
             // A longer copy is not kept at all.
             ClipboardHistoryStore::add(QStringLiteral("x") + w);
             for (int i = 0; i < ClipboardHistoryStore::maxEntries + 1; ++i)
                 ClipboardHistoryStore::add(QString::number(i) + w.left(ClipboardHistoryStore::maxTextLength - 2));
         },
         [] { return ClipboardHistoryStore::load().size() == size_t(ClipboardHistoryStore::maxEntries); }},
        {"personality.json", [] { return PersonalityStore::url(); }, PersonalityStore::maxFileBytes,
         [](const QString& w) {
             PersonalitySettings p;
             p.name = p.personality = p.style = w;
             p.interests = QStringList(1000, w.left(1000));
             PersonalityStore::save(p);
         },
         [] { return PersonalityStore::load().interests.size() == PersonalitySettings::maxInterests; }},
        {"personality.en.json", [] { return EnglishPersonalityStore::url(); }, EnglishPersonalityStore::maxFileBytes,
         [](const QString& w) {
             EnglishPersonalityStore::save(EnglishPersonalitySettings{w, w, QStringList(1000, w.left(1000))});
         },
         [] { return EnglishPersonalityStore::load().style.has_value(); }},
        {"state.json", [] { return Persistence::url(); }, Persistence::maxFileBytes,
         [](const QString& w) {
             PetStats s;
             s.noteSeenExtension(w.left(PetStats::maxExtensionLength + 1));
             for (int i = 0; i < 3000; ++i)
                 s.noteSeenExtension(QString::number(i) + w.left(PetStats::maxExtensionLength - 4));
             Persistence::save(s);
         },
         [] { return Persistence::load().has_value() && Persistence::load()->seenExtensions.size() == PetStats::maxSeenExtensions; }},
        {"llm.json", [] { return LLMSettingsStore::url(); }, LLMSettingsStore::maxFileBytes,
         [](const QString& w) {
             // The longest a line edit of the settings hands over.
             LLMSettings s;
             s.geminiModel = s.claudeCLIModel = w.left(32767);
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             LLMSettingsStore::save(s, vault);
         },
         [] {
             CredentialVault vault(std::make_unique<KeychainSelfTest::FakeBackend>(), QStringList{});
             return LLMSettingsStore::load(vault).geminiModel.has_value();
         }},
        {"tarbik.md", [] { return TarbikMDStore::url(); }, TarbikMDStore::maxFileBytes,
         [](const QString&) {
             TarbikMDStore::save(QStringLiteral("# Chi sono\nSono Pippo.\n"));
             // Past the ceiling the diary on disk stays as it was.
             TarbikMDStore::save(QStringLiteral("# Chi sono\n") + QString(TarbikMDStore::maxFileBytes, u'x'));
         },
         [] { return TarbikMDStore::loadOrCreate(PersonalitySettings{}).contains("Pippo"); }},
        {"intents.generated.json", [] { return GeneratedPhrasingsStore::filePath(); }, GeneratedPhrasingsStore::maxFileBytes,
         [](const QString& w) {
             GeneratedPhrasingsStore store;
             store.load();
             store.mergeAndSave({{"system.help", {"aiutami tu"}}});
             // A merge past the ceiling changes nothing.
             QStringList many;
             for (int i = 0; i < GeneratedPhrasingsStore::maxPerIntent; ++i) many << QString::number(i) + w.left(20'000);
             store.mergeAndSave({{"system.time", many}});
         },
         [] {
             GeneratedPhrasingsStore store;
             store.load();
             return store.snapshot().value("system.help") == QStringList{"aiutami tu"} && !store.snapshot().contains("system.time");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        c.writeLargest(wide);
        BackgroundWriter::drain();
        const QString path = c.path();
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_LE(sizeOf(path), c.ceiling);
        FileUtil::takeNotices();
        EXPECT_TRUE(c.readsBack());
        EXPECT_TRUE(setAside(path).isEmpty());
    }

    // Grown lines: every kind full of the longest lines, each unit escaped.
    constexpr int kinds = int(SpontaneousKind::playProposal) + 1;
    EXPECT_LE(qint64(kinds) * CannedGrowthStore::maxLinesPerKind * (CannedGrowthStore::maxLineLength * 6 + 4) + 4096,
              CannedGrowthStore::maxFileBytes);
}
