#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/RealWorld/WorldRealWorld.h"

// The age phrase already holds its "anno"/"anni": every birthday line says the age once, in words,
// and never a second "anni" beside it.
TEST(BirthdayLines, TheAgeIsSaidOnceAndInWords) {
    const struct {
        int years;
        const char* phrase;
        const char* sample;
    } cases[] = {
        {1, "un anno", "🎂 Un anno di desktop. Mi sento saggio e affamato."},
        {2, "due anni", "🎂 Oggi compio due anni. Niente regali, bastano file."},
        {5, "cinque anni", "🎂 Festeggio cinque anni con te. Una carota sarebbe gradita."},
    };
    static const QRegularExpression yearWord(QStringLiteral("\\bann[oi]\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.years);
        const QString phrase = QString::fromUtf8(c.phrase);
        const QStringList lines = WorldRealWorld::birthdayLines(c.years);
        EXPECT_EQ(lines.size(), CannedPool::realWorldBirthdayLines.size());
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.sample))) << lines.join(" | ").toStdString();
        for (const QString& line : lines) {
            EXPECT_FALSE(line.contains(QLatin1Char('{'))) << line.toStdString();
            EXPECT_EQ(line.count(phrase, Qt::CaseInsensitive), 1) << line.toStdString();
            QString rest = line;
            rest.remove(phrase, Qt::CaseInsensitive);
            EXPECT_FALSE(rest.contains(yearWord)) << line.toStdString();
        }
    }
}
