#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <algorithm>

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "Model/Embedding.h"
#include "support/FakeHttpServer.h"

// A varied 768-value vector that depends only on the seed text.
inline Embedding fixtureEmbedding(const QString& seed) {
    uint32_t state = 2166136261u;
    for (QChar c : seed) state = (state ^ c.unicode()) * 16777619u;
    Embedding v(kEmbeddingDims);
    for (float& x : v) {
        state = state * 1664525u + 1013904223u;
        x = float(int32_t(state >> 8) % 20001 - 10000) / 10000.0f;
    }
    return v;
}

// A unit vector whose cosine with `fixtureAxis()` is exactly `c` (up to float rounding).
inline Embedding fixtureAtCosine(float c) {
    Embedding v(kEmbeddingDims, 0.0f);
    v[0] = c;
    v[1] = std::sqrt(std::max(0.0f, 1.0f - c * c));
    return v;
}

inline Embedding fixtureAxis() { return fixtureAtCosine(1.0f); }

inline nlohmann::json fixtureJsonVector(const Embedding& v) {
    nlohmann::json a = nlohmann::json::array();
    for (float x : v) a.push_back(x);
    return a;
}

// The log lines written while it lives.
class EmbeddingLogCapture {
public:
    EmbeddingLogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            lines() << msg;
        });
    }
    ~EmbeddingLogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static int countStarting(const QString& prefix) {
        int n = 0;
        for (const QString& l : lines())
            if (l.startsWith(prefix)) ++n;
        return n;
    }

private:
    QtMessageHandler previous_;
};

// The embedding endpoints as documented, with answers a test can choose: the cloud service's
// POST /v1beta/models/gemini-embedding-001:embedContent (key in "x-goog-api-key", 403 without
// it) and the local server's POST /api/embed (404 for a model not installed) and GET /api/tags.
// By default every text gets its fixture vector.
class FixtureEmbedServer {
public:
    using Response = FakeHttpServer::Response;

    FixtureEmbedServer() {
        http.setHandler([this](const FakeHttpServer::Request& r) { return handle(r); });
    }

    FakeHttpServer http;
    QString key = QStringLiteral("test-key");
    QStringList installed = {QStringLiteral("gemma4:latest"), QStringLiteral("nomic-embed-text:latest")};
    std::function<Response(const QString& text)> cloudAnswer;
    std::function<Response(const nlohmann::json& body)> localAnswer;

    QString baseUrl() const { return http.baseUrl(); }
    std::vector<nlohmann::json> bodies(const QString& path) const {
        std::vector<nlohmann::json> out;
        for (const auto& r : http.requests())
            if (r.path == path) out.push_back(nlohmann::json::parse(r.body.toStdString(), nullptr, false));
        return out;
    }
    static Response answer(int status, const nlohmann::json& body) {
        return Response{status, QByteArray::fromStdString(body.dump())};
    }
    static Response cloudValues(const nlohmann::json& values) {
        return answer(200, {{"embedding", {{"values", values}}}});
    }
    static Response localVectors(const nlohmann::json& arrays) { return answer(200, {{"embeddings", arrays}}); }

    static constexpr const char* cloudPath = "/v1beta/models/gemini-embedding-001:embedContent";

private:
    Response handle(const FakeHttpServer::Request& r) {
        using nlohmann::json;
        if (r.method == "GET" && r.path == "/api/tags") {
            json models = json::array();
            for (const QString& n : installed) models.push_back({{"name", n.toStdString()}});
            return answer(200, {{"models", models}});
        }
        const json body = json::parse(r.body.toStdString(), nullptr, false);
        if (r.method == "POST" && r.path == cloudPath) {
            if (r.headers.value("x-goog-api-key") != key.toUtf8())
                return answer(403, {{"error", {{"code", 403}, {"status", "PERMISSION_DENIED"}}}});
            const QString text = QString::fromStdString(body["content"]["parts"][0].value("text", ""));
            return cloudAnswer ? cloudAnswer(text) : cloudValues(fixtureJsonVector(fixtureEmbedding(text)));
        }
        if (r.method == "POST" && r.path == "/api/embed") {
            const QString model = QString::fromStdString(body.value("model", std::string()));
            if (!installed.contains(model) && !installed.contains(model + ":latest"))
                return answer(404, {{"error", ("model '" + model + "' not found").toStdString()}});
            if (localAnswer) return localAnswer(body);
            json out = json::array();
            for (const json& t : body["input"])
                out.push_back(fixtureJsonVector(fixtureEmbedding(QString::fromStdString(t.get<std::string>()))));
            return localVectors(out);
        }
        return Response{404, "404 page not found", "text/plain"};
    }
};
