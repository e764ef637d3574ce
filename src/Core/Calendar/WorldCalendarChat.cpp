/*
 * Answers agenda questions and creates events from chat sentences, without a model. Both handlers
 * first record the user's line under a tag, then start a coroutine that checks access on the main
 * thread, sends the folder work to the calendar's single thread and resumes to deliver the reply
 * under that tag. The worker jobs get copies of the root, the moment and the request, and never
 * touch World. The coroutines hold World through a QPointer and test it again after a suspension,
 * since the world may be gone by then. Event sentences are parsed separately, by cutting the
 * recognised words away until the title is left.
 */
#include "Core/Calendar/WorldCalendar.h"

#include <algorithm>

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/Calendar/ICalendarFiles.h"
#include "Storage/ChatUpdates.h"
#include "Storage/MemoryStore.h"

namespace {

using Authorization = CalendarService::Authorization;

// Shorter than the 4.0 given to the "un attimo…" bubble, so that bubble is normally still up when
// the timer looks for it.
constexpr int kCalendarStillReadingMs = 2500;

// Cuts only spaces and tabs, so line breaks stay, unlike with QString::trimmed(). A string of
// blanks alone gives an empty one, because both indexes meet.
QString calendarChatTrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t'))) ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t'))) --e;
    return s.mid(b, e - b);
}

