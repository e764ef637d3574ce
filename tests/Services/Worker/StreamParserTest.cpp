#include <gtest/gtest.h>

#include "Services/Worker/LineBuffer.h"
#include "Services/Worker/StreamParser.h"

namespace {

std::optional<QString> feed(StreamParser& p, const char* line) { return p.note(QString::fromUtf8(line)); }

}  // namespace

TEST(StreamParser, ClaudeAssistantEventsGiveTextAndTheLastToolNote) {
    StreamParser p(WorkerCLI::claude);
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"text","text":"ok"},{"type":"tool_use","name":"Write"}]}})"),
              QStringLiteral("🔧 Write"));
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("ok"));
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read"},{"type":"tool_use","name":"Edit"}]}})"),
              QStringLiteral("🔧 Edit"));
    // One element that is not an object spoils the whole event.
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash"},3]}})"), std::nullopt);
    EXPECT_EQ(feed(p, R"({"type":"tool_use","tool_name":"Glob"})"), QStringLiteral("🔧 Glob"));
}

TEST(StreamParser, ResultsSessionsAndSkippedLines) {
    StreamParser p(WorkerCLI::claude);
    feed(p, R"({"type":"result","result":"primo","session_id":"s1"})");
    feed(p, R"({"type":"result","result":""})");
    EXPECT_EQ(p.finalText, QStringLiteral("primo"));
    // A type the parser does not handle still carries its session id.
    feed(p, R"(  {"type":"system","subtype":"init","session_id":"s2"})");
    EXPECT_EQ(p.sessionId, QStringLiteral("s2"));
    feed(p, R"(x{"type":"result","result":"no"})");
    feed(p, "{not json");
    feed(p, "{}");
    feed(p, R"({"session_id":"s3"})");
    EXPECT_EQ(p.finalText, QStringLiteral("primo"));
    EXPECT_EQ(p.sessionId, QStringLiteral("s2"));
}

TEST(StreamParser, GeminiDeltasAppendAndPlainMessagesReplace) {
    StreamParser p(WorkerCLI::gemini);
    feed(p, R"({"type":"message","role":"assistant","content":"ab","delta":true})");
    feed(p, R"({"type":"message","role":"assistant","content":"cd","delta":true})");
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("abcd"));
    feed(p, R"({"type":"message","role":"user","content":"zz"})");
    feed(p, R"({"type":"message","role":"assistant","content":"x"})");
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("x"));
}

TEST(StreamParser, PlainTextEnginesKeepEveryNonBlankLine) {
    StreamParser p(WorkerCLI::antigravity);
    feed(p, "a");
    feed(p, "   ");
    feed(p, "b");
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("a\nb"));
    EXPECT_EQ(p.finalText, std::nullopt);
}

TEST(LineBuffer, SplitsAtLineFeedsAndKeepsTheRest) {
    LineBuffer b;
    EXPECT_EQ(b.feed("uno\r\ndu"), QList<QByteArray>{"uno\r"});
    EXPECT_EQ(b.feed("e\n\ntre"), (QList<QByteArray>{"due", ""}));
    EXPECT_EQ(b.takeRest(), QByteArray("tre"));
}
