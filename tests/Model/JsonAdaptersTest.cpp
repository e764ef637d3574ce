#include <gtest/gtest.h>

#include "Model/JsonAdapters.h"

TEST(JsonDate, WritesWholeSecondsUtcWithZ) {
    QDateTime dt(QDate(2024, 5, 1), QTime(11, 30, 0, 750), Qt::OffsetFromUTC, 2 * 3600);
    EXPECT_EQ(JsonDate::format(dt), "2024-05-01T09:30:00Z");
}

TEST(JsonDate, ParsesInternetDateTimesAndRejectsTheRest) {
    struct Case { const char* text; bool ok; const char* utc; };
    const Case cases[] = {
        {"2024-05-01T09:30:00Z", true, "2024-05-01T09:30:00Z"},
        {"2024-05-01T11:30:00+02:00", true, "2024-05-01T09:30:00Z"},
        {"2024-05-01T09:30:00-01:30", true, "2024-05-01T11:00:00Z"},
        {"2024-05-01T09:30:00.123Z", false, ""},
        {"2024-05-01 09:30:00Z", false, ""},
        {"2024-05-01", false, ""},
        {"2024-13-01T09:30:00Z", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const auto d = JsonDate::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        if (d) EXPECT_EQ(JsonDate::format(*d), c.utc) << c.text;
    }
}

// An offset can push a date past the four-digit years; whatever is read must read back.
TEST(JsonDate, OffsetsPastTheYearRangeAreClampedSoTheyRoundTrip) {
    struct Case { const char* text; const char* utc; };
    const Case cases[] = {
        {"9999-12-31T23:59:59-00:01", "9999-12-31T23:59:59Z"},
        {"9999-12-31T23:30:00-01:00", "9999-12-31T23:59:59Z"},
        {"0001-01-01T00:00:00+00:01", "0001-01-01T00:00:00Z"},
        {"0001-01-01T00:30:00+00:30", "0001-01-01T00:00:00Z"},
        {"9999-12-31T22:00:00-01:00", "9999-12-31T23:00:00Z"},
    };
    for (const auto& c : cases) {
        const auto d = JsonDate::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(d) << c.text;
        const QString written = JsonDate::format(*d);
        EXPECT_EQ(written, c.utc) << c.text;
        EXPECT_TRUE(JsonDate::parse(written)) << c.text;
    }
    // A date moved past the range in memory is written within it too.
    const QDateTime late(QDate(9999, 12, 31), QTime(23, 0, 0), Qt::UTC);
    EXPECT_EQ(JsonDate::format(late.addSecs(7200)), "9999-12-31T23:59:59Z");
}

TEST(JsonAdapters, DeepNestingIsRefused) {
    auto nested = [](int depth, const char* open, const char* close) {
        return QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth);
    };
    EXPECT_TRUE(Json::parse(nested(256, "[", "]")));
    EXPECT_FALSE(Json::parse(nested(257, "[", "]")));
    EXPECT_FALSE(Json::parse(nested(200000, "[", "]")));
    EXPECT_FALSE(Json::parse(QByteArray(R"({"a":)").repeated(200000) + "1" + QByteArray("}").repeated(200000)));
    // Brackets inside strings, escaped quotes included, are text.
    const QByteArray text = "[\"" + QByteArray("[{").repeated(1000) + "\\\"]\"]";
    const auto j = Json::parse(text);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)[0].get<std::string>().size(), 2002u);
}

struct Sample {
    QString name;
    QDateTime when;
    std::optional<int> count;
    QStringList tags;
};

TEST(JsonAdapters, RoundTripAndStrictDecoding) {
    nlohmann::json j;
    j["name"] = QStringLiteral("Tàrbik 🐾");
    j["when"] = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 12), Qt::UTC);
    j["tags"] = QStringList{"a", "b"};
    Json::putOptional(j, "count", std::optional<int>());
    EXPECT_FALSE(j.contains("count"));

    Sample s;
    s.count = 3;
    Json::get(j, "name", s.name);
    Json::get(j, "when", s.when);
    Json::get(j, "tags", s.tags);
    Json::get(j, "count", s.count);  // absent: keeps the default
    EXPECT_EQ(s.name, QStringLiteral("Tàrbik 🐾"));
    EXPECT_EQ(s.when, QDateTime(QDate(2024, 5, 1), QTime(9, 30, 12), Qt::UTC));
    EXPECT_EQ(s.tags, (QStringList{"a", "b"}));
    EXPECT_EQ(s.count, 3);

    nlohmann::json bad = {{"when", "2024-05-01T09:30:00.5Z"}, {"name", 4}};
    EXPECT_THROW(Json::get(bad, "when", s.when), nlohmann::json::exception);
    EXPECT_THROW(Json::get(bad, "name", s.name), nlohmann::json::exception);
    Json::getLenient(bad, "name", s.name);
    EXPECT_EQ(s.name, QStringLiteral("Tàrbik 🐾"));
}

TEST(JsonAdapters, EncodingsKeepUnicodeAndParseRejectsGarbage) {
    nlohmann::json j = {{"t", QStringLiteral("perché ☕")}};
    EXPECT_EQ(Json::compact(j), QByteArray("{\"t\":\"perché ☕\"}"));
    EXPECT_TRUE(Json::pretty(j).contains('\n'));
    EXPECT_FALSE(Json::parse("{").has_value());
    EXPECT_TRUE(Json::parse("[]").has_value());
}
