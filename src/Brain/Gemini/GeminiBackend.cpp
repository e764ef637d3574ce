#include "Brain/Gemini/GeminiBackend.h"
#include "Model/JsonParse.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/Tools/ToolRegistry.h"
#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"
#include "Storage/TranscriptLogger.h"

TARBIK_DEFINE_LOG(lcGemini, "Gemini")

using nlohmann::json;

namespace {

// What a request needs of the backend, copied so that a sleeping coroutine owns it.
struct GeminiTarget {
    QString apiKey;
    QString model;
    QUrl endpoint;
};

HttpHeaders geminiHeaders(const QString& key) {
    return {{QByteArrayLiteral("x-goog-api-key"), key.toUtf8()}};
}

QString geminiBodyText(const QByteArray& body) {
    const QString text = QString::fromUtf8(body);
    return text.toUtf8() == body ? text : QString();
}

void geminiDumpBody(TranscriptLogger& transcript, const QByteArray& body) {
    const json parsed = Json::parseOrDiscarded(body);
    if (!parsed.is_discarded()) transcript.jsonSafe(parsed);
    else if (QString::fromUtf8(body).toUtf8() == body) transcript.write(QString::fromUtf8(body), false);
    else transcript.write(QStringLiteral("(non testo)"), false);
}

QByteArray geminiSerialize(const json& body) {
    const std::string text = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

std::string geminiStd(const QString& s) { return s.toStdString(); }

const json* geminiFirstCandidate(const json& root) {
    if (!root.is_object()) return nullptr;
    const auto it = root.find("candidates");
    if (it == root.end() || !it->is_array() || it->empty() || !(*it)[0].is_object()) return nullptr;
    return &(*it)[0];
}

const json* geminiParts(const json& candidate) {
    const auto content = candidate.find("content");
    if (content == candidate.end() || !content->is_object()) return nullptr;
    const auto parts = content->find("parts");
    if (parts == content->end() || !parts->is_array()) return nullptr;
    return &*parts;
}

QCoro::Task<std::optional<QString>> geminiCall(GeminiTarget target, QString prompt, std::optional<LLMImage> image,
                                               int maxTokens, std::optional<QString> thinkingLevel, double temperature,
                                               double timeoutSeconds) {
    TranscriptLogger& transcript = TranscriptLogger::shared();
    if (target.endpoint.isEmpty()) {
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini error: id di modello non valido '%1'").arg(target.model);
        co_return std::nullopt;
    }
    json parts = json::array({{{"text", geminiStd(prompt)}}});
    if (image)
        parts.push_back({{"inline_data",
                          {{"mime_type", geminiStd(image->mimeType)}, {"data", image->data.toBase64().toStdString()}}}});
    const json body = {{"contents", json::array({{{"parts", parts}}})},
                       {"generationConfig", GeminiBackend::buildGenerationConfig(temperature, maxTokens, thinkingLevel)}};

    transcript.section(QStringLiteral("GEMINI CALL — model=%1, image=%2, maxTokens=%3")
                           .arg(target.model, image ? QStringLiteral("true") : QStringLiteral("false"))
                           .arg(maxTokens));
    transcript.write(QStringLiteral("--- REQUEST ---"), false);
    transcript.write(QStringLiteral("endpoint: ") + target.endpoint.toString(), false);
    transcript.jsonSafe(body);

    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse response =
        co_await HttpClient::postJson(target.endpoint, geminiSerialize(body), timeoutSeconds, geminiHeaders(target.apiKey));
    if (response.transportFailed()) {
        transcript.write(QStringLiteral("--- ERROR ---"), false);
        transcript.write(response.error, false);
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini error: ") + response.error;
        co_return std::nullopt;
    }
    transcript.write(QStringLiteral("--- RESPONSE [HTTP %1, %2s] ---")
                         .arg(response.status)
                         .arg(QString::asprintf("%.2f", elapsed.elapsed() / 1000.0)),
                     false);
    geminiDumpBody(transcript, response.body);

    switch (response.status) {
    case 200:
        break;
    case 401:
    case 403:
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini HTTP %1 (chiave non valida o non autorizzata)").arg(response.status);
        co_return std::nullopt;
    case 404:
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini HTTP 404 (modello %1 non disponibile)").arg(target.model);
        co_return std::nullopt;
    case 429:
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini HTTP 429 (quota esaurita)");
        co_return std::nullopt;
    default:
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini HTTP %1: ").arg(response.status) + geminiBodyText(response.body);
        co_return std::nullopt;
    }

    const json root = Json::parseOrDiscarded(response.body);
    const bool shapeOk = root.is_object() && (!root.contains("candidates") || root["candidates"].is_array());
    if (!shapeOk) {
        const QString why = root.is_discarded() ? QStringLiteral("risposta non JSON") : QStringLiteral("risposta di forma inattesa");
        transcript.write(QStringLiteral("--- ERROR ---"), false);
        transcript.write(why, false);
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini error: ") + why;
        co_return std::nullopt;
    }
    const json* candidate = geminiFirstCandidate(root);
    if (candidate) {
        const auto finish = candidate->find("finishReason");
        if (finish != candidate->end() && finish->is_string() && finish->get<std::string>() == "MAX_TOKENS") {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini single-call MAX_TOKENS on %1. Output truncated.").arg(target.model);
            transcript.write(QStringLiteral("--- MAX_TOKENS — output truncated ---"), false);
        }
    }
    const json* parts2 = candidate ? geminiParts(*candidate) : nullptr;
    if (parts2 && !parts2->empty() && (*parts2)[0].is_object()) {
        const json& first = (*parts2)[0];
        const auto text = first.find("text");
        if (text != first.end() && text->is_string()) {
            const std::optional<QString> cleaned = cleanupLLMResponse(QString::fromStdString(text->get<std::string>()));
            transcript.write(QStringLiteral("--- FINAL TEXT RETURNED ---"), false);
            transcript.write(cleaned.value_or(QStringLiteral("(nil)")), false);
            co_return cleaned;
        }
    }
    qCWarning(lcGemini).noquote() << QStringLiteral("Gemini: no text. Raw: ") + geminiBodyText(response.body);
    co_return std::nullopt;
}

// The tool loop's transcript holds every request whole, pretty-printed, and each request resends
// the whole history: on the main thread, a large tool answer would hold the pet still while it is
// copied, formatted and serialized. So each turn's formatting runs on the shared pool while the
// loop waits for it, and the history is shared with it rather than copied.
using GeminiHistory = std::shared_ptr<json>;

// Writes the request of a turn to the transcript and returns its body as sent.
QByteArray geminiPrepareTurn(TranscriptLogger* transcript, GeminiHistory history, std::shared_ptr<const json> declarations,
                             QString model, QString mode, QString endpointLine, int turn) {
    json body = {{"contents", *history},
                 {"generationConfig",
                  GeminiBackend::buildGenerationConfig(0.6, 17000, GeminiBackend::minimalThinkingLevel(model))}};
    if (!declarations->empty()) {
        body["tools"] = json::array({{{"functionDeclarations", *declarations}}});
        body["toolConfig"] = {{"functionCallingConfig", {{"mode", geminiStd(mode)}}}};
        body["systemInstruction"] = {{"parts", json::array({{{"text", geminiStd(GeminiBackend::toolInstruction())}}})}};
    }
    transcript->write(QStringLiteral("--- GEMINI REQUEST — turn %1/5  (model=%2, mode=%3) ---").arg(turn).arg(model, mode), false);
    transcript->write(endpointLine, false);
    transcript->jsonSafe(body);
    return geminiSerialize(body);
}

// Writes the answer of a turn to the transcript and returns it parsed (discarded when not JSON).
std::shared_ptr<const json> geminiReadTurn(TranscriptLogger* transcript, QByteArray body, QString header) {
    transcript->write(header, false);
    auto root = std::make_shared<json>(Json::parseOrDiscarded(body));
    if (!root->is_discarded()) transcript->jsonSafe(*root);
    else if (QString::fromUtf8(body).toUtf8() == body) transcript->write(QString::fromUtf8(body), false);
    else transcript->write(QStringLiteral("(non testo)"), false);
    return root;
}

void geminiWriteJson(TranscriptLogger* transcript, QString header, std::shared_ptr<const json> value) {
    transcript->write(header, false);
    transcript->jsonSafe(*value);
}

// Writes the tool's result to the transcript and adds the call and its answer to the history.
void geminiRecordTool(TranscriptLogger* transcript, GeminiHistory history, QString name, std::shared_ptr<const json> args,
                      std::optional<QString> id, std::shared_ptr<const json> result) {
    transcript->write(QStringLiteral("--- TOOL RESULT — %1 ---").arg(name), false);
    transcript->jsonSafe(*result);
    auto [modelEntry, functionEntry] = GeminiBackend::toolTurnHistoryEntries(name, *args, id, *result);
    history->push_back(std::move(modelEntry));
    history->push_back(std::move(functionEntry));
}

// Runs one tool of the registry; an unknown name is an error result for the model, not a failure.
QCoro::Task<json> geminiRunTool(std::shared_ptr<ToolRegistry> registry, QString name, json args) {
    const ToolRegistry::Entry* entry = registry ? registry->entry(name) : nullptr;
    if (!entry || !entry->exec) co_return json{{"error", geminiStd(QStringLiteral("tool sconosciuto: ") + name)}};
    ToolRegistry::Exec exec = entry->exec;
    co_return co_await exec(std::move(args));
}

QCoro::Task<std::optional<QString>> geminiToolLoop(GeminiTarget target, QString prompt,
                                                   std::shared_ptr<const QList<ToolSchema>> tools,
                                                   std::shared_ptr<ToolRegistry> registry, bool forceFirstTool,
                                                   std::function<void(const QString&)> onToolStart) {
    TranscriptLogger& transcript = TranscriptLogger::shared();
    if (target.endpoint.isEmpty()) {
        qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools error: id di modello non valido '%1'").arg(target.model);
        co_return std::nullopt;
    }
    const auto history =
        std::make_shared<json>(json::array({{{"role", "user"}, {"parts", json::array({{{"text", geminiStd(prompt)}}})}}}));
    auto declarations = std::make_shared<json>(json::array());
    if (tools)
        for (const ToolSchema& schema : *tools)
            declarations->push_back({{"name", geminiStd(schema.name)},
                                     {"description", geminiStd(schema.description)},
                                     {"parameters", schema.parameters}});
    const std::shared_ptr<const json> declared = declarations;
    bool toolRan = false;
    std::optional<QString> lastTool;

    for (int turn = 1; turn <= 5; ++turn) {
        const QString mode = (turn == 1 && forceFirstTool) ? QStringLiteral("ANY") : QStringLiteral("AUTO");
        qCInfo(lcGemini).noquote() << QStringLiteral("Gemini-tools turn %1/5 starting (history=%2 msgs)").arg(turn).arg(history->size());
        QFuture<QByteArray> prepared = QtConcurrent::run(geminiPrepareTurn, &transcript, history, declared, target.model, mode,
                                                         QStringLiteral("endpoint: ") + target.endpoint.toString(), turn);
        const QByteArray request = co_await prepared;

        QElapsedTimer elapsed;
        elapsed.start();
        const HttpResponse response = co_await HttpClient::postJson(target.endpoint, request, 60, geminiHeaders(target.apiKey));
        if (response.transportFailed()) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools error: ") + response.error;
            co_return std::nullopt;
        }
        const double seconds = elapsed.elapsed() / 1000.0;
        qCInfo(lcGemini).noquote() << QStringLiteral("Gemini-tools turn %1 HTTP %2 in %3s").arg(turn).arg(response.status).arg(QString::asprintf("%.1f", seconds));
        QFuture<std::shared_ptr<const json>> read = QtConcurrent::run(
            geminiReadTurn, &transcript, response.body,
            QStringLiteral("--- GEMINI RESPONSE — turn %1  [HTTP %2, %3s] ---").arg(turn).arg(response.status).arg(QString::asprintf("%.2f", seconds)));
        const std::shared_ptr<const json> parsed = co_await read;

        if (response.status == 404) co_return QStringLiteral("(Gemini: il modello %1 non esiste per la tua key)").arg(target.model);
        if (response.status == 429) co_return QStringLiteral("(Gemini: quota esaurita)");
        if (response.status != 200) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools HTTP %1: ").arg(response.status) + geminiBodyText(response.body);
            co_return std::nullopt;
        }
        const json& root = *parsed;
        if (root.is_discarded()) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools error: risposta non JSON");
            co_return std::nullopt;
        }
        const json* candidate = geminiFirstCandidate(root);
        if (!candidate) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools: no candidates. Raw: ") + geminiBodyText(response.body);
            co_return std::nullopt;
        }
        const auto finish = candidate->find("finishReason");
        if (finish != candidate->end() && finish->is_string() && finish->get<std::string>() == "MAX_TOKENS") {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools: MAX_TOKENS hit on %1 — probably a thinking model needs more budget.").arg(target.model);
            co_return QStringLiteral("(modello %1 ha esaurito i token pensando. Prova con gemini-3.6-flash o gemini-3.5-flash dal menu Modello Gemini)").arg(target.model);
        }
        const json* parts = geminiParts(*candidate);
        if (!parts) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools: empty content/parts on model %1. Raw: ").arg(target.model) + geminiBodyText(response.body);
            if (target.model.contains(QLatin1String("-lite")))
                co_return QStringLiteral("(il modello %1 è debole sui tool — passa a gemini-3.6-flash o gemini-3.5-flash dal menu Modello Gemini)").arg(target.model);
            co_return QStringLiteral("(Gemini non ha prodotto risposta — riprova o cambia modello)");
        }

        const json* call = nullptr;
        for (const json& part : *parts) {
            if (!part.is_object()) continue;
            const auto fc = part.find("functionCall");
            if (fc != part.end() && fc->is_object() && fc->contains("name") && (*fc)["name"].is_string()) {
                call = &*fc;
                break;
            }
        }
        if (call) {
            const QString name = QString::fromStdString((*call)["name"].get<std::string>());
            const auto args = std::make_shared<const json>(call->contains("args") && (*call)["args"].is_object() ? (*call)["args"] : json::object());
            std::optional<QString> id;
            if (call->contains("id") && (*call)["id"].is_string()) id = QString::fromStdString((*call)["id"].get<std::string>());
            qCInfo(lcGemini).noquote() << QStringLiteral("Gemini-tools turn %1 → tool '%2'").arg(turn).arg(name);
            QFuture<void> callWritten = QtConcurrent::run(geminiWriteJson, &transcript, QStringLiteral("--- TOOL CALL — %1 ---").arg(name), args);
            co_await callWritten;
            if (onToolStart) onToolStart(name);
            json answer = co_await geminiRunTool(registry, name, *args);
            const auto result = std::make_shared<const json>(std::move(answer));
            QFuture<void> recorded = QtConcurrent::run(geminiRecordTool, &transcript, history, name, args, id, result);
            co_await recorded;
            if (turn == 5) co_return GeminiBackend::fallbackClosingFor(name);
            toolRan = true;
            lastTool = name;
            continue;
        }

        qCInfo(lcGemini).noquote() << QStringLiteral("Gemini-tools turn %1 → text response").arg(turn);
        transcript.write(QStringLiteral("--- FINAL TEXT RESPONSE (turn %1) ---").arg(turn), false);
        std::optional<QString> raw;
        for (const json& part : *parts) {
            if (part.is_object() && part.contains("text") && part["text"].is_string()) {
                raw = QString::fromStdString(part["text"].get<std::string>());
                break;
            }
        }
        if (!raw) {
            qCWarning(lcGemini).noquote() << QStringLiteral("Gemini-tools: no text part. Raw: ") + geminiBodyText(response.body);
            if (toolRan) co_return GeminiBackend::fallbackClosingFor(lastTool);
            co_return std::nullopt;
        }
        QString preview = raw->left(120);
        preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
        qCInfo(lcGemini).noquote() << QStringLiteral("Gemini-tools final text: '%1' (len=%2)").arg(preview).arg(raw->size());
        transcript.write(*raw, false);
        const std::optional<QString> cleaned = cleanupLLMResponse(*raw);
        if (!cleaned && toolRan) {
            const QString phrase = GeminiBackend::fallbackClosingFor(lastTool);
            transcript.write(QStringLiteral("(empty text → fallback: %1)").arg(phrase), false);
            co_return phrase;
        }
        co_return cleaned;
    }
    co_return std::nullopt;
}

