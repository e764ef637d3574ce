#include <algorithm>
#include <atomic>

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QDir>
#include <QFile>

#include "Core/Calendar/WorldCalendar.h"
#include "Core/World/World.h"
#include "Services/Calendar/CalendarService.h"
#include "support/ReadDenied.h"
#include "support/WorldFakes.h"

namespace {

// Wednesday 12 November 2025, 10:00 local time.
const QDateTime kWednesday(QDate(2025, 11, 12), QTime(10, 0), Qt::LocalTime);

QDateTime on(int day, int hour, int minute = 0) { return QDateTime(QDate(2025, 11, day), QTime(hour, minute), Qt::LocalTime); }

// A world whose calendar is the private home's own folder, on the world's clock.
struct CalendarChat : ::testing::Test {
    WorldHarness h;
    CalendarChat() {
        h.clock.setWall(kWednesday);
        CalendarService::shared().setNowSource([this] { return h.clock.wallNow(); });
    }
    ~CalendarChat() override { CalendarService::shared().setNowSource({}); }
    World& w() { return h.world(); }
    // The calendar is read off the main thread: the answer is the pet's line once it comes.
    QString reply() {
        WorldCalendar::workerPool().waitForDone();
        for (int i = 0; i < 1000 && (w().memory.chat.empty() || w().memory.chat.back().isUser); ++i) QTest::qWait(5);
        return w().memory.chat.empty() ? QString() : w().memory.chat.back().text;
    }
    QString ask(const QString& text) {
        w().pet.bubble.reset();
        EXPECT_TRUE(w().tryQuickAction(text, text.toLower())) << text.toStdString();
        return reply();
    }
    void freePet() {
        w().pet.bubble.reset();
        w().pet.bubbleQueue.clear();
        w().pet.setState(PetState::walk, 0);
    }
    QString bubble() { return w().pet.bubble ? w().pet.bubble->text : QString(); }
};

// Waits for work on the calendar's thread without running it here (a future's result() or
// waitForFinished() may run a task that has not started yet on the waiting thread).
template <typename T>
void calendarChatAwait(const QFuture<T>& future) {
    while (!future.isFinished()) QThread::msleep(1);
}

}  // namespace

