#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

class Clock;

// Follows one typed chat message at a time through the brain and writes one line about it to the
// daily event log ("chat-trace") when its handling ends: the message, the steps it went through,
// the reply, whether a bubble was shown and the reply reached the chat history, how long it took
// and why the trace was closed. It only observes; it never changes what the pet does.
// Every operation may be called from any thread; time-outs run on the main thread.
class ChatTrace {
public:
    // What the pet showed and stored since the trace began, asked when the line is written.
    struct Probe {
        std::optional<QString> bubbleText;
        std::optional<QString> petReplyInMemory;
    };
    // Called with the moment the trace began.
    using ProbeFunction = std::function<Probe(const QDateTime& since)>;
    // Runs `fire` after `seconds` on the main thread.
    using Scheduler = std::function<void(double seconds, std::function<void()> fire)>;
    // Receives each finished line.
    using Sink = std::function<void(const QString& line)>;

    static constexpr double syncTimeout = 3;
    static constexpr double asyncTimeout = 300;

    // The process-wide trace: the system clock, main-thread timers, the daily event log, and the
    // chat-updated notification.
    static ChatTrace& shared();

    // A trace of its own (tests): `clock` must outlive it.
    ChatTrace(const Clock& clock, Scheduler scheduler, Sink sink);
    ~ChatTrace();
    ChatTrace(const ChatTrace&) = delete;
    ChatTrace& operator=(const ChatTrace&) = delete;

    // Opens the trace of a message. The same text while its trace is still open (a message re-sent
    // after it was parked) adds "rientro" to that trace instead; another open trace is closed as
    // interrupted.
    void begin(const QString& text, ProbeFunction probe);
    // Adds a step to the open trace.
    void step(const QString& label);
    // Adds a step and lets the trace wait for an asynchronous reply (up to 300 s).
    void awaitAsync(const QString& label);
    // Closes the open trace, with `path` as its last step when given.
    void finish(const std::optional<QString>& reply = std::nullopt, const std::optional<QString>& path = std::nullopt);

    // A chat message has been added to the pet's memory.
    void chatUpdated();

    struct State;

private:
    std::shared_ptr<State> state_;
};