QCoro::Task<json> geminiGroundedSearch(GeminiTarget target, QString query) {
    TranscriptLogger& transcript = TranscriptLogger::shared();
    if (target.endpoint.isEmpty()) co_return json{{"error", "modello non valido"}};
    const json body = {
        {"contents", json::array({{{"role", "user"}, {"parts", json::array({{{"text", geminiStd(query)}}})}}})},
        {"tools", json::array({{{"google_search", json::object()}}})},
        {"generationConfig", GeminiBackend::buildGenerationConfig(0.2, 1500, GeminiBackend::minimalThinkingLevel(target.model))}};
    transcript.section(QStringLiteral("GEMINI GROUNDED SEARCH — model=%1").arg(target.model));
    transcript.write(QStringLiteral("query: ") + query, false);

    const HttpResponse response =
        co_await HttpClient::postJson(target.endpoint, geminiSerialize(body), 40, geminiHeaders(target.apiKey));
    if (response.transportFailed()) co_return json{{"error", geminiStd(response.error)}};
    if (response.status != 200) {
        qCWarning(lcGemini).noquote() << QStringLiteral("Grounded search HTTP %1: ").arg(response.status) + geminiBodyText(response.body);
        co_return json{{"error", geminiStd(QStringLiteral("ricerca non riuscita (HTTP %1)").arg(response.status))}};
    }
    const json root = Json::parseOrDiscarded(response.body);
    if (root.is_discarded()) co_return json{{"error", "risposta non leggibile"}};
    const json* candidate = geminiFirstCandidate(root);
    if (!candidate) co_return json{{"error", "nessun risultato"}};

    json result = json::object();
    if (const json* parts = geminiParts(*candidate)) {
        QStringList texts;
        for (const json& part : *parts)
            if (part.is_object() && part.contains("text") && part["text"].is_string())
                texts << QString::fromStdString(part["text"].get<std::string>());
        const QString answer = texts.join(QLatin1Char(' ')).trimmed();
        if (!answer.isEmpty()) result["answer"] = geminiStd(answer);
    }
    const auto meta = candidate->find("groundingMetadata");
    if (meta != candidate->end() && meta->is_object()) {
        const auto chunks = meta->find("groundingChunks");
        if (chunks != meta->end() && chunks->is_array()) {
            json results = json::array();
            for (const json& chunk : *chunks) {
                if (!chunk.is_object() || !chunk.contains("web") || !chunk["web"].is_object()) continue;
                const json& web = chunk["web"];
                results.push_back({{"title", web.contains("title") && web["title"].is_string() ? web["title"] : json("")},
                                   {"url", web.contains("uri") && web["uri"].is_string() ? web["uri"] : json("")}});
                if (results.size() == 5) break;
            }
            if (!results.empty()) result["results"] = results;
        }
    }
    const int answerLen = result.contains("answer") ? QString::fromStdString(result["answer"].get<std::string>()).size() : 0;
    const int sources = result.contains("results") ? int(result["results"].size()) : 0;
    transcript.write(QStringLiteral("grounded answer len=%1, sources=%2").arg(answerLen).arg(sources), false);
    if (result.empty()) co_return json{{"error", "nessun risultato"}};
    co_return result;
}

}  // namespace

