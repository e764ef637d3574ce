#include <gtest/gtest.h>

#include "Model/JsonAdapters.h"
#include "Model/EnglishPersonalitySettings.h"
#include "Model/PersonalitySettings.h"

TEST(PersonalitySettings, DefaultsRoundTripAndStrictReading) {
    const PersonalitySettings def;
    EXPECT_EQ(def.name, "Tarbik");
    EXPECT_EQ(def.personality.toUtf8().size(), 274);
    EXPECT_EQ(def.style.toUtf8().size(), 248);
    ASSERT_EQ(def.interests.size(), 5);
    EXPECT_EQ(def.interests[3], "Monitorare lo stato del dispositivo (che giudico deludente)");

    PersonalitySettings p;
    p.name = "Bruno";
    p.interests = {"carote"};
    p.talkativeness = 0.25;
    p.spontaneousEnabled = false;
    nlohmann::json j = p;
    EXPECT_EQ(j.size(), 8u);
    EXPECT_EQ(Json::parse(Json::pretty(j))->get<PersonalitySettings>(), p);

    // One missing key fails the record as a whole, name included.
    j.erase("spontaneousEnabled");
    EXPECT_THROW(j.get<PersonalitySettings>(), nlohmann::json::exception);
    j = p;
    j["talkativeness"] = "molto";
    EXPECT_THROW(j.get<PersonalitySettings>(), nlohmann::json::exception);
}

TEST(PersonalitySettings, SpontaneousWaitRange) {
    struct Case {
        double min, max, lo, hi;
    };
    for (const auto& c : {Case{120, 100, 120, 150}, Case{90, 240, 90, 240}, Case{90, 100, 90, 120}}) {
        PersonalitySettings p;
        p.spontaneousMinIntervalSec = c.min;
        p.spontaneousMaxIntervalSec = c.max;
        EXPECT_EQ(p.spontaneousWaitRange(), std::make_pair(c.lo, c.hi)) << c.min << " " << c.max;
    }
}

TEST(EnglishPersonalitySettings, EveryFieldOptional) {
    const auto onlyStyle = nlohmann::json::parse(R"({"style":"dry","personality":null})").get<EnglishPersonalitySettings>();
    EXPECT_EQ(onlyStyle.style, QString("dry"));
    EXPECT_FALSE(onlyStyle.personality);
    EXPECT_FALSE(onlyStyle.interests);
    EXPECT_EQ(nlohmann::json(onlyStyle), nlohmann::json::parse(R"({"style":"dry"})"));
    EXPECT_THROW(nlohmann::json::parse(R"({"interests":"carrots"})").get<EnglishPersonalitySettings>(),
                 nlohmann::json::exception);
}

TEST(PersonalitySettings, ANameIsOneLineCutTo200) {
    struct Case {
        const char* what;
        QString text, name;
    };
    const QString eleven = QStringList(11, QStringLiteral("riga")).join(QLatin1Char('\n'));
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const std::vector<Case> cases{
        {"plain", "Bruno", "Bruno"},
        {"lines", eleven, QStringList(11, "riga").join(' ')},
        {"a run of breaks and the spaces beside them", "Anna \r\n\n\t Maria", "Anna Maria"},
        {"breaks at the ends", "\n\n  Bruno\r\n", "Bruno"},
        {"other control characters", QString("Bru") + QChar(0x7) + "no" + QChar(0x1b) + "x", "Bru no x"},
        {"unicode separators", QString("Bru") + QChar(0x2028) + "no" + QChar(0x2029) + QChar(0x85) + "x", "Bru no x"},
        {"spaces typed inside stay", "Anna  Maria", "Anna  Maria"},
        {"joined emoji keep their joiners", family + "\n" + family, family + " " + family},
        {"only breaks", "\n\r\n\t", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PersonalitySettings::boundedName(c.text), c.name) << c.what;

    // The cut comes after the collapse: two hundred characters of name, not of line breaks.
    const QString longName = QString(150, 'a') + QString(300, '\n') + QString(150, 'b');
    const QString cut = PersonalitySettings::boundedName(longName);
    EXPECT_EQ(cut.size(), PersonalitySettings::maxNameLength);
    EXPECT_EQ(cut, QString(150, 'a') + ' ' + QString(48, 'b') + QString::fromUtf8("…"));

    PersonalitySettings p;
    p.name = eleven;
    EXPECT_EQ(p.bounded().name, PersonalitySettings::boundedName(eleven));
}