TEST(CreateEventIntent, ReadsTitleDayAndTime) {
    struct Case {
        const char* text;
        std::optional<const char*> title;
        QDateTime start;
    };
    const Case cases[] = {
        {"crea evento domani alle 15 riunione con marco", "Riunione con marco", on(13, 15)},
        {"ricordami di chiamare la mamma alle 18:30", "Chiamare la mamma", on(12, 18, 30)},
        {"ricordami domani di pagare la bolletta", "Di pagare la bolletta", on(13, 9)},
        {"segna in calendario venerdì: dentista alle 9.30", "Dentista", on(14, 9, 30)},
        {"fissa un appuntamento 'cena da luca' sabato alle 20", "Cena da luca", on(15, 20)},
        {"crea un evento chiamato standup per le 10", "Standup", on(12, 10)},
        {"promemoria: alle 7 sveglia.", "Sveglia", on(12, 7)},
        {"crea evento dopodomani pranzo", "Pranzo", on(14, 9)},
        {"crea evento domani lunedì cena", "Cena", on(17, 9)},
        {"crea evento mercoledì yoga alle 9,15", "Yoga", on(19, 9, 15)},
        {"crea evento corsa per la 14", "Corsa", on(12, 14)},
        {"crea evento “cena”", "Cena", on(12, 9)},
        {"aggiungi al calendario", std::nullopt, {}},
        {"crea evento alle 25 festa", std::nullopt, {}},
        {"che tempo fa domani", std::nullopt, {}},
        // Questions about the calendar, and titles with nothing to read, create nothing.
        {"hai un promemoria per domani?", std::nullopt, {}},
        {"ricordami di chiamare mamma?", std::nullopt, {}},
        {"promemoria per domani alle 10 !", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto got = WorldCalendar::detectCreateEventIntent(QString::fromUtf8(c.text), kWednesday);
        if (!c.title) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(got->title, QString::fromUtf8(*c.title)) << c.text;
        EXPECT_EQ(got->start, c.start) << c.text;
        EXPECT_EQ(got->durationMin, 60);
    }
}

TEST_F(CalendarChat, EventMadeByChatIsReadBackAndAlertedOnceAtItsLeadTime) {
    const QString saved = ask("segna in calendario venerdì: dentista alle 9.30");
    EXPECT_EQ(saved, "✅ ho aggiunto \"Dentista\" — venerdì 14 novembre alle 09:30");
    EXPECT_EQ(w().memory.chat.size(), 2u);  // the question once, then the answer
    EXPECT_EQ(h.log->texts("calendar-create").last(),
              "saved 'Dentista' at " + on(14, 9, 30).toUTC().toString("yyyy-MM-dd HH:mm:ss") + " +0000");

    EXPECT_EQ(ask("cosa ho venerdì?"), "dopodomani hai 1 evento:\n🗓️ 09:30 — Dentista");
    EXPECT_EQ(ask("cosa ho lunedì?"), "non ho niente in agenda lunedì 17 novembre 😌");
    EXPECT_EQ(ask("quando è il prossimo evento"), "🗓️ prossimo: \"Dentista\" — venerdì 14 novembre alle 09:30");
    EXPECT_EQ(ask("cosa ho oggi"), "non ho niente in agenda oggi 😌");
    // Asked, not told: nothing is added to the calendar.
    const auto created = h.log->texts("calendar-create").size();
    w().tryQuickAction("hai un promemoria per domani?", "hai un promemoria per domani?");
    reply();
    EXPECT_EQ(h.log->texts("calendar-create").size(), created);
    EXPECT_EQ(ask("quando è il prossimo evento"), "🗓️ prossimo: \"Dentista\" — venerdì 14 novembre alle 09:30");

    // Friday morning: the first free minute gives the briefing, the next ones the single alert. The
    // calendar is read off the main thread; the line comes when the reading is in.
    const auto alerts = [&](double dt) {
        w().updateCalendarAlerts(dt);
        for (int i = 0; i < 100; ++i) QTest::qWait(5);
    };
    h.clock.setWall(on(14, 9, 22).addSecs(30));
    freePet();
    alerts(60);
    EXPECT_EQ(bubble(), "buongiorno! oggi solo \"Dentista\"");
    freePet();
    h.clock.setWall(on(14, 9, 23).addSecs(30));  // 6 min 30 s before
    w().pet.showBubble("occupato", 5, false);
    alerts(60);
    EXPECT_EQ(bubble(), "occupato");  // a bubble on screen postpones the check by a minute
    h.clock.setWall(on(14, 9, 23).addSecs(30));
    freePet();
    alerts(30);
    EXPECT_EQ(bubble(), "");  // not a minute yet
    alerts(30);
    EXPECT_EQ(bubble(), "📞 hai \"Dentista\" tra 6 min");
    for (int minute = 0; minute < 4; ++minute) {
        freePet();
        h.clock.setWall(h.clock.wallNow().addSecs(60));
        alerts(60);
        EXPECT_EQ(bubble(), "") << minute;
    }
    EXPECT_EQ(h.log->texts("calendar-alert"), QStringList{"imminent: 'Dentista' in 6min"});
    EXPECT_EQ(h.log->texts("calendar-briefing"), QStringList{"morning brief, 1 events today"});
}

TEST_F(CalendarChat, TheMorningBriefIsGivenOnlyInTheMorning) {
    QDir().mkpath(QDir(h.home.path()).filePath("data/Tarbik/calendar/personale"));
    const auto alerts = [&] {
        w().updateCalendarAlerts(60);
        for (int i = 0; i < 100; ++i) QTest::qWait(5);
    };
    // Access granted in the evening: no "buongiorno" at 21:53, nor at 12:00 the next day…
    for (const QDateTime& at : {on(13, 21, 53), on(14, 12, 0), on(14, 7, 59)}) {
        SCOPED_TRACE(at.toString().toStdString());
        h.clock.setWall(at);
        freePet();
        alerts();
        EXPECT_EQ(bubble(), "");
    }
    // …but on the first free minute of a morning.
    h.clock.setWall(on(15, 8, 0));
    freePet();
    alerts();
    EXPECT_EQ(bubble(), "buongiorno! oggi giornata libera 🎉");
    EXPECT_EQ(h.log->texts("calendar-briefing").size(), 1);
}

TEST_F(CalendarChat, ABlockedCalendarIsSaidAndNothingIsWritten) {
    const QString root = QDir(h.home.path()).filePath("data/Tarbik/calendar");
    QDir().mkpath(root);
    QFile::setPermissions(root, QFileDevice::WriteOwner);
    {
        ReadDenied denied;
        EXPECT_EQ(ask("cosa ho domani"),
                  "🚫 il calendario è bloccato (non posso leggere la sua cartella: controlla i permessi)");
        EXPECT_EQ(ask("crea evento domani alle 15 riunione"),
                  "🚫 calendario bloccato (non posso leggere la sua cartella: controlla i permessi)");
        EXPECT_TRUE(h.voice->spoken.isEmpty());
    }
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QDir(root).entryList(QDir::Files).isEmpty());
}

