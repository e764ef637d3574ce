#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include "Core/World/World.h"
#include "Intents/CityTimezones.h"
#include "Services/Utilities/MathEvaluator.h"
#include "Services/Utilities/PasswordGenerator.h"
#include "support/WorldFakes.h"

namespace {

std::optional<QString> mathOf(const QString& message) { return World::tryMathQuery(message, message.toLower()); }

}  // namespace

TEST(MathQuery, RecognisesSumsAndAnswersThem) {
    struct Case {
        const char* message;
        const char* reply;  // nullptr: not a sum
    };
    const Case cases[] = {
        {"quanto fa 173*24", "173*24 = 4152"},
        {"dimmi quanto fa 2+2", "2+2 = 4"},
        {"2+2?", "2+2 = 4"},
        {"= 3+4", "3+4 = 7"},
        {"(3+4)*2", "(3+4)*2 = 14"},
        {"1,5+1", "1,5+1 = 2.5"},
        {"2^10", "2^10 = 1024"},
        {"quanto fa 2x3", "2x3 = 6"},
        {"10/3", "10/3 = 3.33333"},
        {"10^15", "10^15 = 1e+15"},
        {"-3*-3", "-3*-3 = 9"},
        {"7%3", "7%3 = 1"},
        {"42", nullptr},
        {"2x3", nullptr},
        {"quanto fa 2 elevato 10", nullptr},
        {"calcola ", nullptr},
        {"2+", nullptr},
        {"ciao", nullptr},
        {"(2)^3", nullptr},
        // Faults in words, never a crash and never "inf".
        {"1/0", "1/0: non si può dividere per zero 🙃"},
        {"calcola 5 % 0", "5 % 0: non si può dividere per zero 🙃"},
        {"10^400", "10^400: il risultato è troppo grande da scrivere 🤯"},
        {"quanto fa 9999999999^9999999999", "9999999999^9999999999: il risultato è troppo grande da scrivere 🤯"},
    };
    for (const auto& c : cases) {
        const auto got = mathOf(QString::fromUtf8(c.message));
        if (c.reply) EXPECT_EQ(got, QString::fromUtf8(c.reply)) << c.message;
        else EXPECT_FALSE(got) << c.message << " → " << got.value_or("").toStdString();
    }
}

TEST(MathQuery, DeepNestingGetsAReplyNotACrash) {
    // A pasted wall of parentheses or signs, far deeper than any stack would take one frame a level.
    const QString tooDeep = QStringLiteral("troppe parentesi una dentro l'altra: questo calcolo non riesco a farlo 😵");
    const int n = 30000;
    EXPECT_EQ(mathOf(QString(n, u'(') + "1+2" + QString(n, u')')), tooDeep);
    EXPECT_EQ(mathOf("quanto fa " + QString(n, u'-') + "1+1"), tooDeep);
    EXPECT_EQ(mathOf("calcola " + QString(n, u'(') + "1+2"), tooDeep);
    // Ordinary nesting still adds up.
    EXPECT_EQ(mathOf(QString(100, u'(') + "1+2" + QString(100, u')')),
              QString(100, u'(') + "1+2" + QString(100, u')') + " = 3");
    EXPECT_EQ(MathEvaluator::evaluateDetailed(QString(n, u'(') + "1+1").kind, MathEvaluator::Outcome::Kind::tooDeep);
}

TEST(PasswordGenerator, LengthAlphabetAndSymbols) {
    const QString plain = PasswordGenerator::generate(200, false);
    EXPECT_EQ(plain.size(), 128);
    for (const QChar c : plain) EXPECT_TRUE(c.isLetterOrNumber()) << QString(c).toStdString();
    for (const QChar c : QStringLiteral("IOlo01")) EXPECT_FALSE(plain.contains(c));
    EXPECT_EQ(PasswordGenerator::generate(1, true).size(), 4);
    EXPECT_NE(PasswordGenerator::generate(32, true), PasswordGenerator::generate(32, true));
}

TEST(QuickNote, ParsesOnlyOneLineNotesThatOpenTheMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"nota: comprare il latte", "comprare il latte"},
        {"Nota - chiamare il dentista", "chiamare il dentista"},
        {"scrivi una nota comprare il pane", "comprare il pane"},
        {"scrivi nota: comprare il pane", "comprare il pane"},
        {"appunto: ok\n", "ok"},
        {"appunto comprare il pane", nullptr},
        {"nota:   ", nullptr},
        {"ho preso una nota", nullptr},
        {"nota: prima riga\nseconda riga", nullptr},
    };
    for (const auto& [message, note] : cases) {
        const auto got = World::parseQuickNote(QString::fromUtf8(message));
        if (note) EXPECT_EQ(got, QString::fromUtf8(note)) << message;
        else EXPECT_FALSE(got) << message;
    }
}

TEST(QuickNote, AppendsUnderOneHeadingAndReportsAFailedWrite) {
    WorldHarness h;
    World& w = h.world();
    const QString ok = "annotato 📝 (in ~/Documents/Tarbik/note-rapide.md)";
    EXPECT_EQ(w.saveQuickNote("comprare il latte"), ok);
    EXPECT_EQ(w.saveQuickNote("chiamare Anna"), ok);
    QFile f(World::quickNotesPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    const QString stamp = h.clock.wallNow().toLocalTime().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(text, "# Note rapide\n\n- **" + stamp + "** — comprare il latte\n- **" + stamp + "** — chiamare Anna\n");

    // A file that cannot be written is reported, and left as it was.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner));
    if (!QFile(World::quickNotesPath()).open(QIODevice::Append)) {  // root may write anyway
        EXPECT_TRUE(w.saveQuickNote("perso").startsWith("non sono riuscito a salvare la nota"));
    }
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

TEST(CityTime, TableAndQueries) {
    EXPECT_EQ(CityTimezones::table().size(), 276);
    EXPECT_EQ(CityTimezones::lookup("  Roma ")->id(), QByteArray("Europe/Rome"));
    EXPECT_FALSE(CityTimezones::lookup("Atlantide"));
    EXPECT_EQ(CityTimezones::lookupAnywhere("reykjavik")->id(), QByteArray("Atlantic/Reykjavik"));

    const QDateTime now(QDate(2025, 3, 7), QTime(12, 5), Qt::UTC);
    const std::pair<const char*, const char*> cases[] = {
        {"che ore sono a tokyo?", "a Tokyo sono le 21:05"},
        {"che ore a new york", "a New york sono le 07:05"},
        {"che ora è a città del capo", "a Città del capo sono le 14:05"},
        {"che ore fanno a l'aia", "a L'aia sono le 13:05"},
        {"ora a roma", "a Roma sono le 13:05"},
        {"che ore sono a new york adesso", nullptr},
        {"che ore sono a springfield", nullptr},
        {"che ore sono", nullptr},
    };
    for (const auto& [message, reply] : cases) {
        const auto got = World::tryCityTimeQueryAt(QString::fromUtf8(message), now);
        if (reply) EXPECT_EQ(got, QString::fromUtf8(reply)) << message;
        else EXPECT_FALSE(got) << message;
    }
}
