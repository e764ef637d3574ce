#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QFuture>
#include <QPromise>

// One worker thread that runs the tasks given to it one after another, in the order they were
// queued: the loggers' private queue, so a caller never waits for the disk. Tasks must not throw.
class SerialQueue {
public:
    SerialQueue();
    // Runs every task still queued, then stops the worker.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues a task and returns at once.
    void async(std::function<void()> task);
    // Queues a task and waits until it has run. Must not be called from a task of this queue.
    void sync(const std::function<void()>& task);
    // Waits until every task queued so far has run.
    void drain();
    // drain() on every queue of the process (before the folder they write into goes away). Must
    // not be called from a task of any queue.
    static void drainAll();
    // Queues `work` and returns its result as a future, so a coroutine can await it without
    // holding up its own thread.
    template <class T, class Work>
    QFuture<T> later(Work work) {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        async([promise, work = std::move(work)]() mutable {
            promise->addResult(work());
            promise->finish();
        });
        return future;
    }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread worker_;
};
