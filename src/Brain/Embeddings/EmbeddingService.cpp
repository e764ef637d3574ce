#include "Brain/Embeddings/EmbeddingService.h"
#include "Model/JsonParse.h"

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcEmbeddingService, "EmbeddingService")

using nlohmann::json;

namespace {

constexpr int kEmbedChunk = 5;
const char* const kGeminiEmbedModel = "gemini-embedding-001";
const char* const kNomicModel = "nomic-embed-text";

std::mutex& embedProviderLock() {
    static std::mutex lock;
    return lock;
}

std::function<Embeddings::EmbedCredentials()>& embedProvider() {
    static std::function<Embeddings::EmbedCredentials()> provider;
    return provider;
}

QString embedBodyText(const QByteArray& body) {
    const QString text = QString::fromUtf8(body);
    return text.toUtf8() == body ? text : QString();
}

// The numbers of a JSON array as floats; anything else in it is skipped.
Embedding embedNumbers(const json& array) {
    Embedding out;
    out.reserve(array.size());
    for (const json& v : array)
        if (v.is_number()) out.push_back(v.get<float>());
    return out;
}

json embedParse(const QByteArray& body, QString* error) {
    try {
        return json::parse(body.constData(), body.constData() + body.size());
    } catch (const json::exception& e) {
        *error = QString::fromUtf8(e.what());
        return json();
    }
}

}  // namespace

namespace EmbeddingMath {

// Eight running sums instead of one: the compiler keeps them in one vector register, so a 768-value
// product costs a few dozen cycles rather than a chain of 768 dependent additions.
float dot(const float* a, const float* b, int n) {
    float lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) lanes[k] += a[i + k] * b[i + k];
    float tail = 0;
    for (; i < n; ++i) tail += a[i] * b[i];
    return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7])) + tail;
}

float norm(const float* a, int n) { return std::sqrt(dot(a, a, n)); }

float cosine(const float* a, const float* b, int n) {
    if (n <= 0) return 0;
    const float d = dot(a, b, n);
    const float denom = norm(a, n) * norm(b, n);
    return denom > 0 ? d / denom : 0.0f;
}

float cosine(const Embedding& a, const Embedding& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    return cosine(a.data(), b.data(), int(a.size()));
}

}  // namespace EmbeddingMath

namespace EmbeddingService {

Embeddings::EmbedCredentials credentials() {
    std::function<Embeddings::EmbedCredentials()> provider;
    {
        std::lock_guard guard(embedProviderLock());
        provider = embedProvider();
    }
    return provider ? provider() : Embeddings::EmbedCredentials{};
}

void setCredentialsProvider(std::function<Embeddings::EmbedCredentials()> provider) {
    std::lock_guard guard(embedProviderLock());
    embedProvider() = std::move(provider);
}

QString nomicBaseUrl() { return OllamaBackend::configuredBaseUrl(); }

bool isDegenerate(const Embedding& v) {
    if (v.empty()) return true;
    float sum = 0, squares = 0;
    for (float x : v) {
        if (!std::isfinite(x)) return true;
        sum += x;
        squares += x * x;
    }
    if (squares <= 1e-12f) return true;
    const float n = float(v.size());
    const float mean = sum / n;
    const float variance = squares / n - mean * mean;
    return variance <= 1e-9f;
}

std::optional<EmbedRequest> makeEmbedRequest(const QString& text, const Embeddings::EmbedCredentials& creds) {
    if (!creds.cloudReachable()) return std::nullopt;
    QString base = GeminiBackend::configuredBaseUrl();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QUrl url(base + QStringLiteral("/v1beta/models/") + QLatin1String(kGeminiEmbedModel) +
                       QStringLiteral(":embedContent"),
                   QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    EmbedRequest request;
    request.url = url;
    request.headers = {{QByteArrayLiteral("x-goog-api-key"), creds.apiKey->toUtf8()}};
    const json body = {{"content", {{"parts", json::array({{{"text", text.toStdString()}}})}}},
                       {"outputDimensionality", kEmbeddingDims}};
    request.body = QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace));
    request.timeoutSeconds = 15;
    return request;
}

QCoro::Task<OptionalEmbedding> embedGemini(QString text, Embeddings::EmbedCredentials creds) {
    const std::optional<EmbedRequest> request = makeEmbedRequest(text, creds);
    if (!request) co_return std::nullopt;
    const HttpResponse response =
        co_await HttpClient::postJson(request->url, request->body, request->timeoutSeconds, request->headers);
    if (response.transportFailed()) {
        qCWarning(lcEmbeddingService).noquote() << QStringLiteral("EmbeddingService embed error: ") + response.error;
        co_return std::nullopt;
    }
    if (response.status != 200) {
        qCWarning(lcEmbeddingService).noquote()
            << QStringLiteral("EmbeddingService embed HTTP %1 (proxy=false): ").arg(response.status) +
                   embedBodyText(response.body);
        co_return std::nullopt;
    }
    QString error;
    const json root = embedParse(response.body, &error);
    if (!error.isEmpty()) {
        qCWarning(lcEmbeddingService).noquote() << QStringLiteral("EmbeddingService embed error: ") + error;
        co_return std::nullopt;
    }
    if (!root.is_object()) co_return std::nullopt;
    const auto embedding = root.find("embedding");
    if (embedding == root.end() || !embedding->is_object()) co_return std::nullopt;
    const auto values = embedding->find("values");
    if (values == embedding->end() || !values->is_array()) co_return std::nullopt;
    Embedding vector = embedNumbers(*values);
    if (int(vector.size()) != kEmbeddingDims) co_return std::nullopt;
    if (isDegenerate(vector)) {
        qCWarning(lcEmbeddingService).noquote()
            << QStringLiteral("EmbeddingService: embedding Gemini DEGENERE (norm/varianza ~0), scarto → nil (proxy=false)");
        co_return std::nullopt;
    }
    co_return vector;
}

