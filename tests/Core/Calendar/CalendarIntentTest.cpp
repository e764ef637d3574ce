#include <optional>

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include "Core/Calendar/CalendarIntent.h"
#include "Core/World/World.h"

namespace {

using Kind = CalendarIntent::Kind;

QDateTime calendarTestDay(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

}  // namespace

TEST(CalendarIntent, DetectsQuestionsInTheirOrder) {
    const QDateTime now(QDate(2026, 12, 13), QTime(10, 0), Qt::LocalTime);
    const std::pair<const char*, std::optional<CalendarIntent>> cases[] = {
        {"impegni per la prossima settimana?", CalendarIntent::of(Kind::nextWeek)},
        {"che ho la settimana prossima", CalendarIntent::of(Kind::nextWeek)},
        {"cosa c'è la settimana che viene", CalendarIntent::of(Kind::nextWeek)},
        {"cosa ho la prossima settimana", CalendarIntent::of(Kind::nextWeek)},
        {"agenda della settimana", CalendarIntent::of(Kind::week)},
        {"che ho questa settimana", CalendarIntent::of(Kind::week)},
        {"cosa devo fare giovedì prossimo?", CalendarIntent::weekday(5)},
        {"sono libero sabato?", CalendarIntent::weekday(7)},
        {"ho qualcosa domenica?", CalendarIntent::weekday(1)},
        {"cosa ho oggi", CalendarIntent::of(Kind::today)},
        {"eventi di oggi e domani", CalendarIntent::of(Kind::today)},
        {"agenda di domani", CalendarIntent::of(Kind::tomorrow)},
        {"prossimi 10 giorni", CalendarIntent::nextN(10)},
        {"quando è il prossimo evento", CalendarIntent::of(Kind::next)},
        {"prossimi 45 giorni", std::nullopt},
        {"prossimi 0 giorni", std::nullopt},
        {"devo fare la spesa", std::nullopt},
        {"giovedì è il mio giorno preferito", std::nullopt},
        {"cosa devo fare per installare ollama", std::nullopt},
        {"che devo fare lunedi", std::nullopt},  // only the accented weekday counts
        {"agenda", std::nullopt},
        // Numeric dates stay in their year, even when past.
        {"che ho il 25/12", CalendarIntent::dateSpecific(calendarTestDay(2026, 12, 25))},
        {"che ho il 1/3", CalendarIntent::dateSpecific(calendarTestDay(2026, 3, 1))},
        {"che ho il 3/4/27", CalendarIntent::dateSpecific(calendarTestDay(2027, 4, 3))},
        {"che ho il 3/4/1999", CalendarIntent::dateSpecific(calendarTestDay(1999, 4, 3))},
        {"che ho il 40/12", std::nullopt},
        {"che ho il 3/13", std::nullopt},
        // A named month well past moves to next year; one within 30 days does not.
        {"che ho il 3 marzo", CalendarIntent::dateSpecific(calendarTestDay(2027, 3, 3))},
        {"che ho il 20 novembre", CalendarIntent::dateSpecific(calendarTestDay(2026, 11, 20))},
        {"che ho il 24 dicembre", CalendarIntent::dateSpecific(calendarTestDay(2026, 12, 24))},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = World::detectCalendarIntent(QString::fromUtf8(text), now);
        EXPECT_EQ(got, expected) << text << " → " << (got ? got->description().toStdString() : "nil");
    }
}

TEST(CalendarIntent, NextWeekRunsFromMondayToSunday) {
    const struct {
        QDate asked;
        QDate monday;
    } cases[] = {
        {QDate(2026, 10, 9), QDate(2026, 10, 12)},   // a Friday
        {QDate(2026, 10, 11), QDate(2026, 10, 12)},  // a Sunday: the next day
        {QDate(2026, 10, 12), QDate(2026, 10, 19)},  // a Monday: a week on
        {QDate(2026, 12, 30), QDate(2027, 1, 4)},    // across the year
    };
    for (const auto& c : cases) {
        const WeekInterval w = World::nextWeekInterval(QDateTime(c.asked, QTime(15, 0), Qt::LocalTime));
        EXPECT_EQ(w.from, c.monday.startOfDay()) << c.asked.toString().toStdString();
        EXPECT_EQ(w.to, QDateTime(c.monday.addDays(6), QTime(23, 59, 59), Qt::LocalTime));
    }
}
