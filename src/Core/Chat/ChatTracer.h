#pragma once

#include <functional>
#include <optional>

#include <QDateTime>
#include <QString>

// What the pet showed and stored for a traced message, asked when its trace is written.
struct ChatTraceProbe {
    std::optional<QString> bubbleText;
    std::optional<QString> petReplyInMemory;
};

// Follows one chat message at a time through the router and writes one line about it when it is
// answered. Observes only: it never changes what the pet does.
class ChatTracer {
public:
    virtual ~ChatTracer() = default;
    // `probe` is called with the trace's start when the trace is written.
    virtual void begin(const QString& text, std::function<ChatTraceProbe(const QDateTime&)> probe) = 0;
    virtual void step(const QString& label) = 0;
    // The answer comes later (a model, a queued message): only the long time-out closes the trace.
    virtual void awaitAsync(const QString& label) = 0;
    virtual void finish(const std::optional<QString>& reply, const std::optional<QString>& path) = 0;
};

class NullChatTracer final : public ChatTracer {
public:
    void begin(const QString&, std::function<ChatTraceProbe(const QDateTime&)>) override {}
    void step(const QString&) override {}
    void awaitAsync(const QString&) override {}
    void finish(const std::optional<QString>&, const std::optional<QString>&) override {}
};
