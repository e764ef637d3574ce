#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoro/QCoroTask>

#include "Brain/LLMTask.h"

struct ToolSchema;
class ToolRegistry;

// An image handed to a multimodal generation.
struct LLMImage {
    QByteArray data;
    QString mimeType;
};

// The interface of every brain backend. A generation never throws and never returns an error text:
// a backend that cannot answer returns nothing and the caller falls back to another one.
// A backend that only provides displayName, isReady, generate and warmup is complete; the other
// generations default to a plain generate of the same prompt.
class LLMBackend {
public:
    virtual ~LLMBackend() = default;

    // The label shown for the backend in menus, logs and the settings window.
    virtual QString displayName() const = 0;
    // The backend can answer now (key present, program found, model available).
    virtual bool isReady() const = 0;
    // The backend runs generateWithTools itself.
    virtual bool supportsTools() const { return false; }
    // The backend answers on this machine without a network service.
    virtual bool isLocal() const { return false; }

    virtual QCoro::Task<std::optional<QString>> generate(QString prompt) = 0;

    // For requests that need a long answer.
    virtual QCoro::Task<std::optional<QString>> generateLong(QString prompt) {
        co_return co_await generate(std::move(prompt));
    }

    virtual QCoro::Task<std::optional<QString>> generateMultimodal(QString prompt,
                                                                   std::optional<LLMImage> image) {
        co_return co_await generate(std::move(prompt));
    }

    // `onToolStart` runs on the main thread before each tool runs, with the tool's name. Tools and
    // registry are shared so that a coroutine that sleeps never outlives what it points at.
    virtual QCoro::Task<std::optional<QString>> generateWithTools(
        QString prompt, std::shared_ptr<const QList<ToolSchema>> tools,
        std::shared_ptr<ToolRegistry> registry, bool forceFirstTool,
        std::function<void(const QString&)> onToolStart) {
        co_return co_await generate(std::move(prompt));
    }

    // Prepares the backend for a first request; a backend with nothing to load does nothing.
    virtual void warmup() = 0;
};
