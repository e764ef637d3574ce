#pragma once

#include <optional>

#include <QString>

class World;

// The chat router behind the world's chat entry: it answers a message that the pet is free to
// answer (commands, intents, local answers, the zero brain or a model), asynchronously, through
// bubbles, voice and memory. The world has already decided that the message is not to be parked.
class ChatResponder {
public:
    virtual ~ChatResponder() = default;
    virtual void answer(World& world, const QString& text, bool bypassRegistry, bool isAntiRepetitionRetry,
                        const std::optional<QString>& extraUserContext) = 0;
    // Answers at once what the pet is doing, even while it is busy.
    virtual void tellCurrentActivity(World& world, const QString& userMessage) = 0;
    // The chat trace of the message in flight: opened when a message arrives (before the world
    // decides to park it), given steps, told it waits for an asynchronous reply (a parked message),
    // closed by whoever answers.
    virtual void traceBegin(World& world, const QString& text) {}
    virtual void traceStep(const QString& step) {}
    virtual void traceAwaitAsync(const QString& step) {}
    virtual void traceFinish(const std::optional<QString>& reply, const std::optional<QString>& path) {}
};

// Answers nothing.
class SilentChatResponder final : public ChatResponder {
public:
    void answer(World&, const QString&, bool, bool, const std::optional<QString>&) override {}
    void tellCurrentActivity(World&, const QString&) override {}
};
