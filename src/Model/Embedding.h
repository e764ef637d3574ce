#pragma once

#include <optional>
#include <vector>

#include <QString>

// The model that made an embedding; a search compares only vectors of the same model.
enum class EmbeddingModel { gemini, nomic };

// Every stored or compared vector has exactly this many values.
inline constexpr int kEmbeddingDims = 768;

using Embedding = std::vector<float>;

// The tag written to the database and to the embedding files: "gemini" or "nomic".
inline QString embeddingModelTag(EmbeddingModel model) {
    return model == EmbeddingModel::gemini ? QStringLiteral("gemini") : QStringLiteral("nomic");
}

// The model of a tag; any other text names none.
inline std::optional<EmbeddingModel> embeddingModelFromTag(const QString& tag) {
    if (tag == QLatin1String("gemini")) return EmbeddingModel::gemini;
    if (tag == QLatin1String("nomic")) return EmbeddingModel::nomic;
    return std::nullopt;
}

// What a cloud embedding call needs; reachable when the user's own cloud key is set.
struct EmbedCredentials {
    std::optional<QString> apiKey;
    bool cloudReachable() const { return apiKey && !apiKey->isEmpty(); }
};