// Same walk from both ends, with the caller's test. When every character passes the test the
// result is empty, so callers must be ready for that.
QString calendarChatTrimWhere(const QString& s, bool (*strip)(QChar)) {
    qsizetype b = 0, e = s.size();
    while (b < e && strip(s[b])) ++b;
    while (e > b && strip(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Cleans a name found after words such as "si chiama". isPunct() follows Unicode, so it also
// covers marks outside ASCII.
bool calendarChatPunctOrBlank(QChar c) { return c.isPunct() || c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Last cleaning of a title, however it was found. "!" and "?" are not in the set, so "festa!"
// keeps its mark.
bool calendarChatTitleTrim(QChar c) {
    static const QString chars = QStringLiteral("\"'«»“”‘’,.;:-—–· \t");
    return chars.contains(c);
}

// The local reply delivery for an answer whose question was recorded when it was asked, under the
// tag that line was kept with: the answer stands under it though other lines came in between.
void deliverCalendarReply(World& world, const QString& reply, const QString& category, const QString& userMessage,
                          bool speak, const QString& tag) {
    // Held in an optional so that the scope, when there is a deferred line to answer, lasts to the
    // end of the function and covers addChat below. With no id the reply is stored outside any
    // such scope.
    std::optional<PetMemory::TurnScope> answering;
    if (const auto id = world.takeDeferredAnswer(tag)) answering.emplace(world.memory, *id);
    world.services().eventLog->event(category, QStringLiteral("q: \"") + userMessage + QStringLiteral("\" → ") + reply);
    OwedAnswers::showNow(world.pet, reply, 6.0);
    // Access refusals pass speak as false and are only shown; answers and the outcome of a save
    // are also spoken when the voice is on.
    if (speak && world.services().voice->enabled()) world.services().voice->speakInternal(reply);
    // One timestamp serves the stored reply and both index entries. The question is indexed here
    // rather than when asked, so it enters the index together with its answer.
    const QDateTime at = world.clock().wallNow();
    world.memory.addChat(ChatMessage{at, false, reply, QStringLiteral("zero")}, PetMemory::chatLimit);
    MemoryStore::save(world.memory);
    world.indexMemoryEntry(userMessage, QStringLiteral("user_chat"), at, QStringLiteral("user"));
    world.indexMemoryEntry(reply, QStringLiteral("pet_chat"), at, QStringLiteral("zero"));
    // Posted after the reply has been added and saved, so whoever reacts to the update finds it
    // already in memory.
    ChatUpdates::shared().post();
    world.services().chat->traceFinish(reply, category);
}

// Runs on the calendar's thread, inside the job made by calendarChatReadLater, so it must work
// only on what it is given and leave the pet and the world alone.
QString calendarAnswer(CalendarService& cal, const CalendarIntent& intent, const QString& userMessage,
                       const QDateTime& now) {
    // Without the library no file can be read: an empty answer would claim a free day.
    if (!ICalendarFiles::available())
        return QStringLiteral("non riesco a leggere il calendario: su questo computer manca la libreria libical 😕");
    // The service outlives a single question. Gaps left by an earlier job are thrown away here, or
    // this answer would warn about files that another query skipped.
    cal.takeGaps();
    // The files a query had to skip are named in the answer: they may hold what was asked.
    const auto summary = [&cal](const std::vector<CalendarEvent>& events, const QString& label, bool multiDay) {
        // The query is an argument of this lambda, so it has finished before the body runs: the
        // gaps taken here are those of that query.
        return CalendarService::summarize(events, label, multiDay, cal.takeGaps());
    };
    switch (intent.kind) {
    case CalendarIntent::Kind::nextN:
        return summary(cal.eventsNextDays(intent.number),
                       QStringLiteral("nei prossimi ") + QString::number(intent.number) + QStringLiteral(" giorni"), true);
    case CalendarIntent::Kind::weekday: {
        auto found = cal.eventsForNextWeekday(intent.number);
        // On a Friday, "venerdì prossimo" means the Friday after: when the day found is today and
        // the message has the stem "prossim", the date moves by 7 days. If the day found is
        // already a later one, "prossimo" changes nothing.
        if (userMessage.toLower().contains(QStringLiteral("prossim")) &&
            found.date.date() == CalendarService::startOfDay(now).date()) {
            found.date = CalendarService::addDays(found.date, 7);
            // Drops the gaps of the search just replaced, so the warning concerns only the new
            // day's query.
            cal.takeGaps();
            found.events = cal.eventsOn(found.date);
        }
        // The label is built from the date after any shift, so it names the day whose events are
        // listed.
        return summary(found.events, CalendarService::weekdayLabel(found.date, now), false);
    }
    case CalendarIntent::Kind::dateSpecific:
        return summary(cal.eventsOn(intent.date), CalendarService::weekdayLabel(intent.date, now), false);
    case CalendarIntent::Kind::today:
        return summary(cal.eventsToday(), QStringLiteral("oggi"), false);
    case CalendarIntent::Kind::tomorrow:
        return summary(cal.eventsTomorrow(), QStringLiteral("domani"), false);
    case CalendarIntent::Kind::week:
        return summary(cal.eventsForCurrentWeek().events, QStringLiteral("questa settimana"), true);
    case CalendarIntent::Kind::nextWeek: {
        const WeekInterval week = World::nextWeekInterval(now);
        return summary(cal.events(week.from, week.to), QStringLiteral("la prossima settimana"), true);
    }
    case CalendarIntent::Kind::next: {
        const auto event = cal.nextEvent();
        // Taken before branching because both outcomes need it. Even when an event was found, a
        // skipped file could hold an earlier one, so the warning is added in that case too.
        const CalendarService::Gaps gaps = cal.takeGaps();
        if (!gaps.any()) {
            if (event) return CalendarService::formatNext(*event, now);
            return QStringLiteral("non vedo eventi nei prossimi 30 giorni 😌");
        }
        if (event)
            return CalendarService::formatNext(*event, now) + QStringLiteral("\n⚠️ però ") +
                   CalendarService::gapsPhrase(gaps) + QStringLiteral(": potrebbe mancare qualcosa");
        return QStringLiteral("non vedo eventi nei prossimi 30 giorni, però ") + CalendarService::gapsPhrase(gaps) +
               QStringLiteral(": potrebbe mancare qualcosa 😕");
    }
    }
    // Each case above returns; this is reached only with a value outside the enum.
    return {};
}

// The chat reads and writes the calendar folder off the main thread, so a folder of many or huge
// files never holds a frame. One worker service on one thread, on the folder and the moment the
// shared service names when the question is asked. (Plain functions, not coroutines: the futures are
// made outside the coroutine frames.)
CalendarService& calendarChatWorker(const QString& root, const QDateTime& now) {
    // This is the same reader the alerts configure for their own checks, so root and moment are
    // set again for every job. That holds together only because the jobs run one after another on
    // one thread: call this from there alone.
    CalendarService& worker = CalendarService::reader();
    worker.setRootOverride(root);
    // The moment is fixed at asking time. A question about "oggi" put at 23:59 and read after
    // midnight still speaks of the day on which it was asked.
    worker.setNowSource([now] { return now; });
    return worker;
}

QFuture<QString> calendarChatReadLater(const QString& root, const QDateTime& now, const CalendarIntent& intent,
                                       const QString& userMessage) {
    // Everything is captured by value, since the job may start long after the caller's references
    // have ended.
    return QtConcurrent::run(&WorldCalendar::workerPool(), [root, now, intent, userMessage] {
        return calendarAnswer(calendarChatWorker(root, now), intent, userMessage, now);
    });
}

QFuture<CalendarService::SaveResult> calendarChatSaveLater(const QString& root, const QDateTime& now,
                                                           const CreateEventRequest& request) {
    return QtConcurrent::run(&WorldCalendar::workerPool(), [root, now, request] {
        // The end is derived from the length: 60 minutes give start plus 3600 seconds. Widening to
        // qint64 before multiplying keeps a large duration from overflowing int.
        return calendarChatWorker(root, now).saveEvent(request.title, request.start,
                                                       request.start.addSecs(qint64(request.durationMin) * 60));
    });
}

// The user's line is already in the chat: the pet says it is looking until the answer is in.
void calendarChatShowLooking(World& world, const QString& category) {
    OwedAnswers::showWaitingNow(world.pet, QStringLiteral("un attimo…"), 4.0);
    // Marks the answer as still to come; traceFinish in deliverCalendarReply closes the exchange
    // under the same category.
    world.services().chat->traceAwaitAsync(category);
}

// A first question after start-up waits for the folder's first read (a large calendar takes a
// while): the pet says it is still reading rather than leave "un attimo…" to fade.
void calendarChatSayStillReading(World& world, const QFuture<QString>& reading) {
    // World is the timer's context object, so Qt drops the call if it is destroyed first, and the
    // raw pointer is valid whenever the lambda runs. The copied future shares its state with the
    // one being awaited.
    QTimer::singleShot(kCalendarStillReadingMs, &world, [w = &world, reading] {
        if (reading.isFinished()) return;
        // Replaces only the waiting bubble: if the pet has since said something else, that stays.
        // The text is compared literally, so it must match the one in calendarChatShowLooking
        // exactly.
        if (!w->pet.bubble || w->pet.bubble->text != QStringLiteral("un attimo…")) return;
        OwedAnswers::showWaitingNow(w->pet, QStringLiteral("📆 sto ancora leggendo il calendario… un momento"), 30.0);
    });
}

// Parameters are taken by value so that the coroutine's frame owns them; references to the
// caller's arguments would dangle after the first suspension.
QCoro::Task<> calendarQuestionTask(QPointer<World> world, CalendarIntent intent, QString userMessage, QString tag) {
    if (!world) co_return;
    CalendarService& cal = CalendarService::shared();
    const QString category = QStringLiteral("calendar");
    switch (cal.authorizationStatus()) {
    case Authorization::restricted:
    case Authorization::denied:
        deliverCalendarReply(*world,
                             QStringLiteral("🚫 il calendario è bloccato (non posso leggere la sua cartella: controlla i permessi)"),
                             category, userMessage, false, tag);
        co_return;
    case Authorization::writeOnly:
        deliverCalendarReply(*world,
                             QStringLiteral("📆 ho solo accesso in scrittura, non posso leggere gli eventi (controlla i permessi della cartella del calendario)"),
                             category, userMessage, false, tag);
        co_return;
    case Authorization::fullAccess:
        break;
    case Authorization::notDetermined: {
        OwedAnswers::showWaitingNow(world->pet, QStringLiteral("📆 chiedo accesso al calendario…"), 8.0);
        const bool granted = co_await cal.requestAccess();
        // The access request may take a while, and the world can be destroyed meanwhile. The
        // QPointer is then null and there is no pet left to answer.
        if (!world) co_return;
        if (!granted) {
            deliverCalendarReply(*world,
                                 QStringLiteral("🚫 niente accesso al calendario — non riesco a usare la sua cartella, controlla i permessi"),
                                 category, userMessage, false, tag);
            co_return;
        }
        break;
    }
    }
    calendarChatShowLooking(*world, category);
    // Root and moment are read from the shared service here, on the main thread, and handed over
    // as values; the worker never consults the shared service itself.
    QFuture<QString> reading = calendarChatReadLater(cal.root(), cal.now(), intent, userMessage);
    calendarChatSayStillReading(*world, reading);
    const QString answer = co_await reading;
    if (!world) co_return;
    deliverCalendarReply(*world, answer, category, userMessage, true, tag);
}

// Turns the outcome of a save into the chat reply. The success branch reports the start time of
// the event that was stored, in local time.
void saveRequestedEvent(World& world, const CreateEventRequest& request, const QString& userMessage,
                        const CalendarService::SaveResult& result, const QString& tag) {
    const QString category = QStringLiteral("calendar-create");
    if (const auto* saved = std::get_if<CalendarEvent>(&result)) {
        // The locale is fixed to Italian whatever the system uses, giving for example "giovedì 5
        // marzo alle 18:30". The quotes around 'alle' keep its letters from being read as format
        // codes.
        const QString when = QLocale(QLocale::Italian, QLocale::Italy)
                                 .toString(saved->startDate.toLocalTime(), QStringLiteral("dddd d MMMM 'alle' HH:mm"));
        deliverCalendarReply(world, QStringLiteral("✅ ho aggiunto \"") + request.title + QStringLiteral("\" — ") + when,
                             category, userMessage, true, tag);
        // The log gives the requested start in UTC, hence the constant "+0000": 18:30 in an
        // Italian winter is logged as 17:30:00 +0000.
        world.services().eventLog->event(category, QStringLiteral("saved '") + request.title + QStringLiteral("' at ") +
                                                       request.start.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                                       QStringLiteral(" +0000"));
        return;
    }
    // With no event in the variant it must hold a WriteError; std::get would throw if a third
    // alternative were ever added to SaveResult.
    const auto& error = std::get<CalendarService::WriteError>(result);
    if (error.kind == CalendarService::WriteError::Kind::noWritableCalendar) {
        deliverCalendarReply(world, QStringLiteral("🚫 nessun calendario modificabile disponibile"), category, userMessage,
                             true, tag);
        return;
    }
    deliverCalendarReply(world, QStringLiteral("🚫 errore salvando l'evento: ") + error.localizedDescription(), category,
                         userMessage, true, tag);
}

QCoro::Task<> createEventTask(QPointer<World> world, CreateEventRequest request, QString userMessage, QString tag) {
    if (!world) co_return;
    CalendarService& cal = CalendarService::shared();
    const Authorization status = cal.authorizationStatus();
    if (status == Authorization::restricted || status == Authorization::denied) {
        deliverCalendarReply(*world, QStringLiteral("🚫 calendario bloccato (non posso leggere la sua cartella: controlla i permessi)"),
                             QStringLiteral("calendar-create"), userMessage, false, tag);
        co_return;
    }
    // Covers writeOnly as well as notDetermined: here access is requested in both cases, while a
    // question under writeOnly is refused at once.
    if (status != Authorization::fullAccess) {
        world->pet.showBubble(QStringLiteral("📆 chiedo accesso al calendario…"), 6.0, false);
        const bool granted = co_await cal.requestAccess();
        if (!world) co_return;
        if (!granted) {
            deliverCalendarReply(*world, QStringLiteral("🚫 niente accesso al calendario"), QStringLiteral("calendar-create"),
                                 userMessage, false, tag);
            co_return;
        }
    }
    calendarChatShowLooking(*world, QStringLiteral("calendar-create"));
    QFuture<CalendarService::SaveResult> saving = calendarChatSaveLater(cal.root(), cal.now(), request);
    const CalendarService::SaveResult result = co_await saving;
    // The agenda the model reads shows the new event at once.
    if (std::holds_alternative<CalendarEvent>(result)) CalendarService::shared().refreshInBackground(true);
    // Checked only after the refresh above, because the event is in the calendar even if the world
    // that asked for it has gone.
    if (!world) co_return;
    saveRequestedEvent(*world, request, userMessage, result, tag);
}

struct CalendarChatWeekday {
    const char* name;
    int number;
};
// Numbered as in CalendarIntent, 1 for Sunday to 7 for Saturday. The search follows table order,
// not sentence order: in "martedì o lunedì" it is lunedì that wins.
constexpr CalendarChatWeekday kCreateWeekdays[] = {{"lunedì", 2},  {"martedì", 3}, {"mercoledì", 4}, {"giovedì", 5},
                                                   {"venerdì", 6}, {"sabato", 7},  {"domenica", 1}};

// The phrases that open a creation request, sorted longest first, once, on first use. Otherwise
// "aggiungi al calendar" would match inside "aggiungi al calendario cena" and leave "io cena" as
// the rest.
const QStringList& createEventTriggers() {
    static const QStringList sorted = [] {
        QStringList list = {
            QStringLiteral("crea evento"), QStringLiteral("crea un evento"), QStringLiteral("crea un nuovo evento"),
            QStringLiteral("nuovo evento"), QStringLiteral("aggiungi al calendario"), QStringLiteral("aggiungi al calendar"),
            QStringLiteral("aggiungi un evento"), QStringLiteral("aggiungi un nuovo evento"), QStringLiteral("aggiungi evento"),
            QStringLiteral("scrivi un evento"), QStringLiteral("scrivi un nuovo evento"), QStringLiteral("scrivere un evento"),
            QStringLiteral("scrivimi un evento"), QStringLiteral("dobbiamo scrivere un evento"),
            QStringLiteral("dobbiamo aggiungere un evento"), QStringLiteral("fai un evento"),
            QStringLiteral("fai un nuovo evento"), QStringLiteral("fissami un evento"), QStringLiteral("fissa un evento"),
            QStringLiteral("fissami un appuntamento"), QStringLiteral("fissa un appuntamento"),
            QStringLiteral("segna sul calendario"), QStringLiteral("segna in calendario"), QStringLiteral("segna in agenda"),
            QStringLiteral("metti in agenda"), QStringLiteral("metti in calendario"), QStringLiteral("ricordami di"),
            QStringLiteral("ricordami"), QStringLiteral("promemoria")};
        std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return list;
    }();
    return sorted;
}

}  // namespace

namespace WorldCalendar {

// The alerts queue on this thread too, so a chat job and an alert check never use the reader at
// the same time.
QThreadPool& workerPool() { return CalendarService::thread(); }

// Works by subtraction: trigger, fillers, day and time are cut out in turn, and what remains is
// the title. "aggiungi un evento domani cena alle 20" leaves "domani cena alle 20", then "cena
// alle 20", then "cena", and yields "Cena" tomorrow at 20:00 for 60 minutes. nullopt means that
// the sentence creates no event.
std::optional<CreateEventRequest> detectCreateEventIntent(const QString& text, const QDateTime& now) {
    // "hai un promemoria per domani?" asks about the calendar: it goes on to the calendar questions
    // instead of creating an event named "?".
    if (text.trimmed().endsWith(QLatin1Char('?'))) return std::nullopt;
    QString work;
    bool triggered = false;
    for (const QString& trigger : createEventTriggers()) {
        const auto at = text.indexOf(trigger);
        if (at < 0) continue;
        // Only the words after the trigger are read from here on; those before it play no part in
        // the day, time or title.
        work = text.mid(at + trigger.size()).trimmed();
        triggered = true;
        break;
    }
    if (!triggered) return std::nullopt;

    static const QStringList leadingFillers = {
        QStringLiteral("di "),          QStringLiteral("per "),           QStringLiteral("sul calendario "),
        QStringLiteral("in agenda "),   QStringLiteral("al calendario "), QStringLiteral("in calendario "),
        QStringLiteral("un evento "),   QStringLiteral("evento "),        QStringLiteral("un appuntamento "),
        QStringLiteral("appuntamento ")};
    // Starts over after each removal because fillers can follow one another: "in agenda per cena"
    // becomes "per cena", then "cena". The trailing space in each filler protects longer words, so
    // "dire" does not lose its "di". Each round shortens the text, so the loop ends.
    for (bool removed = true; removed;) {
        removed = false;
        for (const QString& filler : leadingFillers) {
            if (work.startsWith(filler)) {
                work.remove(0, filler.size());
                removed = true;
                break;
            }
        }
    }

    const QDate today = now.toLocalTime().date();
    int offset = 0;
    // "dopodomani" must come first because it contains "domani"; the other way round it would
    // count as one day and leave "dopo" in the title.
    static const std::pair<const char*, int> dayWords[] = {{"dopodomani", 2}, {"domani", 1}, {"oggi", 0}};
    for (const auto& [word, days] : dayWords) {
        const QString w = QString::fromUtf8(word);
        const auto at = work.indexOf(w);
        if (at < 0) continue;
        offset = days;
        work = calendarChatTrimBlanks(work.remove(at, w.size()));
        break;
    }
    // Qt counts Monday as 1 and Sunday as 7; the table starts at Sunday. 7 % 7 + 1 gives 1 for
    // Sunday, 1 % 7 + 1 gives 2 for Monday.
    const int todayNumber = today.dayOfWeek() % 7 + 1;
    for (const auto& wd : kCreateWeekdays) {
        const QString w = QString::fromUtf8(wd.name);
        const auto at = work.indexOf(w);
        if (at < 0) continue;
        // A weekday replaces the offset of a day word found earlier. The result is 1 to 7 days
        // ahead: on a Thursday (5), "lunedì" gives 2 - 5 = -3, then 4, while "giovedì" gives 0,
        // then 7, the same day next week.
        offset = wd.number - todayNumber;
        if (offset < 1) offset += 7;
        work = calendarChatTrimBlanks(work.remove(at, w.size()));
        break;
    }

    // Accepts forms such as "alle 18", "alle 18:30" and "per le 9.15". The closing \b refuses a
    // longer number, so "alle 123" is not taken for 12.
    static const QRegularExpression timePattern(QStringLiteral(R"(\b(?:alle|per\s+le|per\s+l[ae])\s+(\d{1,2})(?:[:.,](\d{2}))?\b)"),
                                                QRegularExpression::CaseInsensitiveOption |
                                                    QRegularExpression::UseUnicodePropertiesOption);
    // 9:00 stands when the sentence names no time.
    int hour = 9, minute = 0;
    if (const auto m = timePattern.match(work); m.hasMatch()) {
        bool ok = false;
        hour = m.captured(1).toInt(&ok);
        // With Unicode properties \d also matches digits of other scripts; if toInt cannot convert
        // them the hour goes back to 9, and the minutes to 0.
        if (!ok) hour = 9;
        minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        work = calendarChatTrimBlanks(work.remove(m.capturedStart(0), m.capturedLength(0)));
    }

    // Clears what joined the trigger to the rest: "nuovo evento: cena" has left ": cena" at this
    // point. The order is fixed, colon, then dash, then "che".
    if (work.startsWith(QLatin1Char(':'))) work = calendarChatTrimBlanks(work.mid(1));
    if (work.startsWith(QLatin1Char('-'))) work = calendarChatTrimBlanks(work.mid(1));
    if (work.startsWith(QStringLiteral("che "))) work = work.mid(4);

    // Three sources are tried in order of how explicit they are: a quoted title, a name announced
    // by words such as "si chiama", and last whatever text remains.
    std::optional<QString> title;
    static const QRegularExpression quoted[] = {
        QRegularExpression(QStringLiteral("\"([^\"]{2,80})\"")),
        QRegularExpression(QStringLiteral("«([^»]{2,80})»")),
        QRegularExpression(QStringLiteral("'([^']{2,80})'")),
    };
    // The first quoting style in array order that matches wins. Quotes around fewer than 2 or more
    // than 80 characters do not count, and the search goes on to the next source.
    for (const auto& re : quoted) {
        if (const auto m = re.match(work); m.hasMatch()) {
            title = m.captured(1);
            break;
        }
    }
    if (!title) {
        // These take everything up to the end of the text, which works because day and time are
        // already gone: "che si chiama cena domani" has become "si chiama cena" by now, giving
        // "cena".
        static const QRegularExpression named[] = {
            QRegularExpression(QStringLiteral(R"(si\s+chiama\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral(R"(chiamato\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral(R"(intitolat[oa]\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral(R"(dal\s+titolo\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral(R"(col\s+titolo\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
            QRegularExpression(QStringLiteral(R"(con\s+titolo\s+(.+)$)"), QRegularExpression::CaseInsensitiveOption),
        };
        for (const auto& re : named) {
            if (const auto m = re.match(work); m.hasMatch()) {
                title = calendarChatTrimWhere(m.captured(1), calendarChatPunctOrBlank);
                break;
            }
        }
    }
    if (!title) {
        for (const char* filler : {"l'evento ", "l'appuntamento ", "evento ", "appuntamento ", "che "}) {
            const QString f = QString::fromUtf8(filler);
            if (work.startsWith(f)) work.remove(0, f.size());
        }
        // The first full stop ends the title: "cena. porta il vino" gives "cena". If nothing
        // stands before the stop, the whole text is kept.
        if (const auto dot = work.indexOf(QLatin1Char('.')); dot >= 0) {
            const QString before = calendarChatTrimBlanks(work.left(dot));
            if (!before.isEmpty()) work = before;
        }
        title = work.trimmed();
    }
    // Nothing is left of a sentence such as "ricordami domani", so no event is made.
    if (title->isEmpty()) return std::nullopt;
    QString finalTitle = calendarChatTrimWhere(*title, calendarChatTitleTrim);
    // A title of marks alone ("!", "?!") names nothing the user could recognise in the calendar.
    if (std::none_of(finalTitle.cbegin(), finalTitle.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return std::nullopt;
    // The message arrives lower-cased, so the title gets its capital back here. Index 0 exists
    // because none_of is true for an empty range, and an empty title has therefore already
    // returned.
    finalTitle[0] = finalTitle[0].toUpper();

    // "alle 25" names no hour of any day: no event rather than one on the wrong day.
    const QTime time(hour, minute);
    if (!time.isValid()) return std::nullopt;
    const QDateTime start(today.addDays(offset), time, Qt::LocalTime);
    if (!start.isValid()) return std::nullopt;
    return CreateEventRequest{finalTitle, start, 60};
}

void handleCalendarIntent(World& world, const CalendarIntent& intent, const QString& userMessage) {
    // Recorded before the task starts, because the coroutine runs at once and, when access is
    // blocked, replies before it ever suspends. The tag must already exist for that reply to find
    // its question.
    const QString tag = world.keepLineForLaterAnswer(QStringLiteral("calendar"), userMessage);
    calendarQuestionTask(QPointer<World>(&world), intent, userMessage, tag);
}

void handleCreateEvent(World& world, const CreateEventRequest& request, const QString& userMessage) {
    const QString tag = world.keepLineForLaterAnswer(QStringLiteral("calendar-create"), userMessage);
    // The returned task is not kept: the coroutine carries on by itself, with its own copies and a
    // QPointer that does not keep the world alive.
    createEventTask(QPointer<World>(&world), request, userMessage, tag);
}

}  // namespace WorldCalendar
