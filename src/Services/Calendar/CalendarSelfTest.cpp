#include "Services/Calendar/CalendarSelfTest.h"

#include <cstdio>

#include "Services/Calendar/CalendarService.h"

namespace {

int calendarSelfTestFailures = 0;

void check(const QString& label, bool verdict) {
    std::printf("%s%s\n", verdict ? "  OK   " : "  FAIL ", label.toUtf8().constData());
    if (!verdict) ++calendarSelfTestFailures;
}

QDateTime fixtureAt(const QDateTime& today, int days, int seconds) {
    return CalendarService::addDays(today, days).addSecs(seconds);
}

}  // namespace

namespace CalendarSelfTest {

int run() {
    calendarSelfTestFailures = 0;
    std::printf("--- Agenda nel prompt (14 giorni) self-test ---\n");
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    if (!now.isValid()) {
        std::printf("calendar self-test: 1 FAIL\n");
        return 1;
    }
    const QDateTime today = CalendarService::startOfDay(now);

    const QString empty = CalendarService::agendaBlock({}, now, 14, 12);
    check(QStringLiteral("vuoto: dichiara l'accesso"), empty.startsWith(QStringLiteral("Ho pieno accesso al calendario")));
    check(QStringLiteral("vuoto: oggi niente + nessun evento nei 14 giorni"),
          empty.contains(QStringLiteral("Oggi (venerdì 9/10): niente in agenda.")) &&
              empty.contains(QStringLiteral("Nessun evento nei prossimi 14 giorni.")));
    check(QStringLiteral("vuoto: riga di protocollo con la data limite (giovedì 22/10)"),
          empty.contains(QStringLiteral("Vedi l'agenda SOLO fino a giovedì 22/10")));

    const QString thursday = CalendarService::agendaBlock(
        {{fixtureAt(today, 6, 36000), QStringLiteral("🗓️ 10:30 — dentista")}}, now, 14, 12);
    check(QStringLiteral("giovedì prossimo (15/10) compare col suo giorno"),
          thursday.contains(QStringLiteral("giovedì 15/10:\n- 🗓️ 10:30 — dentista")));
    check(QStringLiteral("oggi senza eventi resta scritto"),
          thursday.contains(QStringLiteral("Oggi (venerdì 9/10): niente in agenda.")));
    check(QStringLiteral("domani senza eventi NON compare"), !thursday.contains(QStringLiteral("Domani")));
    check(QStringLiteral("niente «nessun evento nei 14 giorni» se ce n'è uno"),
          !thursday.contains(QStringLiteral("Nessun evento nei prossimi")));

    const QString twoDays = CalendarService::agendaBlock(
        {{fixtureAt(today, 1, 32400), QStringLiteral("🗓️ 09:00 — riunione")},
         {fixtureAt(today, 0, 54000), QStringLiteral("🗓️ 15:00 — palestra")}},
        now, 14, 12);
    const auto todayAt = twoDays.indexOf(QStringLiteral("Oggi (venerdì 9/10):\n- 🗓️ 15:00 — palestra"));
    const auto tomorrowAt = twoDays.indexOf(QStringLiteral("Domani (sabato 10/10):\n- 🗓️ 09:00 — riunione"));
    check(QStringLiteral("oggi e domani etichettati e in ordine"), todayAt >= 0 && tomorrowAt >= 0 && todayAt < tomorrowAt);

    std::vector<AgendaPair> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.push_back({fixtureAt(today, i % 13, (8 + i % 5) * 3600), QStringLiteral("🗓️ ev") + QString::number(i)});
    const QString capped = CalendarService::agendaBlock(fifteen, now, 14, 12);
    check(QStringLiteral("tetto a 12 eventi + «e altri 3»"),
          capped.split(QStringLiteral("\n- ")).size() == 13 &&
              capped.contains(QStringLiteral("… e altri 3 eventi entro giovedì 22/10")));

    const QString seven = CalendarService::agendaBlock(
        {{fixtureAt(today, 2, 36000), QStringLiteral("🗓️ 10:00 — x")}}, now, 7, 3);
    check(QStringLiteral("orizzonte parametrico (7 giorni → giovedì 15/10)"),
          seven.contains(QStringLiteral("prossimi 7 giorni")) && seven.contains(QStringLiteral("fino a giovedì 15/10")));

    if (calendarSelfTestFailures == 0) std::printf("calendar self-test: OK\n");
    else std::printf("calendar self-test: %d FAIL\n", calendarSelfTestFailures);
    std::fflush(stdout);
    return calendarSelfTestFailures == 0 ? 0 : 1;
}

}  // namespace CalendarSelfTest
