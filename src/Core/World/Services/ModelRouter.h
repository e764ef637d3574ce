#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>

#include "Brain/LLMSettings.h"

class FallbackBrain;
class LLMBackend;

// What the world needs of the model router: the no-model brain's view of the pet (written every
// frame, read by model tasks on other threads, so always under the router's lock) and the speech
// key for the voice. Choosing and calling backends is the router's own business.
class ModelRouter {
public:
    // The no-model brain's picture of the pet.
    struct ZeroBrainView {
        QString petName;
        QString moodWord;
        int carrotCount = 0;
        int logCount = 0;
        int affinityScale = 0;
    };

    virtual ~ModelRouter() = default;

    // A no-model brain that knows the pet as the view pictures it.
    static std::shared_ptr<FallbackBrain> zeroBrain(const ZeroBrainView& view);

    // A consistent copy, taken under the lock.
    virtual ZeroBrainView zero() const = 0;
    // Changes the view under the lock; `change` must not call back into the router.
    virtual void updateZero(const std::function<void(ZeroBrainView&)>& change) = 0;
    // The cloud text-to-speech key, else the cloud model key; nothing without either.
    virtual std::optional<QString> speechApiKey() const = 0;

    // The cloud model may be used: the user's own cloud key is set.
    virtual bool hasCloudAccess() const = 0;
    // The local model server answered at the last probe.
    virtual bool ollamaAvailable() const { return false; }
    // The backend that answers chat messages right now; never null (the no-model brain last).
    virtual std::shared_ptr<LLMBackend> chatBackend() = 0;
    // The backend the chat's cloud model name resolves to, asked for its locality and tools.
    virtual std::shared_ptr<LLMBackend> resolvedChatBackend() { return chatBackend(); }
};

// A router with no backend at all: it keeps the no-model brain's view and the brain settings' keys,
// and every request falls through to the local answers.
class BasicModelRouter : public ModelRouter {
public:
    explicit BasicModelRouter(LLMSettings settings = {}) : settings_(std::move(settings)) {}

    ZeroBrainView zero() const override {
        std::lock_guard lock(mutex_);
        return zero_;
    }
    void updateZero(const std::function<void(ZeroBrainView&)>& change) override {
        std::lock_guard lock(mutex_);
        change(zero_);
    }
    std::optional<QString> speechApiKey() const override {
        std::lock_guard lock(mutex_);
        if (settings_.googleTTSApiKey && !settings_.googleTTSApiKey->isEmpty()) return settings_.googleTTSApiKey;
        return settings_.geminiApiKey;
    }
    bool hasCloudAccess() const override {
        std::lock_guard lock(mutex_);
        return settings_.geminiApiKey && !settings_.geminiApiKey->isEmpty();
    }
    // A fresh no-model brain with the current picture of the pet.
    std::shared_ptr<LLMBackend> chatBackend() override;

protected:
    mutable std::mutex mutex_;
    ZeroBrainView zero_;
    LLMSettings settings_;
};
