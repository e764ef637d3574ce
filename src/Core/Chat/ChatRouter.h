#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Core/World/Services/ChatResponder.h"

class ChatTracer;
class IntentRegistry;

// The chat router: answers a message the pet is free to answer with the first stage that takes it
// (the intent table, the no-model brain's simple chat, …), else starts the model stage, which
// answers later without blocking the frame. Main thread only.
class ChatRouter final : public ChatResponder {
public:
    // Without a registry the process-wide one is used, filled with the built-in table if empty.
    explicit ChatRouter(std::shared_ptr<ChatTracer> tracer = {}, IntentRegistry* registry = nullptr);
    ~ChatRouter() override;

    void answer(World& world, const QString& text, bool bypassRegistry, bool isAntiRepetitionRetry,
                const std::optional<QString>& extraUserContext) override;
    void tellCurrentActivity(World& world, const QString& userMessage) override;
    void traceBegin(World& world, const QString& text) override;
    void traceStep(const QString& step) override;
    void traceAwaitAsync(const QString& step) override;
    void traceFinish(const std::optional<QString>& reply, const std::optional<QString>& path) override;

    // A message that asks for something creative or long: only a model answers it.
    // "mangiati i log" and its sisters: the user asks the pet to eat its old logs now.
    static bool wantsLogPurge(const QString& lower);
    static bool isCompound(const QString& lower);
    struct ToolWishes {
        bool wantsSearch = false;
        bool wantsFiles = false;
        bool forceFirstTool() const { return wantsSearch || wantsFiles; }
    };
    static ToolWishes toolWishes(const QString& text);

    ChatTracer& tracer() const { return *tracer_; }

private:
    bool tryIntentTable(World& world, const QString& text, bool compound, bool zeroIsChatBackend);
    void answerClipboardHistory(World& world, const QString& text);
    // Questions about this computer, answered from facts read now.
    bool answerMachineInfo(World& world, const QString& text, const QString& lower);
    bool trySimpleChat(World& world, const QString& text);
    void refreshZeroBrain(World& world);
    void startModelStage(World& world, const QString& text, bool isAntiRepetitionRetry,
                         const std::optional<QString>& extraUserContext);

    std::shared_ptr<ChatTracer> tracer_;
    IntentRegistry* registry_;
};
