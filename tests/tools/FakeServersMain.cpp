// Runs a fake model server in the foreground until killed, for tests that drive the real program:
//   tarbik_fake_servers ollama PORT [REPLY [DELAY_MS [SLOW_WORD]]]   (FAKE_OLLAMA_INSTALLED: the models it holds, comma-separated;
//     FAKE_OLLAMA_EMBED_DELAY_MS: how long every embedding request waits; FAKE_OLLAMA_EMBED_STATUS_FILE:
//     a file, read while the server runs, whose number, when other than 200, makes every embedding
//     request fail with that status; each change is told as "embed status: N")
//     ("{q}" in REPLY stands for the user's message; only messages with SLOW_WORD, when given,
//     wait DELAY_MS; each chat request is also told as "chat: MESSAGE")
//   tarbik_fake_servers gemini PORT KEY [REPLY]
//     (FAKE_GEMINI_TOOL: a function call {"name": …, "args": …} answered to a chat line that holds
//     FAKE_GEMINI_TOOL_WORD, "{q}" in its args standing for the line; the answer after the tool ran
//     waits FAKE_GEMINI_AFTER_TOOL_MS; each is told as "tool-call: LINE" and "after-tool: LINE")
//   tarbik_fake_servers geocoding PORT
// Each request received is told on standard output as "request METHOD PATH key=ok|wrong|none"
// (the cloud key's header compared with the expected key; the key itself is never printed); a
// local model's load, unload or download is followed by "model: NAME keep_alive=VALUE".
#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <QTimer>

#include "support/FakeGeminiServer.h"
#include "support/FakeGeocodingServer.h"
#include "support/FakeOllamaServer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s ollama|gemini PORT [KEY] [REPLY]\n", argv[0]);
        return 2;
    }
    const quint16 port = quint16(args[2].toUInt());
    std::unique_ptr<FakeOllamaServer> ollama;
    std::unique_ptr<FakeGeminiServer> gemini;
    std::unique_ptr<FakeGeocodingServer> geocoding;
    if (args[1] == "geocoding") {
        geocoding = std::make_unique<FakeGeocodingServer>(port);
        if (!geocoding->http.listening()) return 1;
    } else if (args[1] == "ollama") {
        ollama = std::make_unique<FakeOllamaServer>(port);
        if (args.size() > 3) ollama->chatReply = args[3];
        if (args.size() > 4) ollama->chatDelayMs = args[4].toInt();
        if (args.size() > 5) ollama->slowWord = args[5];
        if (qEnvironmentVariableIsSet("FAKE_OLLAMA_INSTALLED"))
            ollama->installed = qEnvironmentVariable("FAKE_OLLAMA_INSTALLED").split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (qEnvironmentVariableIsSet("FAKE_OLLAMA_EMBED_DELAY_MS"))
            ollama->embedDelayMs = qEnvironmentVariableIntValue("FAKE_OLLAMA_EMBED_DELAY_MS");
        if (qEnvironmentVariableIsSet("FAKE_OLLAMA_EMBED_STATUS_FILE")) {
            auto* poll = new QTimer(&app);
            QObject::connect(poll, &QTimer::timeout, [server = ollama.get(), path = qEnvironmentVariable("FAKE_OLLAMA_EMBED_STATUS_FILE")] {
                QFile f(path);
                const int status = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 200;
                if (status <= 0 || status == server->embedStatus) return;
                server->embedStatus = status;
                std::printf("embed status: %d\n", status);
                std::fflush(stdout);
            });
            poll->start(100);
        }
        if (!ollama->http.listening()) return 1;
    } else {
        gemini = std::make_unique<FakeGeminiServer>(port);
        if (args.size() > 3) gemini->key = args[3];
        if (args.size() > 4) gemini->replyText = args[4];
        if (qEnvironmentVariableIsSet("FAKE_GEMINI_TOOL")) {
            const QString call = qEnvironmentVariable("FAKE_GEMINI_TOOL");
            const QString word = qEnvironmentVariable("FAKE_GEMINI_TOOL_WORD");
            const int afterMs = qEnvironmentVariableIntValue("FAKE_GEMINI_AFTER_TOOL_MS");
            gemini->script = [call, word, afterMs, reply = gemini->replyText](const nlohmann::json& body)
                -> std::optional<FakeHttpServer::Response> {
                const QString text = QString::fromStdString(body.dump());
                std::string prompt;
                if (body.contains("contents") && body["contents"].is_array() && !body["contents"].empty()) {
                    const auto& parts = body["contents"][0].value("parts", nlohmann::json::array());
                    if (parts.is_array() && !parts.empty() && parts[0].is_object()) prompt = parts[0].value("text", "");
                }
                static const QRegularExpression asked(QStringLiteral("L'utente ti ha appena scritto: \"([^\n]*)\"(\n|$)"));
                const QString line = asked.match(QString::fromStdString(prompt)).captured(1);
                if (word.isEmpty() || !line.contains(word)) return std::nullopt;
                if (text.contains(QLatin1String("\"functionResponse\""))) {
                    std::printf("after-tool: %s\n", line.toUtf8().constData());
                    std::fflush(stdout);
                    FakeHttpServer::Response r = FakeGeminiServer::text(reply);
                    r.delayMs = afterMs;
                    return r;
                }
                QString filled = call;
                filled.replace(QLatin1String("{q}"), line);
                const auto parsed = nlohmann::json::parse(filled.toStdString(), nullptr, false);
                if (!parsed.is_object()) return std::nullopt;
                std::printf("tool-call: %s\n", line.toUtf8().constData());
                std::fflush(stdout);
                return FakeGeminiServer::functionCall(QString::fromStdString(parsed.value("name", std::string())),
                                                      parsed.value("args", nlohmann::json::object()));
            };
        }
        if (!gemini->http.listening()) return 1;
    }
    const FakeHttpServer* http = ollama ? &ollama->http : gemini ? &gemini->http : &geocoding->http;
    const QByteArray expectedKey = gemini ? gemini->key.toUtf8() : QByteArray();
    size_t told = 0;
    QTimer tell;
    QObject::connect(&tell, &QTimer::timeout, [&] {
        for (; told < http->requests().size(); ++told) {
            const auto& r = http->requests()[told];
            const QByteArray key = r.headers.value("x-goog-api-key");
            const char* verdict = key.isEmpty() ? "none" : key == expectedKey ? "ok" : "wrong";
            std::printf("request %s %s key=%s\n", r.method.constData(), r.path.toUtf8().constData(), verdict);
            // Which model a load, an unload or a download is for.
            if (ollama && (r.path == QLatin1String("/api/generate") || r.path == QLatin1String("/api/pull"))) {
                const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
                if (body.is_object())
                    std::printf("model: %s keep_alive=%s\n", body.value("model", body.value("name", std::string())).c_str(),
                                body.contains("keep_alive") ? body["keep_alive"].dump().c_str() : "none");
            }
            if (ollama && r.path == QLatin1String("/api/chat"))
                std::printf("chat: %s\n",
                            FakeOllamaServer::chatUserText(nlohmann::json::parse(r.body.toStdString(), nullptr, false))
                                .toUtf8()
                                .constData());
        }
        std::fflush(stdout);
    });
    tell.start(100);
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
