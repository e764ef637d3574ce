#pragma once

#include <memory>

#include <QString>

class QFile;
class SerialQueue;

// A worker job's live log: every entry gets the time of day in front and is appended to the file
// on a queue of its own, so output readers and the watchdog never wait for the disk. A log whose
// file cannot be opened loses its entries silently; the job goes on.
class LiveLog {
public:
    // Opens the file at `path` for writing, emptying it. See CLIWorker for how job logs get a name
    // no other job holds.
    explicit LiveLog(const QString& path);
    ~LiveLog();
    LiveLog(const LiveLog&) = delete;
    LiveLog& operator=(const LiveLog&) = delete;

    // Any thread; returns at once. Entries reach the file in call order.
    void write(const QString& text);
    // Waits for every earlier entry, then closes the file; later writes go nowhere.
    void close();
    bool isOpen() const;

private:
    std::unique_ptr<SerialQueue> q_;
    std::shared_ptr<QFile> handle_;
};
