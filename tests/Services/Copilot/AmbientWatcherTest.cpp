/*
 * Feeds a watcher with screen reads and hand-written times in seconds, so pauses are tested
 * without waiting. The watcher remembers the last text, when it changed and what it already
 * reported, so the order of the calls and their rising times are part of each test. process()
 * returns a moment only when a long enough text has stayed the same for the required pause.
 */
#include <gtest/gtest.h>

#include "Services/Copilot/AmbientWatcher.h"

namespace {

// The bundle id doubles as the app name, so another bundle is enough to play another program.
AXReader::Context watcherTestRead(const QString& text, const QString& bundle = QStringLiteral("kate")) {
    AXReader::Context c;
    c.appName = bundle;
    c.bundleID = bundle;
    c.text = text;
    return c;
}

}  // namespace

TEST(AmbientWatcher, APauseAfterAChangeGivesOneMoment) {
    const QString a(50, QLatin1Char('a'));
    AmbientWatcher w;
    EXPECT_FALSE(w.process(watcherTestRead(a), 0));
    EXPECT_FALSE(w.process(watcherTestRead(a), 1));
    // The text was first seen at 0, so at 3 it has been stable for 3.0 seconds; at 1 the pause was
    // still too short.
    const auto m = w.process(watcherTestRead(a), 3);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->stableForSec, 3.0);
    EXPECT_EQ(m->reason, QStringLiteral("pausa 3.0s dopo una modifica"));
    EXPECT_FALSE(w.process(watcherTestRead(a), 10));

    // Another program and back: the same text makes no second moment.
    EXPECT_FALSE(w.process(watcherTestRead(QString(60, QLatin1Char('z')), QStringLiteral("other")), 11));
    EXPECT_FALSE(w.process(watcherTestRead(a), 12));
    EXPECT_FALSE(w.process(watcherTestRead(a), 100));
}

TEST(AmbientWatcher, ThePauseIsInclusiveAndBlankReadsDoNotResetIt) {
    const QString a(50, QLatin1Char('a')), b(50, QLatin1Char('b'));
    AmbientWatcher w;
    w.process(watcherTestRead(a), 0);
    // The new text restarts the count at 1. At 3 it has been stable for 2.0 seconds, which is too
    // short; at 3.5 it reaches 2.5, which is just enough. Had the blank read at 3.2 counted as a
    // change, the last read would give nothing.
    w.process(watcherTestRead(b), 1);
    EXPECT_FALSE(w.process(watcherTestRead(b), 3));
    EXPECT_FALSE(w.process(watcherTestRead(QStringLiteral("  \n ")), 3.2));
    const auto m = w.process(watcherTestRead(b), 3.5);
    ASSERT_TRUE(m);
    EXPECT_DOUBLE_EQ(m->stableForSec, 2.5);

    // A failed read gives no moment, but it is still recorded for display, with dashes in place of
    // the app and channel.
    EXPECT_FALSE(w.process(std::nullopt, 4));
    EXPECT_EQ(w.lastReadApp, QStringLiteral("—(nil)"));
    EXPECT_EQ(w.lastReadChannel, QStringLiteral("—"));
}

TEST(AmbientWatcher, ShortTextsMakeNoMoment) {
    // Forty characters is the shortest text that counts. Sixty seconds is far beyond the pause, so
    // length alone decides the result.
    for (int len : {39, 40}) {
        AmbientWatcher w;
        const QString t(len, QLatin1Char('x'));
        w.process(watcherTestRead(t), 0);
        EXPECT_EQ(bool(w.process(watcherTestRead(t), 60)), len == 40) << len;
    }
}
