#pragma once

#include "Core/Chat/ChatTracer.h"

// The chat router's trace as the process-wide chat trace, which writes one line per message to the
// daily event log.
class SharedChatTracer final : public ChatTracer {
public:
    void begin(const QString& text, std::function<ChatTraceProbe(const QDateTime&)> probe) override;
    void step(const QString& label) override;
    void awaitAsync(const QString& label) override;
    void finish(const std::optional<QString>& reply, const std::optional<QString>& path) override;
};
