#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QString>

class QFile;
class SerialQueue;

// A worker job's live log: every entry gets the time of day in front and is appended to the file
// on a queue of its own, so output readers and the watchdog never wait for the disk. A log whose
// file cannot be opened loses its entries silently; the job goes on.
//
// A talkative agent can print hundreds of megabytes: a log keeps its first `headBytes` on disk as
// they come and then only the last `tailBytes` in memory, written after a "…" line that says how
// much was left out when the log closes. The start (command, prompt) and the end (watchdog, exit,
// answer) of a job are always there.
class LiveLog {
public:
    static constexpr qint64 kDefaultHeadBytes = 4 * 1024 * 1024;
    static constexpr qint64 kDefaultTailBytes = 2 * 1024 * 1024;

    // Opens the file at `path` for writing, emptying it. See CLIWorker for how job logs get a name
    // no other job holds.
    explicit LiveLog(const QString& path, qint64 headBytes = kDefaultHeadBytes, qint64 tailBytes = kDefaultTailBytes);
    ~LiveLog();
    LiveLog(const LiveLog&) = delete;
    LiveLog& operator=(const LiveLog&) = delete;

    // Any thread; returns at once. Entries reach the file in call order.
    void write(const QString& text);
    // Writes what was kept of the end, waits for every earlier entry, then closes the file; later
    // writes go nowhere.
    void close();
    bool isOpen() const;

private:
    std::unique_ptr<SerialQueue> q_;
    std::shared_ptr<QFile> handle_;
    const qint64 headLimit_;
    const qint64 tailLimit_;
    std::mutex lock_;
    qint64 headUsed_ = 0;
    bool closed_ = false;
    std::deque<QByteArray> tail_;
    qint64 tailUsed_ = 0;
    qint64 droppedEntries_ = 0;
    qint64 droppedBytes_ = 0;
};
