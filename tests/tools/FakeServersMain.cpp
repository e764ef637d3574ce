// Runs a fake model server in the foreground until killed, for tests that drive the real program:
//   tarbik_fake_servers ollama PORT [REPLY]
//   tarbik_fake_servers gemini PORT KEY [REPLY]
#include <cstdio>
#include <memory>

#include <QCoreApplication>

#include "support/FakeGeminiServer.h"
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
    if (args[1] == "ollama") {
        ollama = std::make_unique<FakeOllamaServer>(port);
        if (args.size() > 3) ollama->chatReply = args[3];
        if (!ollama->http.listening()) return 1;
    } else {
        gemini = std::make_unique<FakeGeminiServer>(port);
        if (args.size() > 3) gemini->key = args[3];
        if (args.size() > 4) gemini->replyText = args[4];
        if (!gemini->http.listening()) return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
