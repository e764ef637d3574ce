/*
 * Drives the Gemini backend against a local fake server and checks both what it sends and what it
 * makes of the answers. A test typically builds a GeminiFixture, queues answers in
 * server.scripted, blocks on the backend's coroutine with QCoro::waitFor, then inspects the
 * recorded requests. With nothing queued the fake gives its own stock reply. The transcript goes
 * through a logger shared by the whole process, so the fixture opens a session of its own and
 * drains the logger before reading. The tool tests also share a vector in which the fake tools
 * record their arguments.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Storage/TranscriptLogger.h"
#include "support/FakeGeminiServer.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

// The fake server is given the same value as the backend, and tests search the transcript for it
// to prove that it was not written there.
const QString kSecretKey = QStringLiteral("AIzaSEGRETO-0123456789");

// Members are built in this order and destroyed in reverse, so the temporary home exists before
// the server starts and outlasts it.
struct GeminiFixture {
    TempHome home;
    FakeGeminiServer server;
    QString transcriptPath;
    GeminiFixture() {
        server.key = kSecretKey;
        // The shared logger keeps the folder of the first test that used it: make sure it exists.
        QDir().mkpath(TranscriptLogger::shared().folder());
        transcriptPath = TranscriptLogger::shared().startSession("test", "gemini");
    }
    GeminiBackend backend(const QString& model = "gemini-3.6-flash", const QString& key = kSecretKey) {
        return GeminiBackend(key, model, server.baseUrl());
    }
    // Drains first, because lines still queued in the logger would be missing from the file. An
    // unreadable file gives an empty string, so a check that something is absent needs a companion
    // check that something is present.
    QString transcripts() {
        TranscriptLogger::shared().drain();
        QFile f(transcriptPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// A free function taking its arguments by value: they are copied into the coroutine frame. Had the
// lambda below been the coroutine itself, its captures would live in the lambda object and not in
// the frame.
QCoro::Task<json> geminiTestRecordTool(std::shared_ptr<std::vector<json>> calls, json args, json result) {
    calls->push_back(args);
    co_return result;
}

// Builds two tools that log their arguments in the shared vector and answer with their own name,
// such as {"ok":"webSearch"}. Capturing the name as a bare pointer is enough, since it points to a
// string literal that lives as long as the program.
std::shared_ptr<ToolRegistry> geminiTestRegistry(std::shared_ptr<std::vector<json>> calls) {
    return ToolRegistry::make([calls](std::weak_ptr<ToolRegistry>) {
        std::vector<ToolRegistry::Entry> entries;
        for (const char* name : {"webSearch", "writeFile"}) {
            entries.push_back({ToolSchema{name, "test", {{"type", "object"}}}, [calls, name](json a) {
                                   return geminiTestRecordTool(calls, std::move(a), json{{"ok", name}});
                               }});
        }
        return entries;
    });
}

std::shared_ptr<const QList<ToolSchema>> geminiTestSchemas(const std::shared_ptr<ToolRegistry>& registry) {
    return std::make_shared<const QList<ToolSchema>>(registry->schemas());
}

}  // namespace

TEST(GeminiBackend, RequestCarriesKeyInHeaderAndTheDocumentedBody) {
    GeminiFixture f;
    auto lite = f.backend("gemini-3.7-flash");
    EXPECT_EQ(QCoro::waitFor(lite.generate("ciao")), "Ciao dal cloud finto!");
    EXPECT_EQ(QCoro::waitFor(f.backend().generateLong("lungo")), "Ciao dal cloud finto!");
    EXPECT_TRUE(QCoro::waitFor(f.backend().generateMultimodal("descrivi", LLMImage{"PNGDATA", "image/png"})));

    // Requests are recorded in call order: 0 is generate on 3.7, 1 is generateLong on 3.6, 2 is
    // the image call on 3.6.
    const auto& requests = f.server.http.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.headers.value("x-goog-api-key"), kSecretKey.toUtf8());
        EXPECT_FALSE(r.query.contains("key")) << r.query.toStdString();
    }
    EXPECT_EQ(requests[0].path, "/v1beta/models/gemini-3.7-flash:generateContent");
    const auto bodies = f.server.generateBodies();
    EXPECT_EQ(bodies[0]["contents"], json::parse(R"([{"parts":[{"text":"ciao"}]}])"));
    // The level depends on both the model and the call. Plain generate on 3.7 gets "low", the
    // image call on 3.6 gets "minimal", and generateLong gets "low" on that same 3.6 model.
    EXPECT_EQ(bodies[0]["generationConfig"]["thinkingConfig"], json::parse(R"({"thinkingLevel":"low"})"));
    EXPECT_EQ(bodies[0]["generationConfig"]["maxOutputTokens"], 400);
    EXPECT_EQ(bodies[1]["generationConfig"]["maxOutputTokens"], 10000);
    EXPECT_EQ(bodies[1]["generationConfig"]["thinkingConfig"]["thinkingLevel"], "low");
    // The image bytes travel as base64: the seven bytes of PNGDATA leave one over after two groups
    // of three, hence the two padding signs.
    EXPECT_EQ(bodies[2]["contents"][0]["parts"][1]["inline_data"],
              json::parse(R"({"mime_type":"image/png","data":"UE5HREFUQQ=="})"));
    EXPECT_EQ(bodies[2]["generationConfig"]["thinkingConfig"]["thinkingLevel"], "minimal");
    // Without a level the key is left out entirely, not sent as null.
    EXPECT_FALSE(GeminiBackend::buildGenerationConfig(0.5, 100, std::nullopt).contains("thinkingConfig"));

    // The first check would also pass on an empty transcript; the second shows that the call
    // really was logged.
    EXPECT_FALSE(f.transcripts().contains(kSecretKey));
    EXPECT_TRUE(f.transcripts().contains("GEMINI CALL — model=gemini-3.7-flash, image=false, maxTokens=400"));
}

TEST(GeminiBackend, EveryStatusButOkAndEveryOddAnswerGivesNoReply) {
    GeminiFixture f;
    // A candidate with two text parts. The plain call returns just the first, "primo", unlike the
    // grounded search, which joins them.
    const json twoParts = {{"candidates", json::array({{{"content", {{"parts", json::array({{{"text", "primo"}}, {{"text", "secondo"}}})}}}}})}};
    // Each row pairs a server answer with the reply expected. Blank or merely quoted text counts
    // as no reply, while text cut off by the token limit is still returned as it is.
    const struct {
        const char* what;
        FakeHttpServer::Response answer;
        std::optional<QString> expected;
    } cases[] = {
        {"429", FakeGeminiServer::answer(429, {{"error", {{"code", 429}}}}), std::nullopt},
        {"500", FakeGeminiServer::answer(500, {{"error", {{"code", 500}}}}), std::nullopt},
        {"no candidates", FakeGeminiServer::answer(200, json::object()), std::nullopt},
        {"candidates not an array", FakeGeminiServer::answer(200, {{"candidates", 3}}), std::nullopt},
        {"not JSON", {200, "<html>"}, std::nullopt},
        {"spaces only", FakeGeminiServer::text("   "), std::nullopt},
        {"quotes only", FakeGeminiServer::text("\"\""), std::nullopt},
        {"two parts", FakeGeminiServer::answer(200, twoParts), QString("primo")},
        {"truncated", FakeGeminiServer::text("mezza frase", "MAX_TOKENS"), QString("mezza frase")},
    };
    for (const auto& c : cases) {
        f.server.scripted = {c.answer};
        EXPECT_EQ(QCoro::waitFor(f.backend().generate("x")), c.expected) << c.what;
    }
    // A model the service does not have, and a wrong key.
    EXPECT_EQ(QCoro::waitFor(f.backend("gemini-9.9-nope").generate("x")), std::nullopt);
    auto wrongKey = f.backend("gemini-3.6-flash", "");
    EXPECT_FALSE(wrongKey.isReady());
    EXPECT_EQ(QCoro::waitFor(wrongKey.generate("x")), std::nullopt);
    // A model id that would change the request's path never leaves the program.
    const size_t before = f.server.http.requests().size();
    EXPECT_EQ(QCoro::waitFor(f.backend("../../x?y").generate("x")), std::nullopt);
    // The empty reply alone would prove little, since an unknown model gives the same; the
    // unchanged request count shows that nothing was sent.
    EXPECT_EQ(f.server.http.requests().size(), before);
}

TEST(GeminiBackend, TimeOutGivesNoReplyWithoutRetryAndTheLoopKeepsTicking) {
    GeminiFixture f;
    // Waiting for this reply would take five seconds; the time-out is 0.3 s.
    f.server.delayMs = 5000;
    int ticks = 0;
    QTimer frame;
    // The timer fires on the same event loop that waitFor spins, so its ticks show whether the
    // request leaves the loop free.
    QObject::connect(&frame, &QTimer::timeout, [&ticks] { ++ticks; });
    frame.start(10);
    QElapsedTimer t;
    t.start();
    auto backend = f.backend();
    const auto reply = QCoro::waitFor(backend.call("x", std::nullopt, 10, std::nullopt, 0.5, 0.3));
    EXPECT_EQ(reply, std::nullopt);
    // The bound lies between the 0.3 s time-out and the 5 s delay, so it tells a cut-off wait from
    // a full one with room for a slow machine.
    EXPECT_LT(t.elapsed(), 3000);
    // A loop held by the request would not tick at all; a busy machine only runs it less often.
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(f.server.http.requests().size(), 1u);
    EXPECT_TRUE(f.transcripts().contains("--- ERROR ---"));
}

TEST(GeminiBackend, ToolLoopRunsSeveralRoundsAndPairsCallsWithAnswers) {
    GeminiFixture f;
    auto calls = std::make_shared<std::vector<json>>();
    auto registry = geminiTestRegistry(calls);
    // One answer per turn: a call with an id, a call without one, a call to a tool the registry
    // does not have, and the closing text.
    f.server.scripted = {FakeGeminiServer::functionCall("webSearch", {{"query", "ristoranti"}}, "call_abc123"),
                         FakeGeminiServer::functionCall("writeFile", {{"path", "a.md"}}),
                         FakeGeminiServer::functionCall("nonEsiste", json::object()),
                         FakeGeminiServer::text("ho salvato tutto in a.md")};
    QStringList started;
    auto backend = f.backend();
    const auto reply = QCoro::waitFor(backend.generateWithTools(
        "cerca e salva", geminiTestSchemas(registry), registry, true, [&started](const QString& n) { started << n; }));
    EXPECT_EQ(reply, "ho salvato tutto in a.md");
    // The callback hears of the unknown tool too, whereas only the two registered tools run; that
    // is why started has three names and calls has two entries.
    EXPECT_EQ(started, (QStringList{"webSearch", "writeFile", "nonEsiste"}));
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_EQ((*calls)[0], json::parse(R"({"query":"ristoranti"})"));

    const auto bodies = f.server.generateBodies();
    ASSERT_EQ(bodies.size(), 4u);
    // The true passed to generateWithTools forces a tool call on the first turn only. If ANY
    // stayed on, the model could not close with plain text.
    EXPECT_EQ(bodies[0]["toolConfig"]["functionCallingConfig"]["mode"], "ANY");
    EXPECT_EQ(bodies[1]["toolConfig"]["functionCallingConfig"]["mode"], "AUTO");
    EXPECT_EQ(bodies[0]["generationConfig"]["maxOutputTokens"], 17000);
    EXPECT_TRUE(bodies[0]["systemInstruction"]["parts"][0]["text"].get<std::string>().starts_with("Sei un assistente"));
    const json& history = bodies[3]["contents"];
    // The user's message plus a call and an answer for each of the three rounds: 1 + 3 × 2 = 7.
    // Odd indexes hold the calls, and the even ones after 0 hold their answers.
    ASSERT_EQ(history.size(), 7u);
    EXPECT_EQ(history[1]["parts"][0]["functionCall"]["id"], "call_abc123");
    EXPECT_EQ(history[2]["role"], "function");
    EXPECT_EQ(history[2]["parts"][0]["functionResponse"]["id"], "call_abc123");
    EXPECT_EQ(history[2]["parts"][0]["functionResponse"]["response"], json::parse(R"({"ok":"webSearch"})"));
    // The second call came without an id, so none is made up when it is sent back.
    EXPECT_FALSE(history[3]["parts"][0]["functionCall"].contains("id"));
    // An unknown tool does not end the loop: the error goes back to the model as the tool's
    // answer, and the fourth turn can still close normally.
    EXPECT_EQ(history[6]["parts"][0]["functionResponse"]["response"]["error"], "tool sconosciuto: nonEsiste");

    // The transcript tells the turns in order, whole, with the key hidden.
    const QString transcript = f.transcripts();
    // Each search starts where the previous mark was found, so the marks must appear in this order
    // and not merely somewhere in the text.
    qsizetype at = 0;
    for (const char* mark : {"--- GEMINI REQUEST — turn 1/5  (model=gemini-3.6-flash, mode=ANY) ---", "\"text\": \"cerca e salva\"",
                             "--- GEMINI RESPONSE — turn 1  [HTTP 200, ", "--- TOOL CALL — webSearch ---",
                             "\"query\": \"ristoranti\"", "--- TOOL RESULT — webSearch ---", "\"ok\": \"webSearch\"",
                             "--- GEMINI REQUEST — turn 2/5  (model=gemini-3.6-flash, mode=AUTO) ---", "call_abc123",
                             "--- TOOL RESULT — nonEsiste ---", "--- GEMINI REQUEST — turn 4/5", "--- FINAL TEXT RESPONSE (turn 4) ---",
                             "ho salvato tutto in a.md"}) {
        at = transcript.indexOf(QString::fromUtf8(mark), at);
        ASSERT_GE(at, 0) << mark;
    }
    EXPECT_FALSE(transcript.contains(kSecretKey));
}

TEST(GeminiBackend, ToolLoopEndings) {
    GeminiFixture f;
    auto calls = std::make_shared<std::vector<json>>();
    auto registry = geminiTestRegistry(calls);
    // Every run gets a fresh backend, does not force a tool call and passes an empty callback,
    // which the loop must accept.
    const auto run = [&](const QString& model = "gemini-3.6-flash") {
        auto backend = f.backend(model);
        return QCoro::waitFor(backend.generateWithTools("x", geminiTestSchemas(registry), registry, false, {}));
    };

    // Six calls are queued for a loop that stops after five turns, so the limit ends it and not a
    // lack of answers. The assignment before the next run discards what is left over.
    f.server.scripted.assign(6, FakeGeminiServer::functionCall("writeFile", {{"path", "a.md"}}));
    f.server.http.clearRequests();
    // With no closing text from the model, the reply is a stock phrase chosen by the tool that
    // ran, here writeFile.
    EXPECT_EQ(run(), "fatto, ho salvato il file!");
    EXPECT_EQ(f.server.http.requests().size(), 5u);

    // A blank closing text after a tool has run gets that tool's stock phrase; the quotes-only
    // answer below, with no tool run before it, gives no reply at all.
    f.server.scripted = {FakeGeminiServer::functionCall("webSearch", json::object()), FakeGeminiServer::text("  ")};
    EXPECT_EQ(run(), "ho cercato sul web!");
    f.server.scripted = {FakeGeminiServer::text("\"\"")};
    EXPECT_EQ(run(), std::nullopt);

    f.server.scripted = {FakeGeminiServer::answer(429, json::object())};
    EXPECT_EQ(run(), "(Gemini: quota esaurita)");
    // No answer is queued here: the fake server itself turns down a model it does not know.
    EXPECT_EQ(run("gemini-0-sconosciuto"), "(Gemini: il modello gemini-0-sconosciuto non esiste per la tua key)");
    // Unlike 429 and an unknown model, a 403 yields no note for the user, just an empty reply.
    f.server.scripted = {FakeGeminiServer::answer(403, json::object())};
    EXPECT_EQ(run(), std::nullopt);
    // The tool loop replaces text cut off by the token limit with a note, while plain generate
    // hands the same kind of text back.
    f.server.scripted = {FakeGeminiServer::text("ciao", "MAX_TOKENS")};
    EXPECT_TRUE(run()->startsWith("(modello gemini-3.6-flash ha esaurito i token pensando"));
    // A candidate that stops normally but has no content. The same answer leads to different
    // notes: the lite model gets advice to switch, the other a general hint to retry.
    f.server.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({{{"finishReason", "STOP"}}})}})};
    EXPECT_EQ(run("gemini-3.1-flash-lite"),
              "(il modello gemini-3.1-flash-lite è debole sui tool — passa a gemini-3.6-flash o gemini-3.5-flash dal menu Modello Gemini)");
    f.server.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({{{"finishReason", "STOP"}}})}})};
    EXPECT_EQ(run(), "(Gemini non ha prodotto risposta — riprova o cambia modello)");

    // Without tools the body holds only the conversation and the generation settings.
    f.server.scripted = {FakeGeminiServer::text("ok")};
    f.server.http.clearRequests();
    auto backend = f.backend();
    // Null schemas and a null registry win over the true that asks for a forced call, so no tool
    // settings reach the body.
    EXPECT_EQ(QCoro::waitFor(backend.generateWithTools("x", nullptr, nullptr, true, {})), "ok");
    const json body = f.server.generateBodies().at(0);
    EXPECT_FALSE(body.contains("tools") || body.contains("toolConfig") || body.contains("systemInstruction"));
}

TEST(GeminiBackend, GroundedSearchReturnsAnswerAndAtMostFiveSources) {
    GeminiFixture f;
    auto backend = f.backend("gemini-3.7-flash");
    json result = QCoro::waitFor(backend.groundedSearch("meteo"));
    EXPECT_EQ(result["answer"], "Risultato trovato.");
    EXPECT_EQ(result["results"][0]["url"], "https://example.org/a");
    const json body = f.server.generateBodies().back();
    EXPECT_EQ(body["tools"], json::parse(R"([{"google_search":{}}])"));
    EXPECT_EQ(body["generationConfig"]["maxOutputTokens"], 1500);

    // The first chunk has no "web" part and must be skipped. Of the seven web chunks after it,
    // numbers 0 to 4 are kept, so the first result is s/0 with an empty title.
    json chunks = json::array({{{"retrievedContext", {{"uri", "x"}}}}});
    for (int i = 0; i < 7; ++i) chunks.push_back({{"web", {{"uri", "https://s/" + std::to_string(i)}}}});
    f.server.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({{{"content", {{"parts", json::array({{{"text", " a "}}, {{"text", "b\n"}}})}}},
                                                                                    {"groundingMetadata", {{"groundingChunks", chunks}}}}})}})};
    result = QCoro::waitFor(backend.groundedSearch("q"));
    // The parts are joined with a space and then trimmed: " a " and "b\n" become " a  b\n", then
    // "a  b". The double space shows that the inner text is left alone.
    EXPECT_EQ(result["answer"], "a  b");
    ASSERT_EQ(result["results"].size(), 5u);
    EXPECT_EQ(result["results"][0], json::parse(R"({"title":"","url":"https://s/0"})"));

    // An empty candidate is a successful HTTP answer without text, so it gets an error of its own,
    // distinct from the one that carries the status code.
    f.server.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({json::object()})}})};
    EXPECT_EQ(QCoro::waitFor(backend.groundedSearch("q")), json::parse(R"({"error":"nessun risultato"})"));
    f.server.scripted = {FakeGeminiServer::answer(500, json::object())};
    // The raw string needs the j delimiter because its text contains a closing parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(QCoro::waitFor(backend.groundedSearch("q")), json::parse(R"j({"error":"ricerca non riuscita (HTTP 500)"})j"));
}

TEST(GeminiBackend, HelpersFollowTheServiceRules) {
    EXPECT_EQ(GeminiBackend::minimalThinkingLevel("gemini-3.7-flash"), "low");
    EXPECT_EQ(GeminiBackend::minimalThinkingLevel("gemini-3.6-flash"), "minimal");
    // Splitting keeps empty pieces, so a trailing newline would count as one more line; the next
    // check rules that out.
    EXPECT_EQ(GeminiBackend::toolInstruction().split('\n').size(), 17);
    EXPECT_FALSE(GeminiBackend::toolInstruction().endsWith('\n'));
    // The arguments are passed as an array on purpose: the entry must still carry an object, so
    // they become {}. A missing id leaves the key out of the answer.
    const auto [call, answer] = GeminiBackend::toolTurnHistoryEntries("readFile", json::array(), std::nullopt, {{"content", "x"}});
    EXPECT_EQ(call["parts"][0]["functionCall"]["args"], json::object());
    EXPECT_FALSE(answer["parts"][0]["functionResponse"].contains("id"));
    EXPECT_EQ(GeminiBackend::fallbackClosingFor(std::nullopt), "fatto!");
    // The loop's own notes are shown but never remembered as the pet's words.
    EXPECT_TRUE(isServiceNote("(Gemini: quota esaurita)"));
    // This text is shorter than the note the loop really returns, so recognition must not depend
    // on the whole sentence.
    EXPECT_TRUE(isServiceNote("(il modello gemini-3.1-flash-lite è debole sui tool — passa a gemini-3.6-flash)"));
    // An opening parenthesis is not enough to make a service note, as the pet's own words may
    // start with one. The stock closing phrases count as its words too.
    EXPECT_FALSE(isServiceNote("(sorrido) ciao"));
    EXPECT_FALSE(isServiceNote("ho cercato sul web!"));
}