GeminiBackend::GeminiBackend(QString apiKey_, QString model_, QString baseUrl_)
    : apiKey(std::move(apiKey_)),
      model(std::move(model_)),
      baseUrl(baseUrl_.isEmpty() ? configuredBaseUrl() : std::move(baseUrl_)) {}

QString GeminiBackend::defaultBaseUrl() { return QStringLiteral("https://generativelanguage.googleapis.com"); }

QString GeminiBackend::configuredBaseUrl() {
    const QString set = Defaults::shared().stringValue(QStringLiteral("gemini.baseURL")).trimmed();
    return set.isEmpty() ? defaultBaseUrl() : set;
}

bool GeminiBackend::isValidModelId(const QString& model) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return plain.match(model).hasMatch() && !model.startsWith(QLatin1Char('.'));
}

QUrl GeminiBackend::methodUrl(const QString& method) const {
    if (!isValidModelId(model)) return {};
    QString base = baseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return QUrl(base + QStringLiteral("/v1beta/models/") + model + QLatin1Char(':') + method);
}

QUrl GeminiBackend::endpoint() const { return methodUrl(QStringLiteral("generateContent")); }

json GeminiBackend::buildGenerationConfig(double temperature, int maxTokens, const std::optional<QString>& thinkingLevel) {
    json config = {{"temperature", temperature}, {"maxOutputTokens", maxTokens}};
    if (thinkingLevel) config["thinkingConfig"] = {{"thinkingLevel", thinkingLevel->toStdString()}};
    return config;
}

