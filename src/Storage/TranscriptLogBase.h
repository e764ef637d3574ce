#pragma once

#include <mutex>

#include <QDateTime>
#include <QString>

#include "Storage/SerialQueue.h"

class Clock;

// What the two transcript loggers share: one current file per logger, lines appended in call order
// on the logger's own worker, failures swallowed. Secrets in URL query strings are masked in every
// line written.
class TranscriptLogBase {
public:
    TranscriptLogBase(const TranscriptLogBase&) = delete;
    TranscriptLogBase& operator=(const TranscriptLogBase&) = delete;
    virtual ~TranscriptLogBase() = default;

    // Queues one line, prefixed by "[yyyy-MM-dd HH:mm:ss.SSS] " when stamped, for the file that is
    // current when the line is written.
    void write(const QString& text, bool stamped);
    // Deletes every entry of the logs folder, on the caller's thread.
    void clearAll();

    QString folder() const;
    // Waits until every queued write has run (tests, shutdown).
    void drain() { queue_.drain(); }

    // Lower case; every character outside a-z, 0-9, "-", "_", "." becomes "-"; runs of "-" collapse.
    static QString slugifyCore(const QString& text);

protected:
    // `logsDir` is created here (a failure is ignored); `clock` must outlive the logger.
    TranscriptLogBase(QString logsDir, const Clock& clock);

    QDateTime now() const;
    static QString timeStamp(const QDateTime& t);
    static QString fileStamp(const QDateTime& t);
    // On the queue: the header becomes the whole new file, then the file becomes current.
    void beginFile(const QString& path, const QByteArray& header);
    // The process-wide loggers follow the data folder when it moves (a test's home that comes and
    // goes): lines still queued go to the old folder first, and nothing is written there afterwards.
    void follow(const QString& logsDir);

    mutable std::mutex dirMutex_;
    QString dir_;  // guarded by dirMutex_
    const Clock& clock_;
    QString current_;  // touched only on the queue
    // Last, so it is destroyed first: its destructor runs the writes still queued, which use the
    // members above.
    SerialQueue queue_;
};
