#pragma once

#include <deque>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>

#include "Brain/LLMBackend.h"

// A scripted backend: answers from a queue of replies (an empty queue answers nothing), optionally
// after a delay on a timer, and remembers every prompt it was given.
class FakeLLMBackend final : public LLMBackend {
public:
    explicit FakeLLMBackend(QString name = QStringLiteral("fake"), bool local = false)
        : name_(std::move(name)), local_(local) {}

    std::deque<std::optional<QString>> replies;
    int delayMs = 0;
    bool ready = true;
    QStringList prompts;
    int warmups = 0;
    QString model;  // set by the router's model hook

    QString displayName() const override { return name_; }
    bool isReady() const override { return ready; }
    bool isLocal() const override { return local_; }
    void warmup() override { ++warmups; }

    QCoro::Task<std::optional<QString>> generate(QString prompt) override {
        prompts << prompt;
        std::optional<QString> reply;
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        if (delayMs > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delayMs);
            co_await timer;
        }
        co_return reply;
    }

private:
    QString name_;
    bool local_;
};
