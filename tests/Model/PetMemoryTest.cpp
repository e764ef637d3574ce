#include <gtest/gtest.h>

#include "Model/JsonAdapters.h"
#include "Model/ClipboardEntry.h"
#include "Model/PetMemory.h"

namespace {

const QDateTime kNow(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);

ChatMessage line(int n, bool user = true) { return {kNow, user, QString::number(n), std::nullopt}; }

}  // namespace

TEST(PetMemory, ListsAreCappedToTheirNewestEntries) {
    PetMemory m;
    for (int i = 1; i <= 301; ++i) m.addChat(line(i), PetMemory::chatLimit);
    ASSERT_EQ(m.chat.size(), 300u);
    EXPECT_EQ(m.chat.front().text, "2");
    EXPECT_EQ(m.chat.back().text, "301");

    // A longer list written by another version shrinks to the limit on the next add.
    PetMemory old;
    for (int i = 1; i <= 350; ++i) old.chat.push_back(line(i));
    old.addChat(line(351), 300);
    ASSERT_EQ(old.chat.size(), 300u);
    EXPECT_EQ(old.chat.front().text, "52");

    m.addMilestone({kNow, "nato"}, 0);
    EXPECT_TRUE(m.milestones.empty());
}

TEST(ChatMessage, LongTextsAreCutVisiblyBetweenCharacters) {
    constexpr qsizetype max = 20;
    const QString ten = QString(10, u'a');
    const QString family = QStringLiteral("👨‍👩‍👧");  // one character of 8 units
    struct Case {
        const char* what;
        QString text;
        QString bounded;
    };
    const Case cases[] = {
        {"fits", QString(max, u'a'), QString(max, u'a')},
        {"one too many", QString(max + 1, u'a'), QString(max - 1, u'a') + "…"},
        // The cut would fall inside a surrogate pair, an emoji sequence, a letter and its accent.
        {"surrogate pair", QString(max - 2, u'a') + "😀b", QString(max - 2, u'a') + "…"},
        {"emoji sequence", QString(12, u'a') + family + "bbb", QString(12, u'a') + "…"},
        {"combining accent", QString(max - 2, u'a') + "e\u0301x", QString(max - 2, u'a') + "…"},
        {"megabytes", QString(2'000'000, u'x'), QString(max - 1, u'x') + "…"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatMessage::boundedText(c.text, max), c.bounded) << c.what;

    // A "character" of endless accents is cut between code points, not dropped whole.
    const QString zalgo = "e" + QString(500, QChar(0x0301));
    EXPECT_EQ(ChatMessage::boundedText(zalgo, 300), zalgo.left(299) + "…");
    // The same cut without the mark, for what the user typed.
    EXPECT_EQ(ChatMessage::leftWhole(ten + family, 12), ten);
    EXPECT_EQ(ChatMessage::leftWhole("ab", 5), "ab");
}

TEST(PetMemory, EveryChatLineIsBoundedWhereItEnters) {
    PetMemory m;
    const QString title = "🎵 " + QString(2'000'000, u'A');
    m.addChat({kNow, false, title, QString("zero")}, PetMemory::chatLimit);
    const QString whole = QString(ChatMessage::kMaxTextLength, u'b');
    m.addChat({kNow, true, whole, std::nullopt}, PetMemory::chatLimit);
    ASSERT_EQ(m.chat.size(), 2u);
    EXPECT_EQ(m.chat[0].text.size(), ChatMessage::kMaxTextLength);
    EXPECT_TRUE(m.chat[0].text.startsWith("🎵 AAA"));
    EXPECT_TRUE(m.chat[0].text.endsWith("A…"));
    EXPECT_EQ(m.chat[1].text, whole);  // a line within the limit is kept whole
}

TEST(PetMemory, PromptLines) {
    PetMemory m;
    m.addChat(line(0), 300);
    m.chat[0].text = "ciao";
    m.addChat({kNow, false, R"(dico "no")", QString("zero")}, 300);
    EXPECT_EQ(m.recentChatLines(4), (QStringList{R"(UTENTE: "ciao")", R"(IO: "dico "no"")"}));
    EXPECT_EQ(m.recentChatLines(1), (QStringList{R"(IO: "dico "no"")"}));
    EXPECT_TRUE(m.recentChatLines(0).isEmpty());

    m.addFood({kNow.addMSecs(-(59 * 60 + 54) * 1000), "a.txt", "un testo", true}, 200);
    m.addFood({kNow.addSecs(60), "b.png", "un'immagine", false}, 200);
    EXPECT_EQ(m.recentFoodLines(5, kNow), (QStringList{R"(59 min fa: ho mangiato "a.txt" (un testo))",
                                                       R"(0 min fa: ho rifiutato "b.png" (un'immagine))"}));

    m.addMilestone({kNow.addSecs(-3599), "primo pasto"}, 100);
    m.addMilestone({kNow.addSecs(-7200), "prima parola"}, 100);
    EXPECT_EQ(m.recentMilestoneLines(5, kNow), (QStringList{"0h fa: primo pasto", "2h fa: prima parola"}));
}

TEST(PetMemory, AnswersStandUnderTheirLinesAndATurnWritesItsLineOnce) {
    PetMemory m;
    const auto texts = [&] {
        QStringList out;
        for (const auto& c : m.chat) out << c.text;
        return out;
    };
    m.addChat({kNow, true, "prima", std::nullopt, QString("a")}, 300);
    m.addChat({kNow, true, "seconda", std::nullopt, QString("b")}, 300);
    {
        // While the first line is answered, a stage writing it again writes nothing, and what the
        // pet says goes under it, after what it said there before; the lines get ids of their own.
        PetMemory::TurnScope turn(m, "a");
        m.addChat({kNow, true, "prima", std::nullopt}, 300);
        m.addChat({kNow, true, "(intent)", std::nullopt}, 300);
        m.addChat({kNow, false, "uno", std::nullopt}, 300);
        m.addChat({kNow, false, "due", std::nullopt}, 300);
    }
    EXPECT_FALSE(m.openTurn);
    // A late answer names its line itself; a line of no turn goes at the end.
    m.addChat({kNow, false, "tre", std::nullopt, std::nullopt, QString("a")}, 300);
    m.addChat({kNow, false, "per la seconda", std::nullopt, std::nullopt, QString("b")}, 300);
    m.addChat({kNow, false, "pensiero", std::nullopt}, 300);
    m.addChat({kNow, false, "orfana", std::nullopt, std::nullopt, QString("sparita")}, 300);
    EXPECT_EQ(texts(), (QStringList{"prima", "uno", "due", "tre", "seconda", "per la seconda", "pensiero", "orfana"}));
    EXPECT_EQ(m.chat[1].replyTo, QString("a"));
    EXPECT_TRUE(m.chat[1].id && m.chat[2].id && *m.chat[1].id != *m.chat[2].id);
    EXPECT_FALSE(m.chat[6].replyTo);

    // An answer inserted in a full list still leaves the newest 300.
    PetMemory full;
    for (int i = 1; i <= 300; ++i) full.addChat(line(i), 300);
    const QString first = *full.chat[10].id;
    full.addChat({kNow, false, "risposta", std::nullopt, std::nullopt, first}, 300);
    ASSERT_EQ(full.chat.size(), 300u);
    EXPECT_EQ(full.chat[9].text, "11");
    EXPECT_EQ(full.chat[10].text, "risposta");
    EXPECT_EQ(full.chat.back().text, "300");
}

TEST(PetMemory, JsonFormAndStrictReading) {
    PetMemory m;
    m.addChat(line(1), 300);
    m.addChat({kNow, false, "ok", QString("ambient")}, 300);
    m.addFood({kNow, "a.txt", "testo", true}, 200);
    m.addMilestone({kNow, "nato"}, 100);
    const nlohmann::json j = m;
    EXPECT_FALSE(j["chat"][0].contains("source"));
    EXPECT_EQ(j["chat"][1]["source"], "ambient");
    EXPECT_EQ(j["food"][0]["date"], "2025-03-01T12:00:00Z");
    EXPECT_EQ(Json::parse(Json::compact(j))->get<PetMemory>(), m);

    // A line whose date was never set still leaves a readable file.
    PetMemory undated;
    undated.addChat({QDateTime(), true, "?", std::nullopt}, 300);
    EXPECT_EQ(Json::parse(Json::compact(undated))->get<PetMemory>().chat[0].date.toSecsSinceEpoch(), 0);

    // Lines kept before lines had ids read as lines without them; ids and answers round-trip.
    EXPECT_EQ(j["chat"][1]["id"], m.chat[1].id->toStdString());
    const auto noId = nlohmann::json::parse(
        R"({"chat":[{"date":"2025-03-01T12:00:00Z","isUser":true,"text":"x"}],"food":[],"milestones":[]})");
    EXPECT_FALSE(noId.get<PetMemory>().chat[0].id);
    PetMemory answered;
    answered.addChat({kNow, false, "sì", std::nullopt, QString("p"), QString("q")}, 300);
    EXPECT_EQ(Json::parse(Json::compact(answered))->get<PetMemory>().chat[0].replyTo, QString("q"));

    const auto nullSource = nlohmann::json::parse(
        R"({"chat":[{"date":"2025-03-01T12:00:00Z","isUser":false,"text":"x","source":null}],"food":[],"milestones":[]})");
    EXPECT_FALSE(nullSource.get<PetMemory>().chat[0].source);

    const char* bad[] = {
        R"({"chat":[],"food":[]})",
        R"({"chat":[{"date":"2025-03-01T12:00:00Z","text":"x"}],"food":[],"milestones":[]})",
        R"({"chat":[],"food":[{"date":"2025-03-01T12:00:00Z","filename":"a","description":"b","accepted":"si"}],"milestones":[]})",
        R"({"chat":[],"food":[],"milestones":[{"date":"ieri","text":"x"}]})",
        R"({"chat":null,"food":[],"milestones":[]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(nlohmann::json::parse(text).get<PetMemory>(), nlohmann::json::exception);
    }
}

TEST(ClipboardEntry, RoundTripAndStrictReading) {
    const ClipboardEntry e{"ciao", kNow};
    const nlohmann::json j = e;
    EXPECT_EQ(j, nlohmann::json::parse(R"({"text":"ciao","copiedAt":"2025-03-01T12:00:00Z"})"));
    EXPECT_EQ(j.get<ClipboardEntry>(), e);
    EXPECT_THROW(nlohmann::json::parse(R"({"text":"ciao"})").get<ClipboardEntry>(), nlohmann::json::exception);
}

TEST(PetMemory, WaitingLinesAreOptionalAndNeverCostTheChat) {
    PetMemory m;
    m.addChat(line(1), 300);
    m.addChat(line(2), 300);
    m.waiting = {{*m.chat[1].id, true, true}, {*m.chat[0].id, false, false}};
    const nlohmann::json j = m;
    EXPECT_EQ(Json::parse(Json::compact(j))->get<PetMemory>().waiting, m.waiting);
    // Nothing waiting: the file keeps its older form, and an older file reads with nothing waiting.
    m.waiting.clear();
    EXPECT_FALSE(nlohmann::json(m).contains("waiting"));
    EXPECT_TRUE(nlohmann::json(m).get<PetMemory>().waiting.empty());

    // A list that does not decode is left out; the chat is read whole.
    for (const char* waiting : {R"("x")", R"([{"typed":true}])", R"([{"id":3}])", R"([{"id":"a","typed":"si"}])"}) {
        SCOPED_TRACE(waiting);
        const auto read = nlohmann::json::parse(
            std::string(R"({"chat":[{"date":"2025-03-01T12:00:00Z","isUser":true,"text":"x","id":"a"}],"food":[],)"
                        R"("milestones":[],"waiting":)") + waiting + "}").get<PetMemory>();
        EXPECT_EQ(read.chat.size(), 1u);
        EXPECT_TRUE(read.waiting.empty());
    }

    // Only lines still in the chat wait, each once.
    PetMemory capped;
    capped.addChat(line(1), 300);
    const QString id = *capped.chat[0].id;
    capped.waiting = {{id, false, true}, {"sparita", false, true}, {id, true, false}};
    capped.applyCaps();
    EXPECT_EQ(capped.waiting, (std::vector<PetMemory::WaitingLine>{{id, false, true}}));
}
