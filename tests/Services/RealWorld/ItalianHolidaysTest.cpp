#include <gtest/gtest.h>

#include "Services/RealWorld/ItalianHolidays.h"

TEST(ItalianHolidays, EasterSundayOverTheYears) {
    const std::pair<int, QDate> pinned[] = {
        {1700, QDate(1700, 4, 11)}, {2000, QDate(2000, 4, 23)}, {2008, QDate(2008, 3, 23)}, {2011, QDate(2011, 4, 24)},
        {2019, QDate(2019, 4, 21)}, {2024, QDate(2024, 3, 31)}, {2025, QDate(2025, 4, 20)}, {2026, QDate(2026, 4, 5)},
        {2027, QDate(2027, 3, 28)}, {2028, QDate(2028, 4, 16)}, {2029, QDate(2029, 4, 1)},  {2030, QDate(2030, 4, 21)},
        {2038, QDate(2038, 4, 25)}, {2285, QDate(2285, 3, 22)},
    };
    for (const auto& [year, easter] : pinned) EXPECT_EQ(ItalianHolidays::easterSunday(year), easter) << year;
    EXPECT_FALSE(ItalianHolidays::easterSunday(1500).isValid());
    EXPECT_TRUE(ItalianHolidays::forYear(1500).empty());
}

TEST(ItalianHolidays, TheYearsDaysInOrder) {
    const auto days = ItalianHolidays::forYear(2026);
    QStringList got;
    for (const auto& h : days) got << h.date.toString(Qt::ISODate) + QLatin1Char(' ') + h.title;
    EXPECT_EQ(got, (QStringList{"2026-01-01 Capodanno", "2026-01-06 Epifania", "2026-02-14 San Valentino", "2026-04-05 Pasqua",
                                "2026-04-06 Lunedì dell'Angelo", "2026-04-25 Festa della Liberazione",
                                "2026-05-01 Festa dei Lavoratori", "2026-06-02 Festa della Repubblica", "2026-08-15 Ferragosto",
                                "2026-10-04 San Francesco d'Assisi", "2026-10-31 Halloween", "2026-11-01 Ognissanti",
                                "2026-12-08 Immacolata Concezione", "2026-12-25 Natale", "2026-12-26 Santo Stefano",
                                "2026-12-31 San Silvestro"}));
}

TEST(ItalianHolidays, TitleOfADay) {
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2025, 4, 21), "Lunedì dell'Angelo"}, {QDate(2027, 3, 29), "Lunedì dell'Angelo"},
        {QDate(2029, 4, 1), "Pasqua"},              {QDate(2031, 6, 2), "Festa della Repubblica"},
        {QDate(2028, 8, 15), "Ferragosto"},         {QDate(2038, 4, 25), "Pasqua"},  // Easter on Liberation Day
        {QDate(2011, 4, 25), "Lunedì dell'Angelo"},
    };
    for (const auto& [date, title] : cases) EXPECT_EQ(ItalianHolidays::titleOn(date), QString::fromUtf8(title)) << date.toString().toStdString();
    EXPECT_EQ(ItalianHolidays::titleOn(QDate(2025, 10, 4)), std::nullopt);  // not yet a holiday then
    EXPECT_EQ(ItalianHolidays::titleOn(QDate(2026, 11, 10)), std::nullopt);
    EXPECT_EQ(ItalianHolidays::titleOn(QDate()), std::nullopt);
}
