#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Core/RealWorld/BrainPackSelfTest.h"
#include "support/TempHome.h"

namespace {

struct BrainPackRun {
    int failures = 0;
    QStringList titles;
    int oks = 0;
    int fails = 0;
};

BrainPackRun brainPackRun(int (*run)()) {
    testing::internal::CaptureStdout();
    BrainPackRun r;
    r.failures = run();
    const QStringList lines = QString::fromStdString(testing::internal::GetCapturedStdout()).split(QLatin1Char('\n'));
    for (const QString& l : lines) {
        if (l.startsWith(QStringLiteral("--- "))) r.titles << l;
        if (l.startsWith(QStringLiteral("  OK   "))) ++r.oks;
        if (l.startsWith(QStringLiteral("  FAIL "))) ++r.fails;
    }
    return r;
}

}  // namespace

// Every check of the two packs runs and passes, each section under its title, and the count the
// functions return is the number of FAIL lines they printed.
TEST(BrainPackSelfTest, EveryCheckRunsAndPasses) {
    TempHome home;
    const BrainPackRun first = brainPackRun(&BrainPackSelfTest::brainPackSelfTest);
    EXPECT_EQ(first.failures, first.fails);
    EXPECT_EQ(first.fails, 0);
    EXPECT_EQ(first.oks, 29 + 31 + 38 + 8);
    ASSERT_EQ(first.titles.size(), 8);
    EXPECT_TRUE(first.titles[5].startsWith(QStringLiteral("--- ✍️ Cattura direttive di STILE (")));
    EXPECT_EQ(first.titles[6], QStringLiteral("--- 📝 \"Da evitare\" via chat: elenca e rimuovi ---"));
    EXPECT_EQ(first.titles[7], QStringLiteral("--- 🚦 Nessun intent ruba le frasi di elenco/rimozione ---"));

    const BrainPackRun second = brainPackRun(&BrainPackSelfTest::brainPack2SelfTest);
    EXPECT_EQ(second.failures, second.fails);
    EXPECT_EQ(second.fails, 0);
    EXPECT_EQ(second.oks, 4 + 7 + 2 + 6 + 3 + 4);
    ASSERT_EQ(second.titles.size(), 6);
    EXPECT_EQ(second.titles.front(), QStringLiteral("--- ✂️ AvoidRuleParser: la contrazione \"d'ora in poi\" ---"));
    EXPECT_EQ(second.titles.back(), QStringLiteral("--- 💬 World.spontaneousCannedFallback: mai silenzio sul cloud giù ---"));
}
