/*
 * Drives the path from a captured screen moment to an idea the copilot may show. A scripted reply
 * is queued on the fake server, propose() sends the prompt through a real GeminiBackend pointed at
 * it, and the parsed optional idea is compared with the expected one. The server also keeps the
 * request bodies, from which the first test reads back the prompt as it was sent. The prompt,
 * instruction and task builders are further called directly, to pin their length limits and exact
 * Italian wording.
 */
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "Brain/Gemini/GeminiBackend.h"
#include "Services/Copilot/AmbientAction.h"
#include "Services/Copilot/AmbientIdea.h"
#include "support/FakeGeminiServer.h"
#include "support/TempHome.h"

namespace {

// The default text is the faulty loop that the teaser speaks of; the app name Kate and the start
// of this text are looked for again in the sent prompt.
AmbientWatcher::Moment ideaTestMoment(const QString& text = QStringLiteral("int i = 0; while (i <= n) a[i++] = 0;")) {
    return AmbientWatcher::Moment{QStringLiteral("Kate"), QStringLiteral("kate"), AXReader::Channel::accessibility,
                                  text, std::nullopt, QStringLiteral("pausa 3.0s dopo una modifica"), 3.0};
}

// An empty expected means that the reply must be discarded as a whole.
struct IdeaCase {
    const char* name;
    QString reply;
    std::optional<AmbientIdea::Idea> expected;
};

}  // namespace

// Each model reply, as the cloud model sends it, against the idea the copilot keeps.
TEST(AmbientIdea, RepliesFromTheCloudGiveTheIdeasOfTheTable) {
    using Idea = AmbientIdea::Idea;
    const QString teaser = QStringLiteral("Quell'indice sfora.");
    // Builds one JSON reply. The confidence goes in without quotes, so "0.9" becomes a JSON
    // number, while "\"0.9\"" becomes a JSON string and makes the reply invalid.
    const auto action = [&](const char* conf, const char* act = "trova_bug", const char* kind = "azione",
                            QString t = QStringLiteral("Quell'indice sfora.")) {
        return QStringLiteral("{\"motivo\":\"x\",\"kind\":\"%1\",\"confidence\":%2,\"action\":\"%3\",\"teaser\":\"%4\"}")
            .arg(QLatin1String(kind), QLatin1String(conf), QLatin1String(act), t);
    };
    // The rules in the table: an action needs a known, lower-case id and a confidence of at least
    // 0.6, so 0.59 is dropped and 0.6 kept. A comment has no such threshold (0.1 passes), but
    // needs a teaser that is not blank and the string "null" as its action; a JSON null is
    // refused. Text or a code fence around one object is tolerated, two objects are not.
    const std::vector<IdeaCase> cases = {
        {"valid action", action("0.9"), Idea{"azione", 0.9, "trova_bug", teaser}},
        {"fenced json", "```json\n" + action("0.9") + "\n```", Idea{"azione", 0.9, "trova_bug", teaser}},
        {"prose around", "Ecco: " + action("0.8") + " fine.", Idea{"azione", 0.8, "trova_bug", teaser}},
        {"confidence 0.59", action("0.59"), std::nullopt},
        {"confidence 0.6 passes", action("0.6"), Idea{"azione", 0.6, "trova_bug", teaser}},
        {"unknown action", action("0.9", "Riassumi"), std::nullopt},
        {"action null string", action("0.9", "null"), std::nullopt},
        {"comment without threshold", action("0.1", "null", "commento", "Curioso."),
         Idea{"commento", 0.1, "null", "Curioso."}},
        {"blank comment", action("0.9", "null", "commento", "   "), std::nullopt},
        {"silence", action("0.1", "null", "silenzio", ""), std::nullopt},
        {"JSON null action",
         "{\"motivo\":\"x\",\"kind\":\"commento\",\"confidence\":0.5,\"action\":null,\"teaser\":\"Curioso.\"}",
         std::nullopt},
        {"two objects", action("0.9") + " e " + action("0.9"), std::nullopt},
        {"not json", "Non saprei.", std::nullopt},
        {"confidence as text", action("\"0.9\""), std::nullopt},
    };
    TempHome home;
    FakeGeminiServer server;
    auto backend = std::make_shared<GeminiBackend>(server.key, QStringLiteral("gemini-3.6-flash"), server.baseUrl());
    for (const IdeaCase& c : cases) {
        // One reply is queued for each call, so replies and cases stay in step and the number of
        // requests can be compared with the number of cases below.
        server.scripted.push_back(FakeGeminiServer::text(c.reply));
        // waitFor runs an event loop until the coroutine ends, which lets the request and its
        // reply travel within this thread's test body.
        const auto idea = QCoro::waitFor(AmbientIdea::propose(ideaTestMoment(), QStringLiteral("Sei Tarbik."), backend));
        EXPECT_EQ(idea, c.expected) << c.name;
    }
    // The model was asked with the persona first and the captured text between the markers.
    const auto bodies = server.generateBodies();
    // Must stop the test on a mismatch, since front() on an empty list is undefined. Equal counts
    // also show that a refused reply is not asked for again.
    ASSERT_EQ(bodies.size(), cases.size());
    const QString prompt = QString::fromStdString(bodies.front()["contents"][0]["parts"][0]["text"].get<std::string>());
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Sei Tarbik.\nSei un desktop pet")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("App in uso: Kate\n")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("[INIZIO]\nint i = 0;")));
}

