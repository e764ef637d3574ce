#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "Brain/LLMBackend.h"
#include "Brain/LocalModelTier.h"

QString emoji(LocalModelTier tier);

struct KnownLocalModel {
    QString id;
    QString label;
    int sizeMB;
    LocalModelTier tier;
};

// The brain backend on the local model server (Ollama, loopback port 11434 by default; the base
// address is the setting "ollama.baseURL"). A plain value: every request is built anew and writes
// its own local transcript; any failure, an answer of another status than 200 included, gives no
// reply.
class OllamaBackend final : public LLMBackend {
public:
    explicit OllamaBackend(QUrl endpoint = defaultEndpoint(), std::optional<QString> modelOverride = std::nullopt);

    // The server's generate address: warm-up and unload go there, chats to /api/chat beside it.
    QUrl endpoint;
    std::optional<QString> modelOverride;

    static QString defaultBaseUrl();
    // The setting, else the loopback default.
    static QString configuredBaseUrl();
    static QUrl defaultEndpoint();
    QUrl chatUrl() const;

    // The override when there is one and it is not blank, else the local brain's model.
    QString model() const;

    QString displayName() const override { return QStringLiteral("Locale (Ollama)"); }
    bool isReady() const override { return true; }
    bool isLocal() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateLong(QString prompt) override;
    void warmup() override;

    // A chat with an optional system message before the user's.
    QCoro::Task<std::optional<QString>> generateChat(QString system, QString user, int numPredict, double timeoutSec) const;
    // Asks the server to drop the model from memory now; failures are ignored.
    QCoro::Task<void> unload() const;

    static const std::vector<KnownLocalModel>& knownModels();
    static LocalModelTier tier(const QString& modelId);
    // The models the server listed at the last look, in its order.
    static QStringList cachedInstalledModels();
    static void setCachedInstalledModels(QStringList models);

private:
    QCoro::Task<std::optional<QString>> call(QString prompt, int numPredict, double timeoutSec) const;
};
