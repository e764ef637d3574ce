#include <gtest/gtest.h>

#include <QDir>

#include "Platform/FileUtil.h"
#include "Storage/LocalTranscriptLogger.h"
#include "Storage/StomachStore.h"
#include "Storage/TranscriptLogger.h"
#include "Storage/TranscriptRedaction.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

QDateTime at(int h, int m, int s) { return QDateTime(QDate(2024, 5, 1), QTime(h, m, s, 250), Qt::LocalTime); }
QString readTranscriptText(const QString& path) { return QString::fromUtf8(FileUtil::read(path).value_or(QByteArray())); }
QString name(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

TEST(TranscriptRedaction, MasksSecretNamesAndLongInlineDataAtEveryDepth) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"api_key":"s","API_KEY":"s","google_api_key":"s","key":"s"})",
         R"({"API_KEY":"***","api_key":"***","google_api_key":"***","key":"***"})"},
        {R"({"apiKey":"s","x-api-key":"s","token":"s","refresh_Token":"s"})",
         R"({"apiKey":"***","refresh_Token":"***","token":"***","x-api-key":"***"})"},
        {R"({"clientSecret":"s","PASSWORD":"s","model":"gemini"})",
         R"({"PASSWORD":"***","clientSecret":"***","model":"gemini"})"},
        {R"({"key":{"nested":1}})", R"({"key":"***"})"},
        {R"([{"a":[{"b":{"apikey":"s","n":1}}]}])", R"([{"a":[{"b":{"apikey":"***","n":1}}]}])"},
        {R"({"url":"https://h/v1?alt=sse&key=SECRET&x=1"})", R"({"url":"https://h/v1?alt=sse&key=***&x=1"})"},
        {R"(["plain", 3, null, true])", R"(["plain",3,null,true])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranscriptRedaction::redact(json::parse(c.in)).dump(), c.out) << c.in;

    const std::string d200(200, 'A'), d201(201, 'A');
    EXPECT_EQ(TranscriptRedaction::redact(json{{"data", d200}})["data"], d200);
    EXPECT_EQ(TranscriptRedaction::redact(json{{"inline", {{"data", d201}}}})["inline"]["data"], "<base64 201 chars>");
}

TEST(TranscriptRedaction, MasksSecretsInLoggedUrls) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"POST https://x/models/m:generate?key=AIza123", "POST https://x/models/m:generate?key=***"},
        {"GET https://x/v1beta/models?key=abc&pageSize=50", "GET https://x/v1beta/models?key=***&pageSize=50"},
        {"https://x/?api_key=a&access_token=b&Password=c&q=chiave", "https://x/?api_key=***&access_token=***&Password=***&q=chiave"},
        {"nessun url, key = niente", "nessun url, key = niente"},
        {"https://x/?monkey=1", "https://x/?monkey=***"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranscriptRedaction::redactUrls(c.in), c.out) << c.in;
}

TEST(TranscriptLogger, SessionFilesHeadersAndBlocks) {
    TempHome home;
    FakeClock clock(0, at(9, 30, 5));
    const QString dir = home.path() + "/llm-logs";
    TranscriptLogger log(dir, clock);

    log.write("prima", false);  // before any session: startup.log
    const QString path = log.startSession("chat", "Nuova chat!!  Ciao");
    EXPECT_EQ(name(path), "2024-05-01_09-30-05_chat_nuova-chat-ciao.log");
    log.section("PROMPT");
    log.write("GET https://h/m?key=SEGRETO", true);
    log.jsonSafe(json{{"contents", json::array({json{{"text", "ciao"}}})}, {"apiKey", "SEGRETO"}});
    log.jsonSafe(std::nullopt);
    log.drain();

    EXPECT_EQ(readTranscriptText(dir + "/startup.log"), "prima\n");
    const QString rule(70, '=');
    const QString stamp = "[2024-05-01 09:30:05.250] ";
    const QString expected = "=== LOG CHAT ===\ninizio: 2024-05-01 09:30:05.250\nlabel : Nuova chat!!  Ciao\n\n" "\n" +
                             rule + "\n" + stamp + "PROMPT\n" + rule + "\n" + stamp + "GET https://h/m?key=***\n" +
                             "{\n  \"apiKey\": \"***\",\n  \"contents\": [\n    {\n      \"text\": \"ciao\"\n    }\n  ]\n}\n" +
                             "(nil)\n";
    EXPECT_EQ(readTranscriptText(path), expected);
    EXPECT_FALSE(readTranscriptText(path).contains("SEGRETO"));
}

