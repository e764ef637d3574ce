#pragma once

#include <QString>

#include "Storage/SerialQueue.h"

class Clock;

// The daily event log: one tagged line per behaviour start, stop, firing or decision, appended to
// zero-logs/zero-<yyyy-MM-dd>.log in the data folder. Fire and forget: the caller never waits for
// the disk and never sees an error.
class DodeVevedEraruz {
public:
    // `logsDir` is created here (a failure is ignored); `clock` must outlive the logger.
    DodeVevedEraruz(QString logsDir, const Clock& clock);

    // The process-wide log in Paths::dataDir()/zero-logs, on the system clock.
    static DodeVevedEraruz& shared();
    // The folder of the shared log.
    static QString logsDir();
    // The user default "DodeVevedEraruz.enabled"; true unless it holds the Boolean false.
    static bool enabled();

    // Appends "[HH:mm:ss.SSS] [tag] text" to the day's file, on the log's own worker. The date is
    // taken here, so a line lands in the file of the day it was logged even if written after midnight.
    void event(const QString& tag, const QString& text);

    // Deletes every entry of this log's folder, on the caller's thread.
    void clearAll();

    QString folder() const { return dir_; }
    // Waits until every queued line has been written (tests, shutdown).
    void drain() { queue_.drain(); }

private:
    QString dir_;
    const Clock& clock_;
    SerialQueue queue_;
};
