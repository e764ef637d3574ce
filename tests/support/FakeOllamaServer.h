#pragma once

#include <nlohmann/json.hpp>

#include "support/FakeHttpServer.h"

// The local model server's HTTP interface as documented: GET /api/tags and /api/ps, POST
// /api/chat, /api/generate (load with keep_alive -1, unload with 0), /api/embed (768 values per
// text, as nomic-embed-text gives), and /api/pull as a body of one JSON event per line. An unknown
// model answers 404 with {"error": …}.
class FakeOllamaServer {
public:
    explicit FakeOllamaServer(quint16 port = 0);

    FakeHttpServer http;
    QStringList installed = {QStringLiteral("gemma4:latest")};
    QStringList loaded;
    // "{q}" in the reply stands for the user's last message.
    QString chatReply = QStringLiteral("Ciao dal modello locale finto!");
    int chatDelayMs = 0;
    int embedDelayMs = 0;
    // Any other status: every embedding request fails with it, after embedDelayMs.
    int embedStatus = 200;
    // When set, only a message holding this word waits chatDelayMs. Embedding requests of such a
    // message wait as long.
    QString slowWord;
    // The user's last message of a chat request's body.
    static QString chatUserText(const nlohmann::json& body);
    // The pull stream: its lines, and whether it breaks off before its end.
    std::vector<QByteArray> pullLines;
    bool pullCutShort = false;
    int pullStatus = 200;

    QString baseUrl() const { return http.baseUrl(); }
    std::vector<nlohmann::json> bodies(const QString& path) const;

    static std::vector<QByteArray> successfulPull();

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request& request);
    bool knows(const QString& model) const;
};
