#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include <QString>

#include "Brain/LLMSettings.h"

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

    // A consistent copy, taken under the lock.
    virtual ZeroBrainView zero() const = 0;
    // Changes the view under the lock; `change` must not call back into the router.
    virtual void updateZero(const std::function<void(ZeroBrainView&)>& change) = 0;
    // The cloud text-to-speech key, else the cloud model key; nothing without either.
    virtual std::optional<QString> speechApiKey() const = 0;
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

protected:
    mutable std::mutex mutex_;
    ZeroBrainView zero_;
    LLMSettings settings_;
};
