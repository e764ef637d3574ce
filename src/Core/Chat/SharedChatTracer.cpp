#include "Core/Chat/SharedChatTracer.h"

#include "Brain/Trace/ChatTrace.h"

void SharedChatTracer::begin(const QString& text, std::function<ChatTraceProbe(const QDateTime&)> probe) {
    ChatTrace::shared().begin(text, [probe = std::move(probe)](const QDateTime& since) {
        const ChatTraceProbe p = probe ? probe(since) : ChatTraceProbe{};
        return ChatTrace::Probe{p.bubbleText, p.petReplyInMemory};
    });
}

void SharedChatTracer::step(const QString& label) { ChatTrace::shared().step(label); }
void SharedChatTracer::awaitAsync(const QString& label) { ChatTrace::shared().awaitAsync(label); }
void SharedChatTracer::finish(const std::optional<QString>& reply, const std::optional<QString>& path) {
    ChatTrace::shared().finish(reply, path);
}
