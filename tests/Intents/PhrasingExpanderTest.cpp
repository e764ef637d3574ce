#include <gtest/gtest.h>

#include "Intents/PhrasingExpander.h"

using PhrasingExpander::expand;
using PhrasingExpander::Locale;
using namespace Qt::StringLiterals;

TEST(PhrasingExpander, WorkedExample) {
    const QStringList out = expand({"dimmi che ore sono"}, Locale::it);
    ASSERT_EQ(out.size(), 29);
    EXPECT_EQ(out.first(), "dimmi che ore sono");
    const QStringList synonyms = out.mid(1, 7);
    for (const char* v : {"dimme che ore sono", "raccontami che ore sono", "dammi che ore sono",
                          "dichiarami che ore sono", "dimmi quale ore sono", "dimmi cos'è ore sono",
                          "dimmi cosa ore sono"})
        EXPECT_TRUE(synonyms.contains(v)) << v;
    EXPECT_EQ(out[8], "dai dimmi che ore sono");
    EXPECT_EQ(out[19], "ascolta dimmi che ore sono");
    EXPECT_EQ(out[20], "per favore dimmi che ore sono");
    EXPECT_EQ(out[25], "sai dirmi dimmi che ore sono");
    EXPECT_EQ(out.mid(26), QStringList({"dimmi che ore sono?", "dimmi che ore sono.", "dimmi che ore sono!"}));
}

TEST(PhrasingExpander, FilterLengthAndCase) {
    EXPECT_TRUE(expand({}, Locale::it).isEmpty());
    // Seeds equal apart from case and spaces give one entry, spelled as the first.
    const QStringList dup = expand({"  Ciao Mondo ", "ciao mondo"}, Locale::en);
    EXPECT_EQ(dup.first(), "Ciao Mondo");
    EXPECT_EQ(dup.filter(QRegularExpression("^ciao mondo$", QRegularExpression::CaseInsensitiveOption)).size(), 1);

    const QString s120(120, u'x');
    const QStringList longOne = expand({s120}, Locale::it);
    EXPECT_EQ(longOne, QStringList{s120});  // every variant is over 120 characters
    EXPECT_TRUE(expand({QString(121, u'x')}, Locale::it).isEmpty());
}

TEST(PhrasingExpander, SynonymsAndTypos) {
    const QStringList it = expand({"Dimmi l'ora"}, Locale::it);
    EXPECT_TRUE(it.contains("dimme l'ora"));       // synonyms ignore case
    EXPECT_TRUE(it.contains("Dimmi l'adesso"));    // "ora" after an apostrophe is a word
    EXPECT_FALSE(expand({"allora"}, Locale::it).contains("alladesso"));

    EXPECT_TRUE(expand({"ho fame"}, Locale::it).contains("o fame"));
    EXPECT_FALSE(expand({"Ho fame"}, Locale::it).contains("o fame"));
    EXPECT_TRUE(expand({"fammi vedere"}, Locale::it).contains("famme vedere"));
    EXPECT_TRUE(expand({"dimmi la commissione"}, Locale::it).contains("dimme la commessione"));
    EXPECT_EQ(expand({"commissione"}, Locale::it).filter("commessione").size(), 0);

    // A key is found whatever its case, also through letters that fold onto its own (ſ is s).
    EXPECT_TRUE(expand({"SHOW me the weather"}, Locale::en).contains("tell me the weather"));
    EXPECT_TRUE(expand({u"ſhow me the weather"_s}, Locale::en).contains("tell me the weather"));

    const QStringList en = expand({"what time is it"}, Locale::en);
    EXPECT_TRUE(en.contains("which time is it"));
    EXPECT_TRUE(en.contains("what kind of time is it"));
    EXPECT_TRUE(en.contains("hey what time is it"));
    EXPECT_TRUE(en.contains("can you tell me what time is it"));

    // One swap per variant, never two.
    const QStringList two = expand({"quanto costa oggi"}, Locale::it);
    for (const char* v : {"quant'è costa oggi", "quanti costa oggi", "che tanto costa oggi", "quanto costa adesso",
                          "quanto costa in giornata"})
        EXPECT_TRUE(two.contains(v)) << v;
    EXPECT_FALSE(two.contains("quanti costa adesso"));
}
