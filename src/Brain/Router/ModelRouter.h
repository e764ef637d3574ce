#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QString>

#include "Brain/LLMBackend.h"
#include "Brain/LLMSettings.h"
#include "Brain/LLMTask.h"
#include "Brain/ZeroBrain/FallbackBrain.h"

class LLMBackend;

// What the world needs of the model router (LLMRouter, in Brain/Router): the zero brain's picture
// of the pet (written every frame, read by model tasks on other threads, so always under the
// router's lock), the speech key for the voice, and the backend that answers chat right now.
class ModelRouter {
public:
    // The zero brain's fields the world keeps up to date: name, mood word and counters.
    using ZeroBrainView = FallbackBrain;

    virtual ~ModelRouter() = default;

    // A zero brain of its own with the pet as the view pictures it.
    static std::shared_ptr<FallbackBrain> zeroBrain(const ZeroBrainView& view);

    // A consistent copy, taken under the lock.
    virtual FallbackBrain zero() const = 0;
    // Changes the zero brain under the lock; `change` must not call back into the router.
    virtual void updateZero(const std::function<void(FallbackBrain&)>& change) = 0;
    // The cloud text-to-speech key, else the cloud model key; nothing without either.
    virtual std::optional<QString> speechApiKey() const = 0;

    // The cloud model may be used: the user's own cloud key is set.
    virtual bool hasCloudAccess() const = 0;
    // The local model server answered at the last probe.
    virtual bool ollamaAvailable() const { return false; }
    // The local model server is in the brain's order but has not been looked at yet: until it has,
    // backend() cannot know whether it answers.
    virtual bool localStillUnknown() const { return false; }
    // Returns once the server's first look has ended, or after `limitSeconds` however it stands.
    virtual QCoro::Task<void> untilLocalKnown(double limitSeconds) {
        (void)limitSeconds;
        co_return;
    }
    // The backend that answers chat messages right now; never null (the zero brain last).
    virtual std::shared_ptr<LLMBackend> chatBackend() = 0;
    // The backend the chat's cloud model resolves to, asked for its locality and tools.
    virtual std::shared_ptr<LLMBackend> resolvedChatBackend() { return chatBackend(); }
    // The backend that serves a task now; never null. Without a choice per task, the chat's.
    virtual std::shared_ptr<LLMBackend> backend(LLMTask) { return chatBackend(); }
    // The local model server, when the chosen brain's order puts it after a cloud model that just
    // answered nothing (no network, a refused key) and the server is usable now; else null.
    virtual std::shared_ptr<LLMBackend> localAfterCloud() { return nullptr; }
    // The task's backend's reply.
    virtual QCoro::Task<std::optional<QString>> generate(QString prompt, LLMTask task) {
        std::shared_ptr<LLMBackend> b = backend(task);
        co_return co_await b->generate(std::move(prompt));
    }
};

// A router with no backend at all, for tests that script their own: it keeps the zero brain and
// the brain settings' keys, and chat goes to the zero brain.
class BasicModelRouter : public ModelRouter {
public:
    explicit BasicModelRouter(LLMSettings settings = {}) : settings_(std::move(settings)) {}

    FallbackBrain zero() const override {
        std::lock_guard lock(mutex_);
        return zero_;
    }
    void updateZero(const std::function<void(FallbackBrain&)>& change) override {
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
    // A fresh zero brain with the current picture of the pet.
    std::shared_ptr<LLMBackend> chatBackend() override;

protected:
    mutable std::mutex mutex_;
    FallbackBrain zero_;
    LLMSettings settings_;
};
