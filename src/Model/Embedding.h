#pragma once

#include <optional>
#include <vector>

#include <QString>

using Embedding = std::vector<float>;

// Every stored or compared vector has exactly this many values.
inline constexpr int kEmbeddingDims = 768;

namespace Embeddings {

// The model that made an embedding; a search compares only vectors of the same model.
enum class EmbeddingModel { gemini, nomic };

// What a cloud embedding call needs; reachable when the user's own cloud key is set.
struct EmbedCredentials {
    std::optional<QString> apiKey;
    bool cloudReachable() const { return apiKey && !apiKey->isEmpty(); }
};

// The tag written to the database and to the embedding files: "gemini" or "nomic".
inline QString embeddingModelTag(EmbeddingModel model) {
    return model == EmbeddingModel::gemini ? QStringLiteral("gemini") : QStringLiteral("nomic");
}

}  // namespace Embeddings