QString GeminiBackend::minimalThinkingLevel(const QString& model) {
    return model.startsWith(QLatin1String("gemini-3.7")) ? QStringLiteral("low") : QStringLiteral("minimal");
}

std::pair<json, json> GeminiBackend::toolTurnHistoryEntries(const QString& name, const json& args,
                                                            const std::optional<QString>& id, const json& result) {
    json call = {{"name", name.toStdString()}, {"args", args.is_object() ? args : json::object()}};
    json answer = {{"name", name.toStdString()}, {"response", result}};
    if (id && !id->isEmpty()) {
        call["id"] = id->toStdString();
        answer["id"] = id->toStdString();
    }
    return {{{"role", "model"}, {"parts", json::array({{{"functionCall", call}}})}},
            {{"role", "function"}, {"parts", json::array({{{"functionResponse", answer}}})}}};
}

QString GeminiBackend::toolInstruction() {
    return QStringLiteral(
        "Sei un assistente con funzioni eseguibili. Regole non negoziabili:\n"
        "\n"
        "1. Quando l'utente ti chiede di FARE un'azione (cercare/salvare/leggere/aprire/elencare), DEVI invocare il function call appropriato. Subito.\n"
        "\n"
        "2. NON dire mai \"ora faccio X\" o \"salverò Y\" senza prima chiamare il function call. Le promesse non eseguite sono fallimenti.\n"
        "\n"
        "3. Per richieste a catena (es. \"cerca e salva\"), invoca i tool in sequenza nella stessa risposta, senza testo intermedio. Solo dopo l'ultimo tool produci la frase di chiusura all'utente.\n"
        "\n"
        "4. REGOLA CRITICA — IL FILE È IL VERO OUTPUT, LA CHAT È SOLO RICEVUTA:\n"
        "Quando salvi un file con dati richiesti dall'utente (es. risultati di una ricerca, una lista, un riassunto), il CONTENUTO del file passato a `writeFile` deve essere:\n"
        "- Completo e DETTAGLIATO (descrizioni, link, paragrafi, non solo titoli)\n"
        "- Ben formattato in Markdown con `#` headings, `**grassetti**`, elenchi, link `[testo](url)` quando disponibili\n"
        "- Tutto quello che hai trovato/elaborato — NON una versione abbreviata\n"
        "Mentre la frase di chiusura in chat deve essere BREVE: \"fatto, ho salvato 5 ristoranti in jakarta.md\" e basta. Niente descrizioni dettagliate in chat: quelle stanno nel file.\n"
        "Errore tipico da NON fare: mettere il riassunto secco nel file e il dettaglio ricco in chat. È l'opposto.\n"
        "\n"
        "5. Frase di chiusura in chat SEMPRE al passato (\"ho fatto X\"), mai al futuro.");
}

