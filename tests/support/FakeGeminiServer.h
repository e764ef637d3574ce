#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "support/FakeHttpServer.h"

// The cloud model's REST interface as documented: POST /v1beta/models/<model>:generateContent and
// :embedContent, GET /v1beta/models, the key in the "x-goog-api-key" header (403 without it, 404
// for an unknown model). generateContent answers from a queue of scripted answers when there is
// one, else with a plain text; a request with the google_search tool gets a grounded answer.
class FakeGeminiServer {
public:
    explicit FakeGeminiServer(quint16 port = 0);

    FakeHttpServer http;
    QString key = QStringLiteral("test-key");
    QStringList models = {QStringLiteral("gemini-3.6-flash"), QStringLiteral("gemini-3.7-flash"),
                          QStringLiteral("gemini-3.1-flash-lite"), QStringLiteral("gemini-embedding-001")};
    QString replyText = QStringLiteral("Ciao dal cloud finto!");
    int embeddingDims = 8;
    int delayMs = 0;
    std::deque<FakeHttpServer::Response> scripted;
    // Asked first about each generateContent body: an answer of its own, or nothing for the usual.
    std::function<std::optional<FakeHttpServer::Response>(const nlohmann::json& body)> script;

    QString baseUrl() const { return http.baseUrl(); }
    // The JSON bodies of the generateContent requests received, in order.
    std::vector<nlohmann::json> generateBodies() const;

    static FakeHttpServer::Response answer(int status, const nlohmann::json& body);
    static FakeHttpServer::Response text(const QString& text, const char* finishReason = "STOP");
    static FakeHttpServer::Response functionCall(const QString& name, const nlohmann::json& args,
                                                 const QString& id = {});

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request& request);
};
