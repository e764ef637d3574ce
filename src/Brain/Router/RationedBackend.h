#pragma once

#include <functional>
#include <memory>

#include "Brain/LLMBackend.h"

// Wraps a primary and a fallback backend and asks `consume` before every generation whether the
// primary may be used: the way background chatter is kept within a daily ration. Looking at the
// backend (name, readiness, locality, warm-up) never consumes; each generation consumes exactly
// once, and a granted slot counts even when the primary then answers nothing.
class RationedBackend final : public LLMBackend {
public:
    RationedBackend(std::shared_ptr<LLMBackend> primary, std::shared_ptr<LLMBackend> fallback,
                    std::function<bool()> consume);

    QString displayName() const override { return primary_->displayName(); }
    bool isReady() const override { return primary_->isReady() || fallback_->isReady(); }
    bool supportsTools() const override { return false; }
    bool isLocal() const override { return primary_->isLocal(); }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateLong(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateMultimodal(QString prompt, std::optional<LLMImage> image) override;
    void warmup() override { primary_->warmup(); }

    const std::shared_ptr<LLMBackend>& primary() const { return primary_; }
    const std::shared_ptr<LLMBackend>& fallback() const { return fallback_; }

private:
    std::shared_ptr<LLMBackend> chosen();

    std::shared_ptr<LLMBackend> primary_;
    std::shared_ptr<LLMBackend> fallback_;
    std::function<bool()> consume_;
};