TEST_F(CalendarChat, ACalendarThatTakesNoEventsIsSaid) {
    const QString root = QDir(h.home.path()).filePath("data/Tarbik/calendar");
    QDir().mkpath(root + "/lavoro");
    const auto request = WorldCalendar::detectCreateEventIntent("crea evento domani alle 15 riunione", kWednesday);
    ASSERT_TRUE(request);
    {
        // The folder is written from the calendar's own thread: it is the one that must lack the
        // rights. Kept alive, that thread keeps them lowered until given back.
        QThreadPool& pool = WorldCalendar::workerPool();
        pool.setExpiryTimeout(-1);
        const QFuture<ReadDenied*> lowering = QtConcurrent::run(&pool, [] { return new ReadDenied; });
        calendarChatAwait(lowering);
        ReadDenied* onWorker = lowering.result();
        QFile::setPermissions(root + "/lavoro", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        WorldCalendar::handleCreateEvent(w(), *request, "crea evento domani alle 15 riunione");
        EXPECT_EQ(reply(), "🚫 nessun calendario modificabile disponibile");
        calendarChatAwait(QtConcurrent::run(&pool, [onWorker] { delete onWorker; }));
    }
    QFile::setPermissions(root + "/lavoro", QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
}

TEST_F(CalendarChat, QuestionsAreAnsweredAfterAReadOffTheMainThread) {
    const QString root = QDir(h.home.path()).filePath("data/Tarbik/calendar");
    QDir().mkpath(root);
    ask("crea evento domani alle 15 riunione con marco");
    // The worker is held busy: the question is taken, the pet says it is looking, and the answer
    // waits for the read on the calendar's own thread.
    QThread* reader = nullptr;
    std::atomic<bool> release{false};
    QThreadPool& pool = WorldCalendar::workerPool();
    std::atomic<bool> started{false};
    auto hold = QtConcurrent::run(&pool, [&] {
        reader = QThread::currentThread();
        started = true;
        while (!release) QThread::msleep(1);
    });
    while (!started) QThread::msleep(1);
    w().pet.bubble.reset();
    EXPECT_TRUE(w().tryQuickAction("cosa ho domani", "cosa ho domani"));
    QTest::qWait(50);
    EXPECT_TRUE(w().memory.chat.back().isUser);
    EXPECT_EQ(w().memory.chat.back().text, "cosa ho domani");
    EXPECT_EQ(bubble(), "un attimo…");
    // A second question typed meanwhile waits for the same thread; each answer, when it comes,
    // stands right under its own question.
    const QString tomorrow = w().memory.chat.back().id.value_or(QString());
    freePet();
    EXPECT_TRUE(w().tryQuickAction("cosa ho oggi", "cosa ho oggi"));
    const QString today = w().memory.chat.back().id.value_or(QString());
    release = true;
    calendarChatAwait(hold);
    EXPECT_NE(reader, QThread::currentThread());
    WorldCalendar::workerPool().waitForDone();
    const auto& chat = w().memory.chat;
    const auto answerTo = [&](const QString& id) {
        return std::find_if(chat.begin(), chat.end(), [&](const ChatMessage& m) { return m.replyTo == id; });
    };
    for (int i = 0; i < 1000 && (answerTo(tomorrow) == chat.end() || answerTo(today) == chat.end()); ++i)
        QTest::qWait(5);
    for (const auto& [question, text] : {std::pair{tomorrow, QString("domani hai 1 evento:\n🗓️ 15:00 — Riunione con marco")},
                                         std::pair{today, QString("non ho niente in agenda oggi 😌")}}) {
        const auto answer = answerTo(question);
        ASSERT_NE(answer, chat.end()) << text.toStdString();
        EXPECT_EQ(answer->text, text);
        EXPECT_EQ(std::prev(answer)->id, question) << "right under its question: " << text.toStdString();
    }
    EXPECT_EQ(bubble(), "non ho niente in agenda oggi 😌");
}

TEST_F(CalendarChat, AnswersSayWhenACalendarFileWasTooBigToRead) {
    const QString root = QDir(h.home.path()).filePath("data/Tarbik/calendar");
    QDir().mkpath(root + "/export");
    {
        // Past the cap (sparse: it costs no disk, and it is never opened).
        QFile big(root + "/export/tutto.ics");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(CalendarService::kMaxCalendarFileBytes + 1));
    }
    EXPECT_EQ(ask("cosa ho oggi"),
              "non vedo niente in agenda oggi, però un file del calendario è troppo grande per me: potrebbe mancare "
              "qualcosa 😕");
    EXPECT_EQ(ask("quando è il prossimo evento"),
              "non vedo eventi nei prossimi 30 giorni, però un file del calendario è troppo grande per me: potrebbe "
              "mancare qualcosa 😕");
    ask("crea evento domani alle 15 riunione con marco");
    EXPECT_EQ(ask("cosa ho domani"),
              "domani hai 1 evento:\n🗓️ 15:00 — Riunione con marco\n⚠️ però un file del calendario è troppo grande per "
              "me: potrebbe mancare qualcosa");

    // Nor does the morning brief call the day free.
    h.clock.setWall(on(12, 9, 0));
    freePet();
    w().updateCalendarAlerts(60);
    for (int i = 0; i < 2000 && bubble().isEmpty(); ++i) QTest::qWait(5);
    EXPECT_EQ(bubble(), "buongiorno! oggi non vedo impegni, però un file del calendario è troppo grande per me 😕");
}

// An export with more events today than are kept for one file: the answer counts what was read
// as a floor, never as the day's whole count.
TEST_F(CalendarChat, ACountCutAtTheCapIsSaidAsAFloor) {
    const QString root = QDir(h.home.path()).filePath("data/Tarbik/calendar");
    QDir().mkpath(root + "/export");
    // An event every ten seconds from midnight: past the cap before the day is over.
    const QDateTime today = CalendarService::startOfDay(kWednesday);
    const size_t count = CalendarService::kMaxEventsPerFile + 100;
    ASSERT_LT(qint64(count) * 10, 86400);
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//test//EN\r\n";
    for (size_t i = 0; i < count; ++i) {
        const QByteArray start = today.addSecs(qint64(i) * 10).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
        ics += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(qulonglong(i)) + "\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:" +
               start + "\r\nSUMMARY:turno\r\nEND:VEVENT\r\n";
    }
    ics += "END:VCALENDAR\r\n";
    {
        QFile f(root + "/export/tutto.ics");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ics);
    }
    const QString kept = QString::number(CalendarService::kMaxEventsPerFile);
    const QString answer = ask("cosa ho oggi");
    EXPECT_TRUE(answer.startsWith("oggi hai almeno " + kept + " eventi:\n🗓️ 00:00 — turno\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\n  …e almeno altri " + QString::number(CalendarService::kMaxEventsPerFile - 5) +
                                "\n⚠️ però un file del calendario è troppo grande per me: potrebbe mancare qualcosa"))
        << answer.toStdString();
    // Tomorrow was never reached: nothing of it is claimed.
    EXPECT_EQ(ask("cosa ho domani"),
              "non vedo niente in agenda domani, però un file del calendario è troppo grande per me: potrebbe mancare "
              "qualcosa 😕");
}

TEST_F(CalendarChat, AQuestionWaitingOnALongReadSaysTheCalendarIsStillBeingRead) {
    QDir().mkpath(QDir(h.home.path()).filePath("data/Tarbik/calendar"));
    std::atomic<bool> release{false};
    auto hold = QtConcurrent::run(&WorldCalendar::workerPool(), [&release] { while (!release) QThread::msleep(1); });
    w().pet.bubble.reset();
    EXPECT_TRUE(w().tryQuickAction("cosa ho oggi", "cosa ho oggi"));
    EXPECT_EQ(bubble(), "un attimo…");
    QTest::qWait(3000);
    EXPECT_EQ(bubble(), "📆 sto ancora leggendo il calendario… un momento");
    EXPECT_TRUE(w().memory.chat.back().isUser);  // nothing claimed meanwhile
    release = true;
    calendarChatAwait(hold);
    EXPECT_EQ(reply(), "non ho niente in agenda oggi 😌");
}
