#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "Brain/Tools/FileTools.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Brain/Tools/WebSearchTool.h"
#include "support/FakeGeminiServer.h"
#include "support/TempHome.h"

using nlohmann::json;

namespace {

json fileToolRun(QCoro::Task<json> task) { return QCoro::waitFor(std::move(task)); }

QString fileToolsTestRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// A tool given a pipe. Should it wait on the pipe, the pipe's other end is opened and closed after a
// while: the tool then answers something else than its refusal, and the test fails instead of hanging.
json fileToolOnPipe(QCoro::Task<json> task, const QString& pipe) {
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [pipe] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        QThread::msleep(200);
        if (fd >= 0) ::close(fd);
    });
    release.start(20'000);
    return QCoro::waitFor(std::move(task));
}

}  // namespace

TEST(FileTools, WriteAppendReadListInsideTheWorkspace) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "liste/parole.md"}, {"content", "ciao è"}})),
              json::parse(R"({"ok":true,"path":"parole.md","bytes":7})"));
    EXPECT_EQ(fileToolsTestRead(ws + "/liste/parole.md"), "ciao è");
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "vuoto.txt"}, {"content", ""}}))["bytes"], 0);
    fileToolRun(FileTools::executeAppend({{"filename", "ab.txt"}, {"content", "a"}}));
    EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", "ab.txt"}, {"content", "b"}})), json::parse(R"({"ok":true})"));
    EXPECT_EQ(fileToolsTestRead(ws + "/ab.txt"), "ab");

    const QString longText(10000, 'x');
    fileToolRun(FileTools::executeWrite({{"filename", "lungo.txt"}, {"content", longText.toStdString()}}));
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "lungo.txt"}}))["content"].get<std::string>().size(), 4000u);
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "ab.txt"}})), json::parse(R"({"content":"ab"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", ws.toStdString() + "/ab.txt"}}))["content"], "ab");
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "."}})), json::parse(R"({"error":"non riesco a leggere come testo"})"));
    // What an editor saves: UTF-8 with a byte-order mark reads as its text; bytes that are no UTF-8 do not.
    const std::pair<QByteArray, json> encodings[] = {
        {QByteArray("\xEF\xBB\xBF" "ciao \xC3\xA8"), json{{"content", "ciao è"}}},
        {QByteArray("ciao \xE8"), json{{"error", "non riesco a leggere come testo"}}},
        {QByteArray("\xEF\xBB"), json{{"error", "non riesco a leggere come testo"}}},
    };
    for (const auto& [bytes, expected] : encodings) {
        QFile f(ws + "/codifica.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "codifica.txt"}})), expected) << bytes.toHex().constData();
    }
    QFile::remove(ws + "/codifica.txt");
    EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", "manca.txt"}})), json::parse(R"({"error":"file non trovato"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeRead(json::object())), json::parse(R"({"error":"manca filename"})"));
    EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", "x"}})), json::parse(R"({"error":"argomenti mancanti"})"));

    const json root = fileToolRun(FileTools::executeList(json::object()));
    EXPECT_EQ(root["files"].size(), 4u);
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "liste"}}))["files"][0]["name"], "parole.md");
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "ab.txt"}})), json::parse(R"({"files":[]})"));
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "   "}})), json::parse(R"({"error":"path non permesso"})"));
}

