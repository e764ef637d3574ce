#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "Brain/LLMBackend.h"

// The cloud brain: Google's Gemini REST interface with the user's own key. One POST per request,
// no retry, no state between calls; a request that cannot give a reply gives none, after one log
// line. The key travels only in the "x-goog-api-key" header, never in a URL, a log line or a
// transcript. The base address is a setting ("gemini.baseURL"), the real service by default.
class GeminiBackend final : public LLMBackend {
public:
    GeminiBackend(QString apiKey, QString model, QString baseUrl = {});

    const QString apiKey;
    const QString model;
    const QString baseUrl;

    static QString defaultBaseUrl();
    // The setting, else the real service.
    static QString configuredBaseUrl();

    // The generate-content address of the model; empty when the model id cannot be part of a path.
    QUrl endpoint() const;
    QUrl methodUrl(const QString& method) const;
    // A model id is letters, digits, ".", "-" and "_" only.
    static bool isValidModelId(const QString& model);

    QString displayName() const override { return QStringLiteral("Cloud (Gemini)"); }
    bool isReady() const override { return !apiKey.isEmpty(); }
    bool supportsTools() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateLong(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateMultimodal(QString prompt, std::optional<LLMImage> image) override;
    QCoro::Task<std::optional<QString>> generateWithTools(QString prompt, std::shared_ptr<const QList<ToolSchema>> tools,
                                                          std::shared_ptr<ToolRegistry> registry, bool forceFirstTool,
                                                          std::function<void(const QString&)> onToolStart) override;
    void warmup() override {}

    // One generate-content request; the cleaned first text of the first candidate, or nothing.
    QCoro::Task<std::optional<QString>> call(QString prompt, std::optional<LLMImage> image, int maxTokens,
                                             std::optional<QString> thinkingLevel, double temperature,
                                             double timeoutSeconds) const;
    // One request with Google Search grounding: {"answer", "results"} or {"error"}.
    QCoro::Task<nlohmann::json> groundedSearch(QString query) const;

    static nlohmann::json buildGenerationConfig(double temperature, int maxTokens,
                                                const std::optional<QString>& thinkingLevel);
    // "low" for the models that refuse "minimal", else "minimal".
    static QString minimalThinkingLevel(const QString& model);
    // The model's function call and the function's answer, as two history entries.
    static std::pair<nlohmann::json, nlohmann::json> toolTurnHistoryEntries(const QString& name,
                                                                            const nlohmann::json& args,
                                                                            const std::optional<QString>& id,
                                                                            const nlohmann::json& result);
    static QString toolInstruction();
    static QString fallbackClosingFor(const std::optional<QString>& toolName);
};