TEST(AmbientIdea, NoAnswerIsNoIdeaAndThePromptKeepsTwoThousandCharacters) {
    TempHome home;
    FakeGeminiServer server;
    // A server error ends as an empty idea, the same result as a reply that cannot be used.
    server.scripted.push_back(FakeGeminiServer::answer(500, {{"error", "boom"}}));
    auto backend = std::make_shared<GeminiBackend>(server.key, QStringLiteral("gemini-3.6-flash"), server.baseUrl());
    EXPECT_FALSE(QCoro::waitFor(AmbientIdea::propose(ideaTestMoment(), QStringLiteral("Sei Tarbik."), backend)));

    // Of 5000 captured characters the first 2000 stay. The end marker must follow them directly,
    // so a longer cut would fail the check as well.
    const QString prompt = AmbientIdea::buildPrompt(ideaTestMoment(QString(5000, QLatin1Char('x'))), QStringLiteral("P"));
    EXPECT_TRUE(prompt.contains(QStringLiteral("[INIZIO]\n") + QString(2000, QLatin1Char('x')) + QStringLiteral("\n[FINE]")));
    EXPECT_EQ(AmbientIdea::actions().size(), 10);
    EXPECT_EQ(AmbientIdea::actions().front(), QStringLiteral("riassumi"));
}

TEST(AmbientAction, InstructionsAndTheTwoPrompts) {
    EXPECT_EQ(AmbientAction::instruction(QStringLiteral("traduci")), QStringLiteral("Traduci il testo in inglese, in modo naturale."));
    // The lookup is case-sensitive: "Riassumi" is not the known id "riassumi" and gets the general
    // sentence, with the name quoted as it was given.
    EXPECT_EQ(AmbientAction::instruction(QStringLiteral("Riassumi")),
              QStringLiteral("Esegui in modo utile l'azione 'Riassumi' sul testo."));
    const QString text(10000, QLatin1Char('y'));
    // An empty app name leaves "lavorando in ." in the sentence; no substitute is put in. The
    // window text has a limit of its own here, 6000 of the 10000 characters, against 2000 for the
    // idea prompt.
    const QString prompt = AmbientAction::actionPrompt(QStringLiteral("riassumi"), QString(), text);
    EXPECT_TRUE(prompt.contains(QStringLiteral("lavorando in .\nCONTENUTO DELLA FINESTRA")));
    EXPECT_TRUE(prompt.endsWith(QStringLiteral("[INIZIO]\n") + QString(6000, QLatin1Char('y')) + QStringLiteral("\n[FINE]")));
    const QString task = AmbientAction::workerTask(QStringLiteral("trova_bug"));
    EXPECT_TRUE(task.contains(QStringLiteral("nel file \"contenuto-trova_bug.txt\" nella cartella di lavoro")));
    // The task names the file that holds the content and does not carry the content itself; the
    // letter y, which fills the text above, stands for it.
    EXPECT_FALSE(task.contains(QLatin1Char('y')));
}
