/*
 * Feeds literal lines to StreamParser and raw byte chunks to LineBuffer, then checks what each
 * returns and what it holds afterwards. The parser's return value is the tool note, while answer
 * text, final result and session id build up in its public fields, so the order of lines inside a
 * test matters. LineBuffer hands back finished lines and keeps the unfinished one for the next
 * feed or for takeRest. Both have a size limit, and the last tests push far past it.
 */
#include <gtest/gtest.h>

#include "Services/Worker/LineBuffer.h"
#include "Services/Worker/StreamParser.h"

namespace {

std::optional<QString> feed(StreamParser& p, const char* line) { return p.note(QString::fromUtf8(line)); }

}  // namespace

TEST(StreamParser, ClaudeAssistantEventsGiveTextAndTheLastToolNote) {
    StreamParser p(WorkerCLI::claude);
    // One event does two jobs here: its text element lands in lastAssistantText, while its tool
    // element becomes the returned note.
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"text","text":"ok"},{"type":"tool_use","name":"Write"}]}})"),
              QStringLiteral("🔧 Write"));
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("ok"));
    // With two tools in one event the later one wins, so Read is not reported.
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read"},{"type":"tool_use","name":"Edit"}]}})"),
              QStringLiteral("🔧 Edit"));
    // One element that is not an object spoils the whole event.
    EXPECT_EQ(feed(p, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash"},3]}})"), std::nullopt);
    // A tool event at the top level carries its name under tool_name, not under name as in the
    // nested elements.
    EXPECT_EQ(feed(p, R"({"type":"tool_use","tool_name":"Glob"})"), QStringLiteral("🔧 Glob"));
}

TEST(StreamParser, ResultsSessionsAndSkippedLines) {
    StreamParser p(WorkerCLI::claude);
    feed(p, R"({"type":"result","result":"primo","session_id":"s1"})");
    // An empty result must not wipe the one already held, so finalText stays "primo".
    feed(p, R"({"type":"result","result":""})");
    EXPECT_EQ(p.finalText, QStringLiteral("primo"));
    // A type the parser does not handle still carries its session id.
    feed(p, R"(  {"type":"system","subtype":"init","session_id":"s2"})");
    EXPECT_EQ(p.sessionId, QStringLiteral("s2"));
    // Leading blanks were accepted above, but a leading x means the line is no event at all and
    // its result is ignored.
    feed(p, R"(x{"type":"result","result":"no"})");
    feed(p, "{not json");
    feed(p, "{}");
    // A session id without a type is not taken, so s2 stays.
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
    // No delta flag here, so "x" replaces "abcd" instead of giving "abcdx".
    feed(p, R"({"type":"message","role":"assistant","content":"x"})");
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("x"));
}

TEST(StreamParser, PlainTextEnginesKeepEveryNonBlankLine) {
    StreamParser p(WorkerCLI::antigravity);
    feed(p, "a");
    feed(p, "   ");
    feed(p, "b");
    // The blank line is dropped and the others are joined with a line feed.
    EXPECT_EQ(p.lastAssistantText, QStringLiteral("a\nb"));
    EXPECT_EQ(p.finalText, std::nullopt);
}

TEST(LineBuffer, SplitsAtLineFeedsAndKeepsTheRest) {
    LineBuffer b;
    // Only the line feed splits, so the carriage return stays in the line. "du" waits for the next
    // chunk.
    EXPECT_EQ(b.feed("uno\r\ndu"), QList<QByteArray>{"uno\r"});
    // The held "du" joins "e" into "due", and two line feeds in a row give an empty line. The
    // extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(b.feed("e\n\ntre"), (QList<QByteArray>{"due", ""}));
    EXPECT_EQ(b.takeRest(), QByteArray("tre"));
}

TEST(LineBuffer, AnOverLongLineIsCutWithAMarkerAndTheRestSkippedToItsLineFeed) {
    LineBuffer b(8);
    // One line arriving in many chunks, far past the limit: nothing is held beyond the limit.
    EXPECT_TRUE(b.feed("abcdef").isEmpty());
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(b.feed(QByteArray(1000, 'x')).isEmpty());
    EXPECT_LE(b.buf.size(), 8);
    // 6 + 100 × 1000 = 100006 bytes have arrived and 8 are kept.
    EXPECT_EQ(b.skipped(), 100006 - 8);
    // "yy" raises the skipped count from 99998 to 100000. The head is "abcdef" plus the first two
    // x bytes.
    EXPECT_EQ(b.feed("yy\nok\n"), (QList<QByteArray>{"abcdefxx" + LineBuffer::cutMarker(100000), "ok"}));
    // The next line starts whole.
    EXPECT_EQ(b.feed("12345678\n"), QList<QByteArray>{"12345678"});

    // A character is never cut in half: the head stops before it.
    LineBuffer u(6);
    // In UTF-8 this is 5 + 2 + 2 = 9 bytes. With a limit of 6, à would fill bytes 6 and 7, so the
    // head ends at 5 and 4 bytes are cut.
    const QByteArray accents = QStringLiteral("abcdeàè").toUtf8();  // à lies across the limit
    EXPECT_EQ(u.feed(accents + "\n"), QList<QByteArray>{"abcde" + LineBuffer::cutMarker(4)});
    // With a limit of 8, à ends at byte 7 and fits, but è would need bytes 8 and 9, so 7 bytes
    // stay and 2 are cut.
    LineBuffer exact(8);
    EXPECT_EQ(exact.feed(accents + "\n"), QList<QByteArray>{"abcdeà" + LineBuffer::cutMarker(2)});

    // A cut line that never ends comes back, marked, at the end of the output.
    LineBuffer open(4);
    open.feed("123456789");
    EXPECT_EQ(open.takeRest(), "1234" + LineBuffer::cutMarker(5));
    // takeRest empties the buffer, so a second call has nothing to give.
    EXPECT_EQ(open.takeRest(), QByteArray());
}

TEST(StreamParser, TheAnswerStopsGrowingAtItsLimit) {
    const QString line(100'000, u'a');
    StreamParser plain(WorkerCLI::antigravity);
    // 30 lines of 100,000 characters make 3,000,000, which has to stay above kMaxAnswerChars for
    // the cut to happen.
    for (int i = 0; i < 30; ++i) plain.note(line);
    ASSERT_TRUE(plain.lastAssistantText);
    // The one character beyond the limit is the closing ellipsis.
    EXPECT_EQ(plain.lastAssistantText->size(), StreamParser::kMaxAnswerChars + 1);
    EXPECT_TRUE(plain.lastAssistantText->endsWith(u'…'));

    StreamParser deltas(WorkerCLI::gemini);
    const QString event = QStringLiteral(R"({"type":"message","role":"assistant","content":"%1","delta":true})").arg(line);
    for (int i = 0; i < 30; ++i) deltas.note(event);
    EXPECT_EQ(deltas.lastAssistantText->size(), StreamParser::kMaxAnswerChars + 1);
    // A whole new message starts again from nothing.
    deltas.note(QStringLiteral(R"({"type":"message","role":"assistant","content":"x"})"));
    EXPECT_EQ(deltas.lastAssistantText, QStringLiteral("x"));
    // The replacement also ends the cut state: deltas are appended again after "x".
    deltas.note(QStringLiteral(R"({"type":"message","role":"assistant","content":"y","delta":true})"));
    EXPECT_EQ(deltas.lastAssistantText, QStringLiteral("xy"));
}
