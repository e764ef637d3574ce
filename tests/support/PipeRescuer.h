#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

// A test that opens a named pipe by mistake would wait for a writer for ever. After `seconds`, and
// until the rescuer goes, a writer opens and closes each pipe now and then: whoever waits on one
// reads an empty input and goes on, and rescued() tells the test that someone had waited.
class PipeRescuer {
public:
    explicit PipeRescuer(QStringList fifos, int seconds = 15)
        : fifos_(std::move(fifos)), thread_([this, seconds] { run(seconds); }) {}
    ~PipeRescuer() {
        {
            std::lock_guard lock(mutex_);
            gone_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    PipeRescuer(const PipeRescuer&) = delete;
    PipeRescuer& operator=(const PipeRescuer&) = delete;

    bool rescued() const { return rescued_; }

private:
    void run(int seconds) {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return gone_; })) return;
        while (!gone_) {
            for (const QString& fifo : fifos_) {
                // Opens only while a reader waits; never waits itself.
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    rescued_ = true;
                    ::close(fd);
                }
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return gone_; });
        }
    }

    QStringList fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool gone_ = false;
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};