TEST(FileTools, APipeIsRefusedAtOnceAndLeftAsItIs) {
    TempHome home;
    const QString ws = FileTools::workspacePath();
    const QString pipe = ws + "/tubo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A link to the pipe inside the workspace leads to the same pipe.
    ASSERT_TRUE(QFile::link(pipe, ws + "/scorciatoia"));

    const json refused = json::parse(R"({"error":"non è un file normale"})");
    struct Case {
        const char* tool;
        QCoro::Task<json> (*run)(json);
        json args;
        json expected;
    };
    for (const char* name : {"tubo", "scorciatoia"}) {
        const Case cases[] = {
            {"readFile", FileTools::executeRead, {{"filename", name}}, refused},
            {"appendFile", FileTools::executeAppend, {{"filename", name}, {"content", "x"}}, refused},
            {"writeFile", FileTools::executeWrite, {{"filename", name}, {"content", "x"}}, refused},
            {"openFile", FileTools::executeOpen, {{"filename", name}}, refused},
            // Not a folder: nothing to list, as for a file.
            {"listFiles", FileTools::executeList, {{"subdir", name}}, json::parse(R"({"files":[]})")},
        };
        for (const Case& c : cases)
            EXPECT_EQ(fileToolOnPipe(c.run(c.args), pipe), c.expected) << c.tool << " " << name;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    EXPECT_TRUE(QFileInfo(ws + "/scorciatoia").isSymLink());

    // A pipe someone reads is refused all the same, and nothing goes into it.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(fileToolOnPipe(FileTools::executeAppend({{"filename", "tubo"}, {"content", "x"}}), pipe), refused);
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the tool wrote into the pipe";
    ::close(reader);
}

TEST(FileTools, RefusesEveryWayOutOfTheWorkspaceSymlinksIncluded) {
    TempHome home;
    QTemporaryDir outside;
    const QString ws = FileTools::workspacePath();
    QFile secret(outside.filePath("segreto.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("password");
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), ws + "/fuori"));
    ASSERT_TRUE(QFile::link(outside.filePath("segreto.txt"), ws + "/scorciatoia.txt"));

    const json refusedWrite = json::parse(R"j({"error":"path non permesso (deve restare nel workspace)"})j");
    const json refused = json::parse(R"({"error":"path non permesso"})");
    for (const char* name : {"../x.txt", "a..b.txt", "/etc/passwd", "fuori/nuovo.txt", "fuori/segreto.txt", "scorciatoia.txt"}) {
        EXPECT_EQ(fileToolRun(FileTools::executeWrite({{"filename", name}, {"content", "x"}})), refusedWrite) << name;
        EXPECT_EQ(fileToolRun(FileTools::executeAppend({{"filename", name}, {"content", "x"}})), refused) << name;
        EXPECT_EQ(fileToolRun(FileTools::executeRead({{"filename", name}})), refused) << name;
    }
    EXPECT_EQ(fileToolRun(FileTools::executeList({{"subdir", "fuori"}})), refused);
    EXPECT_EQ(fileToolsTestRead(outside.filePath("segreto.txt")), "password");
    EXPECT_FALSE(QFile::exists(outside.filePath("nuovo.txt")));
}

TEST(FileTools, RecentFilesBlockNamesTheNewestVisibleFiles) {
    TempHome home;
    EXPECT_EQ(FileTools::recentFilesPromptBlock(), "");
    const QString ws = FileTools::workspacePath();
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 8; ++i) {
        const QString path = ws + QStringLiteral("/f%1.md").arg(i);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime);
    }
    QDir().mkpath(ws + "/.nascosta");
    QFile hidden(ws + "/.nascosta/h.md");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    const QStringList recent = FileTools::recentRelativeFiles(6);
    EXPECT_EQ(recent, (QStringList{"f7.md", "f6.md", "f5.md", "f4.md", "f3.md", "f2.md"}));
    const QString block = FileTools::recentFilesPromptBlock();
    EXPECT_TRUE(block.startsWith("\n📁 FILE RECENTI NEL TUO WORKSPACE"));
    EXPECT_TRUE(block.contains("\n  • f7.md\n"));
    EXPECT_FALSE(block.contains("h.md"));
    EXPECT_FALSE(block.endsWith('\n'));
}

