// The battery's check of the intent recogniser and of the chat router's dice and calendar parsers:
// small talk must not be taken for a command, known commands must keep being recognised. One line
// per case, "OK " or "!! " in front, for a person to read; it never fails the run.

#include <cstdio>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "Core/QuickActions/IntentMisfireCheck.h"
#include "Core/Calendar/CalendarIntent.h"
#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/World.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"

namespace IntentMisfireCheck {
namespace {

// Runs a fixed table of Italian and English phrases through the recogniser and the two World
// parsers and prints each result beside a pass mark. run() fills the shared registry, then hands
// each case to one of four helpers: misfireLine for the plain match, misfireLlm for the match
// under the threshold used with a language model behind it, misfireDice and misfireCalendar for
// the parsers. The helpers compare, format and print but return nothing, so a failed case shows
// only as a "!! " line. Output is flushed line by line, so what was printed survives a later
// crash.
void misfirePrintln(const QString& text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Both marks are three characters wide, so the phrases stay aligned in the output.
QString mark(bool ok) { return ok ? QStringLiteral("OK ") : QStringLiteral("!! "); }

// Expectation of a recogniser case: no match, any match, or this intent.
struct Expect {
    bool match = false;
    // Empty accepts whichever intent matched; it counts only when match is true.
    QString wanted;
};
const Expect none{false, {}};
const Expect anyIntent{true, {}};
Expect intent(const char* id) { return {true, QString::fromUtf8(id)}; }

// A recognition passes when one was expected and its id is the wanted one, or no id was named. No
// recognition passes only when none was expected. With mac.volume-up wanted, a match on
// mac.volume-down fails just as no match does.
bool recognitionAsExpected(const std::optional<IntentRegistry::Recognition>& r, const Expect& e) {
    if (r) return e.match && (e.wanted.isEmpty() || r->intent.id == e.wanted);
    return !e.match;
}

void misfireLine(IntentRegistry& registry, const QString& message, const Expect& e) {
    const auto r = registry.match(message);
    QString tail;
    if (r) {
        tail = QStringLiteral("” → ") + r->intent.id + QStringLiteral("  (score ") + QString::number(r->match.score, 'f', 2) +
               u')';
        // The wanted id is printed even when it is the one that matched, so "[voluto: …]" alone is
        // no sign of failure; the mark in front decides.
        if (!e.match)
            tail += QStringLiteral("  [ATTESO: nessun match]");
        else if (!e.wanted.isEmpty())
            tail += QStringLiteral("  [voluto: ") + e.wanted + u']';
    } else {
        tail = QStringLiteral("” → (nessun intent → cloud/chat)");
        if (e.match) tail += QStringLiteral("  [ATTESO: ") + e.wanted + u']';
    }
    misfirePrintln(mark(recognitionAsExpected(r, e)) + u'“' + message + tail);
}

// Same comparison as misfireLine, but the phrase is matched under the threshold llmThreshold gives
// for it. The compound flag is stated by each case, not worked out from the phrase.
void misfireLlm(IntentRegistry& registry, const QString& message, bool compound, const Expect& e) {
    const auto threshold = IntentRegistry::llmThreshold(message, compound);
    const auto r = registry.match(message, threshold);
    QString tail;
    if (r) {
        // An absent threshold goes to match() as it is and is shown as "base". A present one is
        // printed with the shortest digits that read back to the same value, while the score is
        // rounded to two decimals, so the two can look equal when they are not.
        const QString soglia =
            threshold ? QString::number(*threshold, 'g', QLocale::FloatingPointShortest) : QStringLiteral("base");
        tail = QStringLiteral("” → ") + r->intent.id + QStringLiteral("  (score ") + QString::number(r->match.score, 'f', 2) +
               QStringLiteral(", soglia ") + soglia + u')';
        if (!e.match) tail += QStringLiteral("  [ATTESO: nessun match → LLM]");
    } else {
        tail = QStringLiteral("” → (nessun intent → LLM)");
        if (e.match) tail += QStringLiteral("  [ATTESO: ") + e.wanted + u']';
    }
    misfirePrintln(mark(recognitionAsExpected(r, e)) + u'“' + message + tail);
}

QString diceText(const std::optional<DiceRequest>& d) {
    return d ? QString::number(d->count) + u'd' + QString::number(d->sides) : QStringLiteral("nil");
}

// Two empty optionals compare equal, so a phrase that must not roll passes when the parser returns
// nothing. Otherwise count and sides must both agree: 1d6 fails against 2d6.
void misfireDice(const QString& message, std::optional<DiceRequest> expected) {
    const auto got = World::parseDiceRequest(message);
    misfirePrintln(mark(got == expected) + u'“' + message + QStringLiteral("” → ") + diceText(got) +
                   QStringLiteral("  [voluto: ") + diceText(expected) + u']');
}

QString calendarText(const std::optional<CalendarIntent>& c) { return c ? c->description() : QStringLiteral("nil"); }

// The parser is given the lower-cased phrase, while the printed line keeps the phrase as the case
// spells it.
void misfireCalendar(const QString& message, std::optional<CalendarIntent> expected) {
    const auto got = World::detectCalendarIntent(message.toLower());
    misfirePrintln(mark(got == expected) + u'“' + message + QStringLiteral("” → ") + calendarText(got) +
                   QStringLiteral("  [voluto: ") + calendarText(expected) + u']');
}

}  // namespace

// Loading and registering come before the first case because the recogniser cases all query this
// one registry. It is the shared instance, and nothing here takes the seeds out again afterwards.
void run() {
    GeneratedPhrasingsStore::shared().load();
    IntentRegistry& registry = IntentRegistry::shared();
    registry.registerIntents(IntentSeeds::allIntents());
    misfirePrintln(QStringLiteral("\n================ INTENT mis-fire check ================"));

    const auto line = [&](const char* message, const Expect& e) { misfireLine(registry, QString::fromUtf8(message), e); };
    const auto llm = [&](const char* message, bool compound, const Expect& e) {
        misfireLlm(registry, QString::fromUtf8(message), compound, e);
    };
    const auto dice = [](const char* message, std::optional<DiceRequest> expected) {
        misfireDice(QString::fromUtf8(message), expected);
    };
    const auto cal = [](const char* message, std::optional<CalendarIntent> expected) {
        misfireCalendar(QString::fromUtf8(message), std::move(expected));
    };

    // These borrow words from real commands: "quanto sei alto?" sits close to "quanto è alto il
    // volume", and "oggi" also appears in the download and date questions below.
    misfirePrintln(QStringLiteral("--- NON devono matchare alcun intent-comando ---"));
    for (const char* m : {"come ti senti oggi?", "come stai oggi?", "che fai oggi?", "quanto sei alto?",
                          "ti senti bene oggi?", "sei felice oggi?"})
        line(m, none);

    misfirePrintln(QStringLiteral("--- DEVONO continuare a matchare (no regressioni) ---"));
    line("quanti download oggi", intent("quick.downloads-today"));
    line("che ho scaricato oggi", intent("quick.downloads-today"));
    line("quante carote hai", anyIntent);
    line("quanti log hai", anyIntent);
    line("che giorno è oggi", intent("system.date"));
    line("che ora è", anyIntent);
    line("alza il volume", intent("mac.volume-up"));
    line("abbassa il volume", intent("mac.volume-down"));
    line("quanto è alto il volume", intent("mac.volume-read"));
    line("senti dimmi che ore sono", anyIntent);

    // "ora" means both "now" and "hour", so the group checks both directions: "ora che fai?" must
    // give pet.what-doing, "che ora è adesso" must still give system.time.
    misfirePrintln(QStringLiteral("--- «ora che fai?» = cosa sta facendo, NON l'orario ---"));
    for (const char* m : {"ora che fai?", "adesso cosa stai facendo?", "che stai facendo", "cosa fai adesso?",
                          "e ora che combini?", "what are you doing?"})
        line(m, intent("pet.what-doing"));
    line("che ore sono?", intent("system.time"));
    line("che ora è adesso", intent("system.time"));
    line("che fai di bello?", none);

    // Near twins mark out the border: "quanta ram ha il mio mac?" must match and "quanta batteria
    // ha ancora il mio mac?" must not; "che giorno è oggi" must match, but not once "secondo te?"
    // is added.
    misfirePrintln(QStringLiteral("--- 🍎 soglia con un LLM dietro (log dell'amico 10/10: quattro frasi rubate a 0,57) ---"));
    llm("raccontami una brevissima storia", true, none);
    llm("how do I make text bigger on Mac?", false, none);
    llm("puoi scrivere sul tuo diario?", false, none);
    llm("cosa fai tutto il giorno?", false, none);
    llm("quanti download oggi", false, intent("quick.downloads-today"));
    llm("che giorno è oggi", false, intent("system.date"));
    llm("alza il volume", false, intent("mac.volume-up"));
    llm("che mac sei", false, intent("mac.model"));
    llm("lancia un d20", false, anyIntent);
    llm("racconta la tua storia", true, intent("system.show-story"));
    llm("leggimi il diario", false, intent("pet.diary-tell"));
    llm("senti dimmi che ore sono", false, intent("system.time"));
    llm("alza il volume per favore?", false, intent("mac.volume-up"));
    llm("quanta ram ho?", false, anyIntent);
    llm("quanta ram ha il mio mac?", false, intent("mac.ram"));
    llm("quanta batteria ha ancora il mio mac?", false, none);
    llm("che giorno è oggi secondo te?", false, none);

    misfirePrintln(QStringLiteral("--- 🌅 alba e tramonto ---"));
    for (const char* m : {"a che ora tramonta il sole?", "quando sorge il sole", "a che ora è l'alba?",
                          "orario del tramonto", "what time is sunset?", "a che ora il sole tramonta?"})
        line(m, intent("world.sun-times"));
    // Same verbs or the same noun without the question about the sun: none of these may give the
    // sun times.
    for (const char* m : {"che bel sole oggi", "quando sorge un problema", "a che ora tramonta la riunione"}) line(m, none);

    misfirePrintln(QStringLiteral("--- 🎲 dadi: notazione d20 e facce ---"));
    // With no number before the "d", the count falls back to 1, so "d20" reads as 1d20.
    dice("lancia un d20", DiceRequest{1, 20});
    dice("tira 2d6", DiceRequest{2, 6});
    dice("d12", DiceRequest{1, 12});
    dice("lancia un dado a 20 facce", DiceRequest{1, 20});
    dice("tira un dado da 20", DiceRequest{1, 20});
    dice("dado a 20 facce", DiceRequest{1, 20});
    // The count comes from the word "tre", and the sides stay at six because no number of faces
    // follows.
    dice("lancia tre dadi", DiceRequest{3, 6});
    dice("lancia un dado", DiceRequest{1, 6});
    // "lancia" also opens an application, so the verb alone must not roll dice.
    dice("lancia spotify", std::nullopt);
    dice("dammi un consiglio", std::nullopt);

    using Kind = CalendarIntent::Kind;
    misfirePrintln(QStringLiteral("--- 📆 intent calendario: prossima settimana e giorni ---"));
    for (const char* m : {"impegni per la prossima settimana?", "la mia agenda per la prossima settimana?",
                          "che ho la settimana prossima", "cosa c'è la settimana che viene"})
        cal(m, CalendarIntent::of(Kind::nextWeek));
    for (const char* m : {"agenda di questa settimana", "che ho questa settimana", "agenda della settimana"})
        cal(m, CalendarIntent::of(Kind::week));
    // Weekdays are numbered from Sunday as 1 to Saturday as 7, so Thursday is 5.
    // QDate::dayOfWeek() counts from Monday as 1 and cannot be compared with these directly.
    cal("cosa devo fare giovedì prossimo?", CalendarIntent::weekday(5));
    cal("che devo fare lunedì", CalendarIntent::weekday(2));
    cal("sono libero sabato?", CalendarIntent::weekday(7));
    cal("ho qualcosa domenica?", CalendarIntent::weekday(1));
    cal("che cosa ho martedì", CalendarIntent::weekday(3));
    cal("cosa ho oggi", CalendarIntent::of(Kind::today));
    cal("agenda di domani", CalendarIntent::of(Kind::tomorrow));
    // "prossimo" leads to three different kinds: the coming week above, a span of N days here, and
    // the single next event below.
    cal("prossimi 10 giorni", CalendarIntent::nextN(10));
    cal("quando è il prossimo evento", CalendarIntent::of(Kind::next));
    // "devo fare" and "giovedì" also occur in the accepted cases, so neither may be enough by
    // itself to open the calendar.
    for (const char* m : {"devo fare la spesa", "giovedì è il mio giorno preferito", "cosa devo fare per installare ollama"})
        cal(m, std::nullopt);

    // A fixed Friday afternoon keeps the outcome independent of the day the check is run.
    const QDateTime friday(QDate(2026, 10, 9), QTime(15, 0), Qt::LocalTime);
    const WeekInterval week = World::nextWeekInterval(friday);
    // From Friday 9 October the next week runs from Monday 12, in the hour of midnight, to Sunday
    // 18, in the 23 hour. Only day and hour are compared; minutes and seconds are left to the
    // printed line.
    const bool weekOk = week.from.date().day() == 12 && week.from.time().hour() == 0 && week.to.date().day() == 18 &&
                        week.to.time().hour() == 23;
    // A fixed locale prints Italian day names whatever the system language is.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QString pattern = QStringLiteral("dddd d/MM HH:mm:ss");
    misfirePrintln(mark(weekOk) + QStringLiteral("prossima settimana da venerdì 9/10 → ") +
                   italian.toString(week.from, pattern) + QStringLiteral(" … ") + italian.toString(week.to, pattern));
    misfirePrintln(QStringLiteral("================ fine intent check ================\n"));
}

}  // namespace IntentMisfireCheck
