/*
 * Runs queued jobs one at a time on a single worker thread. write() stores a job under its path
 * and wakes the worker; waitFor() and drain() sleep until a finished job makes their condition
 * true. One mutex guards the jobs, their order and the running path, and it is released while a
 * job runs.
 */
#include "Platform/BackgroundWriter.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QCoreApplication>

namespace {

class BackgroundWriterQueue {
public:
    // The worker returns only once stopping_ is set and order_ is empty, so the join lasts until
    // the queued jobs have run.
    ~BackgroundWriterQueue() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void write(const QString& path, std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            // Writing a, b, a leaves the order a, b: the second a replaces the job but keeps the
            // first one's turn.
            auto [it, added] = jobs_.try_emplace(path);
            it->second = std::move(job);
            if (added) order_.push_back(path);
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void waitFor(const QString& path) {
        std::unique_lock lock(mutex_);
        // A path leaves jobs_ before its job runs, so running_ has to be checked as well.
        done_.wait(lock, [&] { return !jobs_.count(path) && running_ != path; });
    }

    void drain() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return jobs_.empty() && running_.isNull(); });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !order_.empty(); });
            if (order_.empty()) return;  // stopping, and nothing left to write
            running_ = order_.front();
            order_.pop_front();
            // Taken out before it runs, so that a write of the same path made meanwhile is queued
            // anew.
            std::function<void()> job = std::move(jobs_[running_]);
            jobs_.erase(running_);
            lock.unlock();
            job();
            lock.lock();
            running_ = QString();
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::unordered_map<QString, std::function<void()>> jobs_;
    std::deque<QString> order_;
    QString running_;
    bool stopping_ = false;
    std::thread worker_;
};

BackgroundWriterQueue& backgroundWriterQueue() {
    static BackgroundWriterQueue queue;
    return queue;
}

}  // namespace

namespace BackgroundWriter {

void write(const QString& path, std::function<void()> job) {
    static const bool drainedAtExit = [] {
        // Also before the application object goes, while everything a write uses still exists.
        if (QCoreApplication::instance()) qAddPostRoutine([] { BackgroundWriter::drain(); });
        return true;
    }();
    (void)drainedAtExit;
    backgroundWriterQueue().write(path, std::move(job));
}

void waitFor(const QString& path) { backgroundWriterQueue().waitFor(path); }

void drain() { backgroundWriterQueue().drain(); }

}  // namespace BackgroundWriter
