#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QCoro/QCoroTask>

#include "Model/Embedding.h"
#include "Platform/HttpClient.h"

// Similarity of two embeddings.
namespace EmbeddingMath {
// Cosine similarity; 0 when either vector is empty, the lengths differ or a norm is zero.
float cosine(const float* a, const float* b, int n);
float cosine(const Embedding& a, const Embedding& b);
// Dot product and norm as the store's scan uses them (same accumulation as `cosine`).
float dot(const float* a, const float* b, int n);
float norm(const float* a, int n);
}  // namespace EmbeddingMath

// Turns short texts into 768-value vectors with the cloud model ("gemini-embedding-001") or the
// local model server ("nomic-embed-text"). Stateless apart from the credentials provider; every
// failure gives an absent vector and at most one log line, never an exception.
namespace EmbeddingService {

using OptionalEmbedding = std::optional<Embedding>;

// One cloud embed-content request. The key travels in a header, never in the address.
struct EmbedRequest {
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    double timeoutSeconds = 15;
};

// The current cloud credentials; none until a provider is installed. Safe from any thread.
Embeddings::EmbedCredentials credentials();
void setCredentialsProvider(std::function<Embeddings::EmbedCredentials()> provider);

std::optional<EmbedRequest> makeEmbedRequest(const QString& text, const Embeddings::EmbedCredentials& creds);
QCoro::Task<OptionalEmbedding> embedGemini(QString text, Embeddings::EmbedCredentials creds);
// One entry per text, in order; at most five requests in flight.
QCoro::Task<std::vector<OptionalEmbedding>> embedGeminiBatch(QStringList texts, Embeddings::EmbedCredentials creds);
// One request for all texts; the entries are the server's, in its order (possibly fewer or more).
// The local server is given `timeoutSeconds` to answer.
QCoro::Task<std::vector<OptionalEmbedding>> embedNomicBatch(QStringList texts, double timeoutSeconds = 60);
QCoro::Task<OptionalEmbedding> embedNomic(QString text, double timeoutSeconds = 60);
// The entry point of bulk work. The cloud branch always reads the installed provider.
QCoro::Task<std::vector<OptionalEmbedding>> embedBatch(QStringList texts, Embeddings::EmbeddingModel model);
// The local server lists "nomic-embed-text" (or its ":latest" tag).
QCoro::Task<bool> isNomicInstalled();
bool isDegenerate(const Embedding& v);

// The local server's base address (setting "ollama.baseURL", loopback port 11434 by default).
QString nomicBaseUrl();

}  // namespace EmbeddingService
