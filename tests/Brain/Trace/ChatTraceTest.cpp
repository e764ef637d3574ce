/*
 * Checks that ChatTrace turns each chat message into one log line: number, question, steps, reply,
 * two flags and elapsed seconds. TraceBench supplies a fake clock, collects time-outs instead of
 * waiting for them, and keeps the lines written. A trace opens with begin, gathers steps, and
 * closes through finish, a newer message or a time-out, whichever comes first. The clock and the
 * time-outs are independent here: firing one does not move the time, so tests that check the
 * duration advance the clock themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QStringList>

#include "Brain/Trace/ChatTrace.h"
#include "support/FakeClock.h"

namespace {

// A trace whose time-outs are fired by hand and whose lines are kept.
struct TraceBench {
    // A time-out stays in the list after it has fired, so a test can fire it again to prove that a
    // second run is harmless.
    struct Timer {
        double seconds;
        std::function<void()> fire;
    };
    // Members are built in this order and destroyed in reverse, so the clock, timers and lines
    // exist for the whole life of the trace that uses them. The callbacks capture this, so a bench
    // must not be copied or moved.
    FakeClock clock;
    std::vector<Timer> timers;
    QStringList lines;
    ChatTrace trace{clock, [this](double s, std::function<void()> f) { timers.push_back({s, std::move(f)}); },
                    [this](const QString& line) { lines << line; }};

    // Fires every armed time-out of the given length, in the order armed.
    void fire(double seconds) {
        // Loops over a copy because a callback may arm another time-out, and growing the vector
        // would invalidate the iteration.
        const auto armed = timers;
        for (const Timer& t : armed) {
            // Exact comparison of doubles works because the lengths used, 3 and 300, are whole
            // numbers with an exact representation.
            if (t.seconds == seconds) t.fire();
        }
    }
};

// Builds a probe with fixed answers that ignores the start time it is given.
ChatTrace::ProbeFunction probeOf(std::optional<QString> bubble, std::optional<QString> stored) {
    return [bubble, stored](const QDateTime&) { return ChatTrace::Probe{bubble, stored}; };
}

}  // namespace

TEST(ChatTrace, CallsWithoutOpenTraceDoNothing) {
    TraceBench b;
    b.trace.step("x");
    b.trace.awaitAsync("y");
    b.trace.finish(QStringLiteral("r"), QStringLiteral("p"));
    b.trace.chatUpdated();
    EXPECT_TRUE(b.lines.isEmpty());
    EXPECT_TRUE(b.timers.empty());
}

TEST(ChatTrace, FinishedTraceWritesOneLineWithStepsReplyAndFlags) {
    TraceBench b;
    // Six traces use up numbers 1 to 6, so the one under test must be #7.
    for (int i = 0; i < 6; ++i) {
        b.trace.begin(QStringLiteral("m%1").arg(i), {});
        b.trace.finish();
    }
    b.lines.clear();
    b.trace.begin(QStringLiteral("ciao"), probeOf(QStringLiteral("Ciao!"), QStringLiteral("Ciao!")));
    b.trace.step(QStringLiteral("regola ELIZA"));
    b.trace.chatUpdated();
    b.clock.advance(0.2);
    b.trace.finish(QStringLiteral("Ciao!"));
    // The trace is already closed, so this second reply must leave no line.
    b.trace.finish(QStringLiteral("ancora"));
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_EQ(b.lines[0], QStringLiteral("#7 q:\"ciao\" → regola ELIZA → r:\"Ciao!\" | bolla=sì chat=sì 0.2s"));
    // The short time-out of a finished trace finds nothing to close.
    b.fire(3);
    EXPECT_EQ(b.lines.size(), 1);
}

TEST(ChatTrace, NewMessageInterruptsTheOpenOne) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), probeOf(std::nullopt, std::nullopt));
    // A different text closes the open trace first, which is why its line appears before "b" is
    // finished.
    b.trace.begin(QStringLiteral("b"), {});
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_EQ(b.lines[0], QStringLiteral("#1 q:\"a\" → r:— | bolla=no chat=NO 0.0s (interrotto da un nuovo messaggio)"));
    // The second argument is added as a last step, between the question and the reply.
    b.trace.finish(QStringLiteral("ok"), QStringLiteral("fine"));
    ASSERT_EQ(b.lines.size(), 2);
    EXPECT_TRUE(b.lines[1].startsWith(QStringLiteral("#2 q:\"b\" → fine → r:\"ok\"")));
}

TEST(ChatTrace, SameMessageAgainReentersTheOpenTrace) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), probeOf(QStringLiteral("bolla"), std::nullopt));
    b.trace.awaitAsync(QStringLiteral("in coda"));
    // The same text while "a" is still waiting adds the step "rientro" instead of interrupting the
    // trace.
    b.trace.begin(QStringLiteral("a"), probeOf(std::nullopt, std::nullopt));
    EXPECT_TRUE(b.lines.isEmpty());
    // With no reply passed, the text comes from the probe, here the bubble.
    b.trace.finish();
    ASSERT_EQ(b.lines.size(), 1);
    // The first probe is kept: it still sees the bubble.
    EXPECT_EQ(b.lines[0], QStringLiteral("#1 q:\"a\" → in coda → rientro → r:\"bolla\" | bolla=sì chat=NO 0.0s"));
}

TEST(ChatTrace, ReenteredTraceIsClosedByItsShortTimeout) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), {});
    b.trace.awaitAsync(QStringLiteral("in coda"));
    // After awaitAsync the 3-second time-out no longer closes the trace.
    b.fire(3);
    EXPECT_TRUE(b.lines.isEmpty());
    // Re-entry ends that exemption: the next 3-second time-out closes the trace although no reply
    // came.
    b.trace.begin(QStringLiteral("a"), {});
    b.fire(3);
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_TRUE(b.lines[0].endsWith(QStringLiteral("(chiusa dal timeout)")));
}

TEST(ChatTrace, UnfinishedTraceIsClosedByTheTimeoutExactlyOnce) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), {});
    b.clock.advance(3);
    b.fire(3);
    // Runs the same stored callbacks again; the trace is closed, so neither this nor the late
    // finish adds a line.
    b.fire(3);
    b.trace.finish(QStringLiteral("tardi"));
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_EQ(b.lines[0], QStringLiteral("#1 q:\"a\" → r:— | bolla=no chat=NO 3.0s (chiusa dal timeout)"));
}

TEST(ChatTrace, AsyncReplyOutlivesTheShortTimeout) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), {});
    b.trace.awaitAsync(QStringLiteral("modello"));
    b.clock.advance(3);
    b.fire(3);
    EXPECT_TRUE(b.lines.isEmpty());
    // 3 + 57 gives the 60.0s in the line. The probe is empty, so bolla=sì comes from the reply
    // passed to finish.
    b.clock.advance(57);
    b.trace.finish(QStringLiteral("eccomi"));
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_EQ(b.lines[0], QStringLiteral("#1 q:\"a\" → modello → r:\"eccomi\" | bolla=sì chat=NO 60.0s"));
    b.fire(300);
    EXPECT_EQ(b.lines.size(), 1);
}

TEST(ChatTrace, AsyncReplyThatNeverComesIsClosedAfterFiveMinutes) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), {});
    b.trace.awaitAsync(QStringLiteral("modello"));
    b.fire(300);
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_TRUE(b.lines[0].endsWith(QStringLiteral("(chiusa dal timeout)")));
}

TEST(ChatTrace, TimeoutOfAnOlderTraceLeavesTheNewOneOpen) {
    TraceBench b;
    b.trace.begin(QStringLiteral("a"), {});
    b.trace.finish();
    b.trace.begin(QStringLiteral("b"), {});
    // Each time-out must be tied to its own trace: if it closed whatever is open, "b" would add a
    // second line.
    b.timers.front().fire();  // the time-out armed for "a"
    EXPECT_EQ(b.lines.size(), 1);
}

TEST(ChatTrace, LongAndMultiLineTextsAreShortened) {
    TraceBench b;
    const QString longText(200, u'x');
    b.trace.begin(longText, {});
    b.trace.finish(QStringLiteral("riga uno\nriga due") + QString(200, u'y'));
    ASSERT_EQ(b.lines.size(), 1);
    EXPECT_TRUE(b.lines[0].startsWith(QStringLiteral("#1 q:\"") + QString(120, u'x') + QStringLiteral("…\" → r:\"riga uno ⏎ riga due")));
    // The limit of 160 applies after the newline has become " ⏎ ": the first 19 characters are the
    // two joined lines, followed by 141 of the y's. The question is cut at 120.
    const QString reply = (QStringLiteral("riga uno ⏎ riga due") + QString(200, u'y')).left(160);
    EXPECT_TRUE(b.lines[0].contains(QStringLiteral("r:\"") + reply + QStringLiteral("…\"")));
}

TEST(ChatTrace, FlagsFollowWhatWasShownAndStored) {
    struct Case {
        std::optional<QString> reply;
        std::optional<QString> bubble;
        std::optional<QString> stored;
        bool notified;
        QString expected;
    };
    // A reply alone counts as a shown bubble. Without a reply, the stored text is preferred to the
    // bubble, as "m" over "b" shows. The chat flag is sì only when a text is stored and
    // chatUpdated was called; stored without the call gives solo-memoria, and the call without a
    // stored text gives NO.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, false, "r:— | bolla=no chat=NO"},
        {QStringLiteral("x"), std::nullopt, std::nullopt, false, "r:\"x\" | bolla=sì chat=NO"},
        {std::nullopt, std::nullopt, QStringLiteral("m"), false, "r:\"m\" | bolla=no chat=solo-memoria"},
        {std::nullopt, QStringLiteral("b"), QStringLiteral("m"), true, "r:\"m\" | bolla=sì chat=sì"},
        {std::nullopt, QStringLiteral("b"), std::nullopt, true, "r:\"b\" | bolla=sì chat=NO"},
    };
    for (const Case& c : cases) {
        TraceBench b;
        b.trace.begin(QStringLiteral("q"), probeOf(c.bubble, c.stored));
        if (c.notified) b.trace.chatUpdated();
        b.trace.finish(c.reply);
        ASSERT_EQ(b.lines.size(), 1);
        EXPECT_TRUE(b.lines[0].contains(c.expected)) << b.lines[0].toStdString();
    }
}

TEST(ChatTrace, ProbeIsAskedFromTheTraceStart) {
    TraceBench b;
    QDateTime asked;
    const QDateTime start = b.clock.wallNow();
    b.trace.begin(QStringLiteral("q"), [&asked](const QDateTime& since) {
        asked = since;
        return ChatTrace::Probe{};
    });
    // Separates the start from the finish by 5 seconds, so a probe asked with the closing time
    // would fail the comparison.
    b.clock.advance(5);
    b.trace.finish();
    EXPECT_EQ(asked, start);
}
