/*
 * Runs queued tasks on one worker thread per queue, and keeps a process-wide set of live queues
 * for drainAll to wait on.
 */
#include "Storage/SerialQueue.h"

#include <future>
#include <set>

namespace {

std::mutex& liveQueuesMutex() {
    static std::mutex m;
    return m;
}

std::set<SerialQueue*>& liveQueues() {
    static std::set<SerialQueue*> queues;
    return queues;
}

}  // namespace

// worker_ is declared last, so the mutex, the condition and the deque exist before the thread uses
// them.
SerialQueue::SerialQueue() : worker_([this] { run(); }) {
    std::lock_guard lock(liveQueuesMutex());
    liveQueues().insert(this);
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(liveQueuesMutex());
        // Leaving the set first waits out a running drainAll, which holds the same mutex and still
        // needs the worker.
        liveQueues().erase(this);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task) {
    std::promise<void> done;
    auto finished = done.get_future();
    async([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

void SerialQueue::drain() {
    sync([] {});
}

void SerialQueue::drainAll() {
    // Held while draining, so no queue goes away under it.
    std::lock_guard lock(liveQueuesMutex());
    for (SerialQueue* queue : liveQueues()) queue->drain();
}

void SerialQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, and nothing left to do
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs with the mutex released, so a task may itself queue more work here.
        task();
    }
}
