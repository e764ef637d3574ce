#include "support/FakeGeminiServer.h"

#include <QRegularExpression>

using nlohmann::json;

FakeGeminiServer::FakeGeminiServer(quint16 port) : http(port) {
    http.setHandler([this](const FakeHttpServer::Request& r) {
        FakeHttpServer::Response response = handle(r);
        response.delayMs = std::max(response.delayMs, delayMs);
        return response;
    });
}

FakeHttpServer::Response FakeGeminiServer::answer(int status, const nlohmann::json& body) {
    return {status, QByteArray::fromStdString(body.dump())};
}

FakeHttpServer::Response FakeGeminiServer::text(const QString& t, const char* finishReason) {
    return answer(200, {{"candidates",
                       json::array({{{"content", {{"role", "model"}, {"parts", json::array({{{"text", t.toStdString()}}})}}},
                                     {"finishReason", finishReason}}})}});
}

FakeHttpServer::Response FakeGeminiServer::functionCall(const QString& name, const nlohmann::json& args, const QString& id) {
    nlohmann::json call = {{"name", name.toStdString()}, {"args", args}};
    if (!id.isEmpty()) call["id"] = id.toStdString();
    return answer(200, {{"candidates", json::array({{{"content", {{"role", "model"}, {"parts", json::array({{{"functionCall", call}}})}}},
                                                   {"finishReason", "STOP"}}})}});
}

std::vector<nlohmann::json> FakeGeminiServer::generateBodies() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& r : http.requests())
        if (r.path.endsWith(":generateContent")) bodies.push_back(nlohmann::json::parse(r.body.toStdString(), nullptr, false));
    return bodies;
}

FakeHttpServer::Response FakeGeminiServer::handle(const FakeHttpServer::Request& r) {
    const auto error = [](int status, const char* message, const char* state) {
        return answer(status, {{"error", {{"code", status}, {"message", message}, {"status", state}}}});
    };
    if (r.headers.value("x-goog-api-key") != key.toUtf8())
        return error(403, "Method doesn't allow unregistered callers.", "PERMISSION_DENIED");
    if (r.method == "GET" && r.path == "/v1beta/models") {
        nlohmann::json list = nlohmann::json::array();
        for (const QString& m : models)
            list.push_back({{"name", ("models/" + m).toStdString()},
                            {"supportedGenerationMethods",
                             m.contains("embedding") ? json::array({"embedContent"}) : json::array({"generateContent"})}});
        return answer(200, {{"models", list}});
    }
    static const QRegularExpression route(QStringLiteral("^/v1beta/models/([^/:]+):(generateContent|embedContent)$"));
    const auto match = route.match(r.path);
    if (r.method != "POST" || !match.hasMatch()) return error(404, "Not found", "NOT_FOUND");
    if (!models.contains(match.captured(1)))
        return error(404, "models/x is not found for API version v1beta", "NOT_FOUND");
    const nlohmann::json body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
    if (!body.is_object()) return error(400, "Invalid JSON payload received.", "INVALID_ARGUMENT");

    if (match.captured(2) == "embedContent") {
        std::string text;
        if (body.contains("content")) text = body["content"]["parts"][0].value("text", "");
        nlohmann::json values = nlohmann::json::array();
        for (int i = 0; i < embeddingDims; ++i) values.push_back(double((text.size() * 31 + size_t(i) * 7) % 17) / 17.0);
        return answer(200, {{"embedding", {{"values", values}}}});
    }
    if (script)
        if (auto own = script(body)) return *own;
    if (!scripted.empty()) {
        FakeHttpServer::Response next = scripted.front();
        scripted.pop_front();
        return next;
    }
    if (body.contains("tools") && body["tools"].is_array() && !body["tools"].empty() && body["tools"][0].contains("google_search")) {
        return answer(200, {{"candidates", json::array({{{"content", {{"role", "model"}, {"parts", json::array({{{"text", "Risultato trovato."}}})}}},
                                                       {"groundingMetadata", {{"groundingChunks", json::array({{{"web", {{"uri", "https://example.org/a"}, {"title", "example.org"}}}}})}}}}})}});
    }
    return text(replyText);
}