TEST(FileTools, RegistryHoldsNineToolsAndForwardersWaitForTheirHandlers) {
    TempHome home;
    const auto registry = FileTools::makeRegistry();
    QStringList names;
    for (const ToolSchema& s : registry->schemas()) names << s.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"appendFile", "cambiaImpostazione", "delegaAlWorker", "listFiles", "openFile", "readFile",
                                  "scriviNelDiario", "webSearch", "writeFile"}));
    const auto run = [&](const char* tool, json args) { return QCoro::waitFor(registry->entry(tool)->exec(std::move(args))); };
    EXPECT_EQ(run("delegaAlWorker", {{"task", "   "}}), json::parse(R"({"error":"manca il task da delegare"})"));
    EXPECT_EQ(run("delegaAlWorker", {{"task", 42}}), json::parse(R"({"error":"manca il task da delegare"})"));
    EXPECT_EQ(run("delegaAlWorker", {{"task", "fai"}}), json::parse(R"({"error":"il worker non è disponibile ora"})"));
    EXPECT_EQ(run("cambiaImpostazione", {{"cosa", "tema"}, {"valore", "scuro"}}),
              json::parse(R"({"error":"non posso cambiare le impostazioni ora"})"));
    EXPECT_EQ(run("scriviNelDiario", {{"sezione", "Da evitare"}}), json::parse(R"({"error":"manca sezione/riga da scrivere"})"));

    std::optional<QString> folderSeen = QString("unset");
    registry->delegateHandler = [&folderSeen](QString task, std::optional<QString> folder) -> QCoro::Task<json> {
        folderSeen = folder;
        return []() -> QCoro::Task<json> { co_return json{{"ok", true}}; }();
    };
    EXPECT_EQ(run("delegaAlWorker", {{"task", "fai"}, {"cartella", "  resoconto-vendite "}}), json::parse(R"({"ok":true})"));
    EXPECT_EQ(folderSeen, "resoconto-vendite");
    run("delegaAlWorker", {{"task", "fai"}, {"cartella", " "}});
    EXPECT_EQ(folderSeen, std::nullopt);

    EXPECT_EQ(ToolMessages::bubble("webSearch"), "sto cercando nel web…");
    EXPECT_EQ(ToolMessages::bubble("WebSearch"), "sto facendo qualcosa…");
}

TEST(WebSearchTool, GroundedAnswerFirstThenTheSearchProvider) {
    TempHome home;
    FakeGeminiServer gemini;
    home.defaults().setString("gemini.baseURL", gemini.baseUrl());
    FakeHttpServer tavily;
    tavily.setHandler([](const FakeHttpServer::Request& r) {
        const json body = json::parse(r.body.toStdString());
        if (body["api_key"] != "tvly-ok") return FakeHttpServer::Response{401, "{}"};
        return FakeHttpServer::Response{200, R"({"answer":"pioggia","results":[{"title":"A","url":"https://a","content":"c"},{"title":"B","url":"https://b"},{"title":"C","url":"https://c"},{"title":"D","url":"https://d"},{"title":"E","url":"https://e"}]})"};
    });
    home.defaults().setString("tavily.baseURL", tavily.baseUrl());

    LLMSettings settings;
    std::optional<QString> tavilyKey;
    const auto search = [&] { return QCoro::waitFor(WebSearchTool::executeWith({{"query", "meteo"}}, settings, tavilyKey)); };
    EXPECT_EQ(QCoro::waitFor(WebSearchTool::executeWith(json::object(), settings, tavilyKey)), json::parse(R"({"error":"manca la query"})"));
    // No cloud key and no search key: nothing is sent.
    const json none = search();
    EXPECT_TRUE(none.contains("error"));
    EXPECT_TRUE(gemini.http.requests().empty());
    EXPECT_TRUE(tavily.requests().empty());

    settings.geminiApiKey = gemini.key;
    EXPECT_EQ(search()["answer"], "Risultato trovato.");
    EXPECT_TRUE(tavily.requests().empty());

    gemini.scripted = {FakeGeminiServer::answer(500, json::object())};
    EXPECT_EQ(search(), json::parse(R"({"error":"ricerca non riuscita, riprova tra poco"})"));

    tavilyKey = "tvly-ok";
    gemini.scripted = {FakeGeminiServer::answer(200, {{"candidates", json::array({json::object()})}})};
    const json found = search();
    EXPECT_EQ(found["answer"], "pioggia");
    EXPECT_EQ(found["results"].size(), 4u);
    EXPECT_EQ(found["results"][1], json::parse(R"({"title":"B","url":"https://b","content":""})"));
    EXPECT_EQ(QCoro::waitFor(WebSearchTool::callTavily("x", "sbagliata")), json::parse(R"({"error":"API key Tavily non valida"})"));
}