QString GeminiBackend::fallbackClosingFor(const std::optional<QString>& toolName) {
    const QString name = toolName.value_or(QString());
    if (name == u"webSearch") return QStringLiteral("ho cercato sul web!");
    if (name == u"writeFile") return QStringLiteral("fatto, ho salvato il file!");
    if (name == u"appendFile") return QStringLiteral("fatto, ho aggiunto al file!");
    if (name == u"readFile") return QStringLiteral("ho letto il file.");
    if (name == u"listFiles") return QStringLiteral("ho dato un'occhiata al workspace.");
    if (name == u"openFile") return QStringLiteral("fatto, l'ho aperto!");
    return QStringLiteral("fatto!");
}

QCoro::Task<std::optional<QString>> GeminiBackend::call(QString prompt, std::optional<LLMImage> image, int maxTokens,
                                                        std::optional<QString> thinkingLevel, double temperature,
                                                        double timeoutSeconds) const {
    return geminiCall({apiKey, model, endpoint()}, std::move(prompt), std::move(image), maxTokens,
                      std::move(thinkingLevel), temperature, timeoutSeconds);
}

QCoro::Task<std::optional<QString>> GeminiBackend::generate(QString prompt) {
    return call(std::move(prompt), std::nullopt, 400, minimalThinkingLevel(model), 0.6, 40);
}

QCoro::Task<std::optional<QString>> GeminiBackend::generateLong(QString prompt) {
    return call(std::move(prompt), std::nullopt, 10000, QStringLiteral("low"), 0.6, 40);
}

QCoro::Task<std::optional<QString>> GeminiBackend::generateMultimodal(QString prompt, std::optional<LLMImage> image) {
    return call(std::move(prompt), std::move(image), 500, minimalThinkingLevel(model), 0.6, 40);
}

QCoro::Task<std::optional<QString>> GeminiBackend::generateWithTools(QString prompt,
                                                                     std::shared_ptr<const QList<ToolSchema>> tools,
                                                                     std::shared_ptr<ToolRegistry> registry,
                                                                     bool forceFirstTool,
                                                                     std::function<void(const QString&)> onToolStart) {
    return geminiToolLoop({apiKey, model, endpoint()}, std::move(prompt), std::move(tools), std::move(registry),
                          forceFirstTool, std::move(onToolStart));
}

QCoro::Task<json> GeminiBackend::groundedSearch(QString query) const {
    return geminiGroundedSearch({apiKey, model, endpoint()}, std::move(query));
}
