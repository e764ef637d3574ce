#include "support/FakeOllamaServer.h"

using nlohmann::json;

namespace {

FakeHttpServer::Response fakeOllamaAnswer(int status, const json& body) { return {status, QByteArray::fromStdString(body.dump())}; }

json fakeOllamaNames(const QStringList& names) {
    json models = json::array();
    for (const QString& n : names) models.push_back({{"name", n.toStdString()}, {"model", n.toStdString()}, {"size", 1000}});
    return {{"models", models}};
}

// The server's answer for nomic-embed-text: 768 varied values that depend only on the text.
json fakeOllamaVector(const std::string& text) {
    uint32_t state = 2166136261u;
    for (unsigned char c : text) state = (state ^ c) * 16777619u;
    json v = json::array();
    for (int i = 0; i < 768; ++i) {
        state = state * 1664525u + 1013904223u;
        v.push_back(double(int32_t(state >> 8) % 20001 - 10000) / 10000.0);
    }
    return v;
}

}  // namespace

FakeOllamaServer::FakeOllamaServer(quint16 port) : http(port) {
    http.setHandler([this](const FakeHttpServer::Request& r) { return handle(r); });
}

std::vector<QByteArray> FakeOllamaServer::successfulPull() {
    return {"{\"status\":\"pulling manifest\"}\n",
            "{\"status\":\"pulling 8eeb52dfb3bb\",\"digest\":\"sha256:8eeb\",\"total\":2000,\"completed\":1000}\n",
            "{\"status\":\"pulling 8eeb52dfb3bb\",\"digest\":\"sha256:8eeb\",\"total\":2000,\"completed\":2000}\n",
            "{\"status\":\"verifying sha256 digest\"}\n", "{\"status\":\"writing manifest\"}\n", "{\"status\":\"success\"}\n"};
}

std::vector<json> FakeOllamaServer::bodies(const QString& path) const {
    std::vector<json> out;
    for (const auto& r : http.requests())
        if (r.path == path) out.push_back(json::parse(r.body.toStdString(), nullptr, false));
    return out;
}

QString FakeOllamaServer::chatUserText(const json& body) {
    const json messages = body.is_object() ? body.value("messages", json::array()) : json::array();
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->is_object() && it->value("role", std::string()) == "user")
            return QString::fromStdString(it->value("content", std::string()));
    return {};
}

bool FakeOllamaServer::knows(const QString& model) const {
    return installed.contains(model) || installed.contains(model + ":latest");
}

FakeHttpServer::Response FakeOllamaServer::handle(const FakeHttpServer::Request& r) {
    if (r.method == "GET" && r.path == "/api/tags") return fakeOllamaAnswer(200, fakeOllamaNames(installed));
    if (r.method == "GET" && r.path == "/api/ps") return fakeOllamaAnswer(200, fakeOllamaNames(loaded));
    if (r.method != "POST") return {404, "404 page not found", "text/plain"};
    const json body = json::parse(r.body.toStdString(), nullptr, false);
    if (!body.is_object()) return fakeOllamaAnswer(400, {{"error", "invalid JSON"}});
    const QString model = QString::fromStdString(body.value("model", body.value("name", std::string())));
    const auto notFound = [&] {
        return fakeOllamaAnswer(404, {{"error", ("model '" + model + "' not found").toStdString()}});
    };
    if (r.path == "/api/chat") {
        if (!knows(model)) return notFound();
        if (!loaded.contains(model)) loaded << model;
        const QString asked = chatUserText(body);
        QString reply = chatReply;
        reply.replace(QStringLiteral("{q}"), asked);
        FakeHttpServer::Response resp = fakeOllamaAnswer(
            200, {{"model", model.toStdString()},
                  {"created_at", "2026-01-01T00:00:00Z"},
                  {"message", {{"role", "assistant"}, {"content", reply.toStdString()}}},
                  {"done", true}});
        resp.delayMs = slowWord.isEmpty() || asked.contains(slowWord) ? chatDelayMs : 0;
        return resp;
    }
    if (r.path == "/api/generate") {
        if (!knows(model)) return notFound();
        const bool unload = body.contains("keep_alive") && body["keep_alive"] == 0;
        if (unload) loaded.removeAll(model);
        else if (!loaded.contains(model)) loaded << model;
        return fakeOllamaAnswer(200, {{"model", model.toStdString()}, {"response", ""}, {"done", true}});
    }
    if (r.path == "/api/embed") {
        if (!knows(model)) return notFound();
        if (embedStatus != 200) {
            FakeHttpServer::Response resp = fakeOllamaAnswer(embedStatus, {{"error", "embedding failed"}});
            resp.delayMs = embedDelayMs;
            return resp;
        }
        json vectors = json::array();
        const json input = body.value("input", json());
        if (input.is_array()) {
            for (const json& text : input) vectors.push_back(fakeOllamaVector(text.is_string() ? text.get<std::string>() : text.dump()));
        } else {
            vectors.push_back(fakeOllamaVector(input.is_string() ? input.get<std::string>() : input.dump()));
        }
        FakeHttpServer::Response resp = fakeOllamaAnswer(200, {{"model", model.toStdString()}, {"embeddings", vectors}});
        resp.delayMs = embedDelayMs;
        if (!slowWord.isEmpty() && QString::fromStdString(input.dump()).contains(slowWord)) resp.delayMs = chatDelayMs;
        return resp;
    }
    if (r.path == "/api/pull") {
        FakeHttpServer::Response resp;
        resp.status = pullStatus;
        resp.contentType = "application/x-ndjson";
        if (pullStatus != 200) {
            resp.body = R"({"error":"pull failed"})";
            return resp;
        }
        resp.pieces = pullLines.empty() ? successfulPull() : pullLines;
        resp.pieceDelayMs = 5;
        resp.cutShort = pullCutShort;
        // A whole download leaves the model on the server, as the real one does.
        if (!pullCutShort && !model.isEmpty() && !knows(model))
            installed << (model.contains(QLatin1Char(':')) ? model : model + QStringLiteral(":latest"));
        return resp;
    }
    return {404, "404 page not found", "text/plain"};
}