TEST(TranscriptLogger, SlugsAreCutAndStrippedPerLogger) {
    TempHome home;
    FakeClock clock(0, at(9, 0, 0));
    TranscriptLogger cloud(home.path() + "/llm-logs", clock);
    LocalTranscriptLogger local(home.path() + "/local-logs", clock);
    const QString prefix = "2024-05-01_09-00-00";

    EXPECT_EQ(name(cloud.startSession("evolve", "🎉!!")), prefix + "_evolve_.log");
    EXPECT_EQ(name(local.startSession("🎉!!")), prefix + "_local_.log");

    const QString letters80(80, 'a');
    EXPECT_EQ(name(cloud.startSession("chat", letters80)), prefix + "_chat_" + QString(50, 'a') + ".log");
    EXPECT_EQ(name(local.startSession(letters80)), prefix + "_local_" + QString(40, 'a') + ".log");

    // A dash at the cut: the cloud logger strips after cutting, the local one before.
    const QString dashAt40 = QString(39, 'b') + " c" + QString(20, 'd');
    EXPECT_EQ(name(local.startSession(dashAt40)), prefix + "_local_" + QString(39, 'b') + "-.log");
    const QString dashAt50 = QString(49, 'b') + " c";
    EXPECT_EQ(name(cloud.startSession("chat", dashAt50)), prefix + "_chat_" + QString(49, 'b') + ".log");

    EXPECT_EQ(TranscriptLogBase::slugifyCore("Perché? Sì."), "perch-s-.");
}

TEST(TranscriptLogger, LocalSessionIsCurrentWhenItReturnsAndClearAllEmptiesTheFolder) {
    TempHome home;
    FakeClock clock(0, at(10, 0, 0));
    const QString dir = home.path() + "/local-logs";
    LocalTranscriptLogger log(dir, clock);
    const QString path = log.startSession("Ollama qwen");
    EXPECT_TRUE(readTranscriptText(path).startsWith("=== LOG LOCALE (Apple Intelligence / Ollama) ===\ninizio: "));
    clock.advance(1);  // same file name a second later would differ; the same second replaces
    log.write("risposta", true);
    log.drain();
    EXPECT_TRUE(readTranscriptText(path).endsWith("] risposta\n"));

    log.clearAll();
    EXPECT_TRUE(QDir(dir).isEmpty());
}

TEST(TranscriptLogger, LinesStillQueuedAreWrittenWhenTheLoggerGoes) {
    TempHome home;
    FakeClock clock(0, at(11, 0, 0));
    const QString dir = home.path() + "/llm-logs";
    QString path;
    {
        TranscriptLogger log(dir, clock);
        path = log.startSession("chat", "fine");
        for (int i = 0; i < 200; ++i) log.write(QString::number(i), false);
    }
    const QStringList lines = readTranscriptText(path).split('\n');
    ASSERT_GE(lines.size(), 201);
    EXPECT_EQ(lines[lines.size() - 2], "199");
}

// The process-wide logs and the stomach record follow the data folder: what was queued for a home
// lands there before it goes, and a home that is gone is never brought back by a later write.
TEST(TranscriptLogger, SharedStoresFollowTheDataFolderAndNeverWriteIntoAHomeThatIsGone) {
    QString firstHome;
    {
        TempHome home;
        firstHome = home.path();
        const QString path = TranscriptLogger::shared().startSession("chat", "prima");
        for (int i = 0; i < 100; ++i) TranscriptLogger::shared().write(QString::number(i), false);
        StomachStore::shared().refresh(true);
        EXPECT_TRUE(path.startsWith(firstHome)) << path.toStdString();
        EXPECT_EQ(StomachStore::shared().url(), home.path() + "/data/Gorvantile/stomaco.json");
    }
    EXPECT_FALSE(QFileInfo::exists(firstHome));

    TempHome second;
    const QString path = TranscriptLogger::shared().startSession("chat", "seconda");
    LocalTranscriptLogger::shared().write("riga", false);
    StomachStore::shared().refresh(true);
    TranscriptLogger::shared().drain();
    LocalTranscriptLogger::shared().drain();
    EXPECT_TRUE(path.startsWith(second.path())) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(second.path() + "/data/Gorvantile/stomaco.json"));
    EXPECT_FALSE(QFileInfo::exists(firstHome));
}
