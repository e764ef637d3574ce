#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include "Services/Calendar/CalendarService.h"
#include "support/WorldFakes.h"

namespace {

using BenchClock = std::chrono::steady_clock;

double msSince(BenchClock::time_point t0) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - t0).count();
}

// A synced calendar as vdirsyncer leaves a crowded one: one file per event, every event today,
// a half-hour call starting at each minute of the day, over and over. Written once for the run.
struct CrowdedDayFolder {
    QTemporaryDir tmp;
    QDate day = QDate(2026, 10, 9);
    int files = 0;

    explicit CrowdedDayFolder(int count) : files(count) {
        const QString folder = tmp.path() + "/lavoro";
        QDir().mkpath(folder);
        const QByteArray date = day.toString("yyyyMMdd").toLatin1();
        for (int i = 0; i < count; ++i) {
            const int m = i % 1440, e = std::min(m + 30, 1439);
            const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\nBEGIN:VEVENT\r\nUID:e" +
                                   QByteArray::number(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + date + "T" +
                                   QByteArray::number(m / 60).rightJustified(2, '0') +
                                   QByteArray::number(m % 60).rightJustified(2, '0') + "00\r\nDTEND:" + date + "T" +
                                   QByteArray::number(e / 60).rightJustified(2, '0') +
                                   QByteArray::number(e % 60).rightJustified(2, '0') + "00\r\nSUMMARY:Chiamata " +
                                   QByteArray::number(i) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
            QFile f(folder + "/e" + QByteArray::number(i).rightJustified(6, '0') + ".ics");
            if (f.open(QIODevice::WriteOnly)) f.write(ics);
        }
    }
    static CrowdedDayFolder& of(int count) {
        static std::unique_ptr<CrowdedDayFolder> folder;
        if (!folder || folder->files != count) folder = std::make_unique<CrowdedDayFolder>(count);
        return *folder;
    }
};

// A world at 14:00 of the crowded day, the shared calendar reading that folder on that clock.
struct CrowdedCalendarWorld {
    CrowdedDayFolder& folder;
    WorldHarness h;

    explicit CrowdedCalendarWorld(int files) : folder(CrowdedDayFolder::of(files)) {
        h.clock.setWall(QDateTime(folder.day, QTime(14, 0), Qt::LocalTime));
        CalendarService& shared = CalendarService::shared();
        shared.setRootOverride(folder.tmp.path());
        shared.setNowSource([this] { return h.clock.wallNow(); });
    }
    ~CrowdedCalendarWorld() {
        // Let the calendar's thread finish whatever the checks asked of it before the folder goes.
        CalendarService::thread().waitForDone();
        CalendarService& shared = CalendarService::shared();
        shared.setRootOverride(std::nullopt);
        shared.setNowSource({});
    }
    // A walking pet with nothing to say, free to take whatever the minute brings.
    void freePet() {
        World& w = h.world();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(PetState::walk, 0);
    }
};

// One minute's calendar check of a free pet, from the frame that starts it to the line it gives
// (a call starts in six minutes at every check). The time reported is the longest the main thread
// was held in one go (what the window manager sees as a window not answering); the whole check,
// reading included, is `check_ms`, and the main thread's share of it `main_ms`. The calendar's
// thread keeps what it read between checks, as it does in the pet all day; the first check reads
// the folder cold.
void BM_CalendarAlertCheckMainThread(benchmark::State& state) {
    CrowdedCalendarWorld run(int(state.range(0)));
    WorldHarness& h = run.h;
    World& w = h.world();
    double longest = 0, mainTotal = 0, checkTotal = 0;
    int lines = 0;
    for (auto _ : state) {
        run.freePet();
        w.calendar.calendarNotifiedIDs.clear();
        h.clock.setWall(h.clock.wallNow().addSecs(60));
        double stretch = 0, main = 0;
        const auto check = BenchClock::now();
        w.updateCalendarAlerts(60);
        stretch = main = msSince(check);
        while (!w.pet.bubble && msSince(check) < 120000) {
            const auto t0 = BenchClock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double spent = msSince(t0);
            stretch = std::max(stretch, spent);
            main += spent;
            if (!w.pet.bubble) QThread::usleep(200);
        }
        const double whole = msSince(check);
        if (w.pet.bubble) ++lines;
        state.SetIterationTime(stretch / 1000.0);
        longest = std::max(longest, stretch);
        mainTotal += main;
        checkTotal += whole;
    }
    state.counters["longest_ms"] = longest;
    state.counters["main_ms"] = benchmark::Counter(mainTotal, benchmark::Counter::kAvgIterations);
    state.counters["check_ms"] = benchmark::Counter(checkTotal, benchmark::Counter::kAvgIterations);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_CalendarAlertCheckMainThread)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

// The other minute's look at today's calendar on the main thread: the real-world tick asks whether
// today is a holiday, of the agenda the calendar's thread last read (a free pet, so it gets there).
void BM_RealWorldMinuteWithCrowdedCalendar(benchmark::State& state) {
    CrowdedCalendarWorld run(int(state.range(0)));
    CalendarService::shared().refreshInBackground(true);
    CalendarService::thread().waitForDone();
    World& w = run.h.world();
    w.personality.spontaneousEnabled = true;
    w.personality.talkativeness = 0;  // nothing said: every minute looks again
    for (auto _ : state) {
        run.freePet();
        const auto t0 = BenchClock::now();
        w.updateRealWorldAwareness(60);
        state.SetIterationTime(msSince(t0) / 1000.0);
    }
}
BENCHMARK(BM_RealWorldMinuteWithCrowdedCalendar)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace
