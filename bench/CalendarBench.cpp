#include <benchmark/benchmark.h>

#include <functional>


#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Services/Calendar/CalendarService.h"

namespace {

// A synced calendar as vdirsyncer leaves it: one file per event, a tenth of them weekly.
struct CalendarFolderFixture {
    QTemporaryDir tmp;
    CalendarService service;
    QDateTime now = QDateTime(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);

    explicit CalendarFolderFixture(int files) {
        const QString folder = tmp.path() + "/lavoro";
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            const QDateTime start = now.addSecs(qint64(i - files / 2) * 7 * 3600);
            QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\nBEGIN:VEVENT\r\nUID:e" +
                             QByteArray::number(i) + "\r\nDTSTART:" +
                             start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nSUMMARY:evento " +
                             QByteArray::number(i) + "\r\n";
            if (i % 10 == 0) ics += "RRULE:FREQ=WEEKLY;COUNT=200\r\n";
            ics += "END:VEVENT\r\nEND:VCALENDAR\r\n";
            QFile f(folder + "/e" + QString::number(i) + ".ics");
            if (f.open(QIODevice::WriteOnly)) f.write(ics);
        }
        service.setRootOverride(tmp.path());
        service.setNowSource([this] { return now; });
    }
};

// What the calendar alerts ask once a minute and every prompt asks once: a day, and fourteen days.
void BM_CalendarToday(benchmark::State& state) {
    CalendarFolderFixture fx(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fx.service.eventsToday());
}
BENCHMARK(BM_CalendarToday)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CalendarPromptSnapshot(benchmark::State& state) {
    CalendarFolderFixture fx(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fx.service.promptSnapshot());
}
BENCHMARK(BM_CalendarPromptSnapshot)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Writes `events` events into <folder>/lavoro/export.ics, the n-th starting at start(n) and lasting
// `minutes`; false when the file cannot be written.
bool writeExport(const QString& folder, int events, const std::function<QDateTime(int)>& start, int minutes,
                 const QByteArray& details) {
    QDir().mkpath(folder + "/lavoro");
    QFile f(folder + "/lavoro/export.ics");
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n");
    for (int i = 0; i < events; ++i) {
        const QDateTime from = start(i);
        f.write("BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" +
                from.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:" +
                from.addSecs(minutes * 60).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\n" + details +
                "STATUS:CONFIRMED\r\nSUMMARY:evento " + QByteArray::number(i) + "\r\nEND:VEVENT\r\n");
    }
    f.write("END:VCALENDAR\r\n");
    return f.flush();
}

// Asks a service with a cold cache, as the first question after start-up does, for today's events.
void askToday(benchmark::State& state, const QString& folder, const QDateTime& now) {
    for (auto _ : state) {
        CalendarService service;
        service.setRootOverride(folder);
        service.setNowSource([now] { return now; });
        benchmark::DoNotOptimize(service.eventsToday());
    }
}

// A single-file export of a busy calendar (years of events, one of them today).
void BM_CalendarLargeExport(benchmark::State& state) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    const QDateTime first = now.addDays(-3000);
    if (!writeExport(tmp.path(), int(state.range(0)), [&](int i) { return first.addSecs(qint64(i) * 3 * 3600); }, 60,
                     "DESCRIPTION:Riunione di lavoro con il gruppo per discutere del progetto\r\n"
                     "LOCATION:Via Roma 1\\, Milano\r\n"))
        return;
    askToday(state, tmp.path(), now);
}
BENCHMARK(BM_CalendarLargeExport)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same export with every event on the day asked about: none can be passed over unparsed.
void BM_CalendarExportAllToday(benchmark::State& state) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    const auto start = [&](int i) { return QDateTime(now.date(), QTime(0, 0).addSecs((i % 1440) * 60), Qt::LocalTime); };
    if (!writeExport(tmp.path(), int(state.range(0)), start, 30, "DESCRIPTION:Riunione di lavoro con il gruppo\r\n"))
        return;
    askToday(state, tmp.path(), now);
}
BENCHMARK(BM_CalendarExportAllToday)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
