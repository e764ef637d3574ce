/*
 * Pins, word for word, the Italian text CalendarService builds for events: the countdown to the
 * next one, single lines, summaries, day labels, the agenda block and the warning about files left
 * unread. The functions that depend on the time take it as an argument, so the tests pass a fixed
 * moment and give the same result whatever day they run. Most events come from one helper that
 * varies only start, title and the all-day flag. Expected strings are compared whole or by
 * fragments, so a change of spacing or punctuation in the wording can fail a test.
 */
#include <gtest/gtest.h>

#include "Services/Calendar/CalendarService.h"

namespace {

const QDateTime kNow(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);  // a Friday

// The event lasts one hour, so one that starts a second before kNow is still running then. A
// nullopt title means no title at all, which is not the same case as a blank one.
CalendarEvent at(const QDateTime& start, std::optional<QString> title = QString("dentista"), bool allDay = false) {
    return CalendarEvent{"id", std::move(title), start, start.addSecs(3600), allDay, "casa"};
}

}  // namespace

TEST(CalendarPhrases, FormatNextPicksTheTimingPhrase) {
    // Seconds from kNow, chosen on both sides of each change of wording. Leftover seconds are
    // dropped, not rounded: 3659 is still 1h, 3660 adds the minute. 8100 is 2 × 3600 + 900, hence
    // 2h 15min. From 86400, a full day, the date and hour replace the countdown.
    const std::pair<double, const char*> cases[] = {
        {-1, "in corso"},        {59, "fra meno di un minuto"}, {60, "fra 1 min"},   {720, "fra 12 min"},
        {3599, "fra 59 min"},    {3600, "fra 1h"},              {3659, "fra 1h"},    {3660, "fra 1h 1min"},
        {8100, "fra 2h 15min"},  {86399, "fra 23h 59min"},      {86400, "sabato 10 ottobre alle 11:00"},
    };
    for (const auto& [delta, phrase] : cases) {
        const auto e = at(kNow.addMSecs(qint64(delta * 1000)));
        EXPECT_EQ(CalendarService::formatNext(e, kNow), QString("🗓️ prossimo: \"dentista\" — ") + QString::fromUtf8(phrase))
            << delta;
    }
    EXPECT_EQ(CalendarService::formatNext(at(kNow.addSecs(60), std::nullopt), kNow), "🗓️ prossimo: \"(senza titolo)\" — fra 1 min");
}

TEST(CalendarPhrases, LinesAndSummaries) {
    const QDateTime t(QDate(2026, 10, 9), QTime(15, 0), Qt::LocalTime);
    EXPECT_EQ(CalendarService::formatLine(at(t), false), "🗓️ 15:00 — dentista");
    EXPECT_EQ(CalendarService::formatLine(at(t), true), "🗓️ ven 9 ott · 15:00 — dentista");
    // An all-day event shows no hour even though its start is 15:00, and the blanks around its
    // title are trimmed.
    EXPECT_EQ(CalendarService::formatLine(at(t, QString("  festa \t"), true), false), "🗓️ festa — tutto il giorno");
    EXPECT_EQ(CalendarService::formatLine(at(t, QString("festa"), true), true), "🗓️ ven 9 ott · festa (tutto il giorno)");
    // A blank title is trimmed to nothing and gets no placeholder, unlike a missing one in
    // formatNext.
    EXPECT_EQ(CalendarService::formatLine(at(t, QString("   ")), false), "🗓️ 15:00 — ");

    EXPECT_EQ(CalendarService::summarize({}, "oggi", false), "non ho niente in agenda oggi 😌");
    EXPECT_EQ(CalendarService::summarize({at(t)}, "oggi", false), "oggi hai 1 evento:\n🗓️ 15:00 — dentista");
    std::vector<CalendarEvent> six(6, at(t));
    const QString many = CalendarService::summarize(six, "questa settimana", true);
    EXPECT_TRUE(many.startsWith("questa settimana hai 6 eventi:\n"));
    // Five events are listed and the rest only counted: 6 - 5 leaves 1.
    EXPECT_EQ(many.count("🗓️"), 5);
    EXPECT_TRUE(many.endsWith("\n  …e altri 1"));
}

TEST(CalendarPhrases, DayLabels) {
    EXPECT_EQ(CalendarService::weekdayLabel(kNow.addSecs(3600), kNow), "oggi");
    EXPECT_EQ(CalendarService::weekdayLabel(kNow.addDays(1), kNow), "domani");
    EXPECT_EQ(CalendarService::weekdayLabel(kNow.addDays(2), kNow), "dopodomani");
    // Only today and the two days after it have a word of their own; from the third day on, and
    // for past days, the label is the full date.
    EXPECT_EQ(CalendarService::weekdayLabel(kNow.addDays(3), kNow), "lunedì 12 ottobre");
    EXPECT_EQ(CalendarService::weekdayLabel(kNow.addDays(-1), kNow), "giovedì 8 ottobre");
}

TEST(CalendarPhrases, AgendaBlockEdges) {
    const QDateTime today(kNow.date(), QTime(0, 0), Qt::LocalTime);
    // No room for any event: only today's empty line, then the whole count.
    const QString none = CalendarService::agendaBlock({{today.addDays(3), "🗓️ a"}, {today.addDays(4), "🗓️ b"}}, kNow, 14, 0);
    // The 14 days include today, so the last one is 9 + 13 = 22 October.
    EXPECT_TRUE(none.contains("Oggi (venerdì 9/10): niente in agenda.\n… e altri 2 eventi entro giovedì 22/10."));
    EXPECT_FALSE(none.contains("\n- "));
    // An event still running from yesterday keeps its own day: before today when today has events.
    const QString running =
        CalendarService::agendaBlock({{today.addSecs(-3600), "🗓️ notte"}, {today.addSecs(15 * 3600), "🗓️ oggi"}}, kNow, 14, 12);
    EXPECT_LT(running.indexOf("giovedì 8/10:\n- 🗓️ notte"), running.indexOf("Oggi (venerdì 9/10):\n- 🗓️ oggi"));
    const QString runningOnly = CalendarService::agendaBlock({{today.addSecs(-3600), "🗓️ notte"}}, kNow, 14, 12);
    // With nothing today the order turns round: today's empty line comes first and yesterday's
    // event follows.
    EXPECT_LT(runningOnly.indexOf("Oggi (venerdì 9/10): niente in agenda."), runningOnly.indexOf("giovedì 8/10:"));
    EXPECT_FALSE(runningOnly.endsWith("\n"));
}

TEST(CalendarPhrases, AnswersNameTheFilesLeftUnread) {
    // The first count is of files too large, the second of files that could not be read. Each has
    // its own singular and plural, and when both are present the too-large part comes first.
    const std::pair<CalendarService::Gaps, const char*> phrases[] = {
        {{1, 0}, "un file del calendario è troppo grande per me"},
        {{3, 0}, "3 file del calendario sono troppo grandi per me"},
        {{0, 1}, "un file del calendario non riesco a leggerlo"},
        {{0, 2}, "2 file del calendario non riesco a leggerli"},
        {{1, 2}, "un file del calendario è troppo grande per me e 2 file del calendario non riesco a leggerli"},
    };
    for (const auto& [gaps, phrase] : phrases) EXPECT_EQ(CalendarService::gapsPhrase(gaps), QString::fromUtf8(phrase));

    const CalendarService::Gaps one{1, 0};
    // With a file skipped, an empty list no longer proves an empty agenda, so the answer says
    // nothing is seen, not that nothing is there.
    EXPECT_EQ(CalendarService::summarize({}, "oggi", false, one),
              "non vedo niente in agenda oggi, però un file del calendario è troppo grande per me: potrebbe mancare qualcosa 😕");
    EXPECT_EQ(CalendarService::summarize({at(QDateTime(QDate(2026, 10, 9), QTime(15, 0), Qt::LocalTime))}, "oggi", false, one),
              "oggi hai 1 evento:\n🗓️ 15:00 — dentista\n⚠️ però un file del calendario è troppo grande per me: "
              "potrebbe mancare qualcosa");
    // A file read only up to the cap on its events: the count is a floor, and so is the rest.
    const CalendarService::Gaps cut{1, 0, 1};
    const QDateTime t(QDate(2026, 10, 9), QTime(15, 0), Qt::LocalTime);
    // Seven events less the five listed leave 2, and both numbers take "almeno" because the third
    // count is not zero.
    EXPECT_EQ(CalendarService::summarize(std::vector<CalendarEvent>(7, at(t)), "oggi", false, cut),
              "oggi hai almeno 7 eventi:\n" + QString("🗓️ 15:00 — dentista\n").repeated(5) +
                  "  …e almeno altri 2\n⚠️ però un file del calendario è troppo grande per me: potrebbe mancare qualcosa");
    EXPECT_EQ(CalendarService::summarize({at(t)}, "domani", false, cut),
              "domani hai almeno 1 evento:\n🗓️ 15:00 — dentista\n⚠️ però un file del calendario è troppo grande per me: "
              "potrebbe mancare qualcosa");
    // Nothing skipped: the plain answer, word for word.
    EXPECT_EQ(CalendarService::summarize({}, "oggi", false, {}), "non ho niente in agenda oggi 😌");
}
