#include <benchmark/benchmark.h>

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

// A single-file export of a busy calendar (years of events, one of them today), read afresh each
// time as the first question after start-up reads it.
void BM_CalendarLargeExport(benchmark::State& state) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    QDir().mkpath(tmp.path() + "/lavoro");
    QFile f(tmp.path() + "/lavoro/export.ics");
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n");
    const int events = int(state.range(0));
    const QDateTime first = now.addDays(-3000);
    for (int i = 0; i < events; ++i) {
        const QDateTime start = first.addSecs(qint64(i) * 3 * 3600);
        f.write("BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" +
                start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:" +
                start.addSecs(3600).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() +
                "\r\nDESCRIPTION:Riunione di lavoro con il gruppo per discutere del progetto\r\n"
                "LOCATION:Via Roma 1\\, Milano\r\nSTATUS:CONFIRMED\r\nSUMMARY:evento " +
                QByteArray::number(i) + "\r\nEND:VEVENT\r\n");
    }
    f.write("END:VCALENDAR\r\n");
    f.close();
    for (auto _ : state) {
        CalendarService service;  // a cold cache, as at start-up
        service.setRootOverride(tmp.path());
        service.setNowSource([now] { return now; });
        benchmark::DoNotOptimize(service.eventsToday());
    }
}
BENCHMARK(BM_CalendarLargeExport)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same export with every event on the day asked about: none can be passed over unparsed.
void BM_CalendarExportAllToday(benchmark::State& state) {
    QTemporaryDir tmp;
    const QDateTime now(QDate(2026, 10, 9), QTime(11, 0), Qt::LocalTime);
    QDir().mkpath(tmp.path() + "/lavoro");
    QFile f(tmp.path() + "/lavoro/export.ics");
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n");
    const int events = int(state.range(0));
    for (int i = 0; i < events; ++i) {
        const QDateTime start(now.date(), QTime(0, 0).addSecs((i % 1440) * 60), Qt::LocalTime);
        f.write("BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" +
                start.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() + "\r\nDTEND:" +
                start.addSecs(1800).toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1() +
                "\r\nDESCRIPTION:Riunione di lavoro con il gruppo\r\nSTATUS:CONFIRMED\r\nSUMMARY:evento " +
                QByteArray::number(i) + "\r\nEND:VEVENT\r\n");
    }
    f.write("END:VCALENDAR\r\n");
    f.close();
    for (auto _ : state) {
        CalendarService service;
        service.setRootOverride(tmp.path());
        service.setNowSource([now] { return now; });
        benchmark::DoNotOptimize(service.eventsToday());
    }
}
BENCHMARK(BM_CalendarExportAllToday)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