QCoro::Task<std::vector<OptionalEmbedding>> embedGeminiBatch(QStringList texts, Embeddings::EmbedCredentials creds) {
    std::vector<OptionalEmbedding> result(size_t(texts.size()));
    for (qsizetype start = 0; start < texts.size(); start += kEmbedChunk) {
        const qsizetype end = std::min<qsizetype>(start + kEmbedChunk, texts.size());
        // The tasks start as they are made, so the chunk's requests are in flight together.
        std::vector<QCoro::Task<OptionalEmbedding>> chunk;
        chunk.reserve(size_t(end - start));
        for (qsizetype i = start; i < end; ++i) chunk.push_back(embedGemini(texts[i], creds));
        for (qsizetype i = start; i < end; ++i) result[size_t(i)] = co_await std::move(chunk[size_t(i - start)]);
    }
    co_return result;
}

QCoro::Task<std::vector<OptionalEmbedding>> embedNomicBatch(QStringList texts, double timeoutSeconds) {
    const std::vector<OptionalEmbedding> allAbsent(size_t(texts.size()));
    json input = json::array();
    for (const QString& t : texts) input.push_back(t.toStdString());
    const json body = {{"model", kNomicModel}, {"input", input}, {"keep_alive", -1}};
    const HttpResponse response = co_await HttpClient::postJson(
        QUrl(nomicBaseUrl() + QStringLiteral("/api/embed")),
        QByteArray::fromStdString(body.dump(-1, ' ', false, json::error_handler_t::replace)), timeoutSeconds);
    if (response.transportFailed()) {
        qCWarning(lcEmbeddingService).noquote() << QStringLiteral("EmbeddingService Ollama error: ") + response.error;
        co_return allAbsent;
    }
    if (response.status != 200) {
        qCWarning(lcEmbeddingService).noquote()
            << QStringLiteral("EmbeddingService Ollama HTTP %1: ").arg(response.status) + embedBodyText(response.body);
        co_return allAbsent;
    }
    QString error;
    const json root = embedParse(response.body, &error);
    if (!error.isEmpty()) {
        qCWarning(lcEmbeddingService).noquote() << QStringLiteral("EmbeddingService Ollama error: ") + error;
        co_return allAbsent;
    }
    if (!root.is_object()) co_return allAbsent;
    const auto embeddings = root.find("embeddings");
    if (embeddings == root.end() || !embeddings->is_array()) co_return allAbsent;
    for (const json& inner : *embeddings)
        if (!inner.is_array()) co_return allAbsent;
    std::vector<OptionalEmbedding> result;
    result.reserve(embeddings->size());
    for (const json& inner : *embeddings) {
        Embedding vector = embedNumbers(inner);
        if (int(vector.size()) != kEmbeddingDims) {
            result.emplace_back();
        } else if (isDegenerate(vector)) {
            qCWarning(lcEmbeddingService).noquote()
                << QStringLiteral("EmbeddingService: embedding nomic DEGENERE (norm/varianza ~0), scarto → nil");
            result.emplace_back();
        } else {
            result.emplace_back(std::move(vector));
        }
    }
    co_return result;
}

QCoro::Task<OptionalEmbedding> embedNomic(QString text, double timeoutSeconds) {
    QStringList one;
    one.append(text);
    std::vector<OptionalEmbedding> list = co_await embedNomicBatch(one, timeoutSeconds);
    OptionalEmbedding first;
    if (!list.empty()) first = std::move(list.front());
    co_return first;
}

QCoro::Task<std::vector<OptionalEmbedding>> embedBatch(QStringList texts, Embeddings::EmbeddingModel model) {
    if (texts.isEmpty()) co_return std::vector<OptionalEmbedding>{};
    if (model == Embeddings::EmbeddingModel::nomic) co_return co_await embedNomicBatch(texts);
    const Embeddings::EmbedCredentials creds = credentials();
    if (!creds.cloudReachable()) co_return std::vector<OptionalEmbedding>(size_t(texts.size()));
    co_return co_await embedGeminiBatch(texts, creds);
}

QCoro::Task<bool> isNomicInstalled() {
    const HttpResponse response = co_await HttpClient::get(QUrl(nomicBaseUrl() + QStringLiteral("/api/tags")), 3);
    if (response.transportFailed()) co_return false;
    const json root = Json::parseOrDiscarded(response.body);
    if (!root.is_object()) co_return false;
    const auto models = root.find("models");
    if (models == root.end() || !models->is_array()) co_return false;
    for (const json& m : *models) {
        if (!m.is_object()) continue;
        const auto name = m.find("name");
        if (name == m.end() || !name->is_string()) continue;
        const std::string n = name->get<std::string>();
        if (n == "nomic-embed-text" || n == "nomic-embed-text:latest") co_return true;
    }
    co_return false;
}

}  // namespace EmbeddingService
