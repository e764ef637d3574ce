/*
 * Answers a model's web search by trying two sources in order: grounded search through the Gemini
 * backend, then Tavily when the first is not ready or brings nothing usable. execute loads
 * settings and key on a pool thread and passes them to executeWith, which picks the source;
 * callTavily makes the HTTP request and trims the reply. Results carry "answer", "results" or
 * both, and failures checked here come back as an "error" object. The Tavily key is read from the
 * vault first, then from the defaults.
 */
#include "Brain/Tools/WebSearchTool.h"
#include "Model/JsonParse.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Platform/Defaults.h"
#include "Platform/HttpClient.h"
#include "Platform/Log.h"
#include "Storage/CredentialVault.h"
#include "Storage/KeychainStore.h"
#include "Storage/LLMSettingsStore.h"

TARBIK_DEFINE_LOG(lcWebSearch, "WebSearchTool")

using nlohmann::json;

namespace {

json webSearchError(const QString& text) { return json{{"error", text.toStdString()}}; }

// Carries both lookups out of a single background run, so execute waits only once.
struct WebSearchKeys {
    LLMSettings settings;
    std::optional<QString> tavily;
};

WebSearchKeys webSearchLoadKeys() { return {LLMSettingsStore::load(), TavilySettings::apiKey()}; }

}  // namespace

namespace WebSearchTool {

ToolSchema schema() {
    return {QStringLiteral("webSearch"),
            QStringLiteral("Cerca sul web SOLO dati in TEMPO REALE che NON puoi conoscere a memoria perché cambiano di continuo: meteo attuale, notizie di oggi, prezzi/cambi correnti, orari live, eventi imminenti, disponibilità/aperture adesso. ESEMPI SÌ: 'meteo a Roma adesso', 'prezzo BTC ora', 'notizie di oggi su X', 'a che ora chiude Y oggi'. NON usarlo MAI per: conoscenza generale, STORIA, geografia, fatti, definizioni, traduzioni, spiegazioni, raccomandazioni che già conosci, o quando devi CREARE/SCRIVERE un documento basandoti su ciò che già sai (es. 'racconta la storia di X', 'crea una presentazione su Y') → quelle rispondile/scrivile direttamente dalla tua conoscenza, SENZA cercare. Nel dubbio, NON cercare."),
            {{"type", "object"},
             {"properties", {{"query", {{"type", "string"}, {"description", "La query di ricerca, in italiano o in inglese se serve."}}}}},
             {"required", json::array({"query"})}}};
}

QCoro::Task<json> execute(json args) {
    // The order matters: type and presence are tested before the value is read as a string, since
    // nlohmann::json throws on a type mismatch. Missing, non-string and empty queries all end
    // here, before any key is loaded.
    if (!args.is_object() || !args.contains("query") || !args["query"].is_string() || args["query"].get<std::string>().empty())
        co_return webSearchError(QStringLiteral("manca la query"));
    // The keychain may take a while to answer: never on the main thread.
    QFuture<WebSearchKeys> loading = QtConcurrent::run(webSearchLoadKeys);
    WebSearchKeys keys = co_await loading;
    co_return co_await executeWith(std::move(args), std::move(keys.settings), std::move(keys.tavily));
}

// Repeats the query check, so it also holds for a caller that supplies its own settings and key.
// Parameters are taken by value because the coroutine outlives the call expression while
// suspended.
QCoro::Task<json> executeWith(json args, LLMSettings settings, std::optional<QString> tavilyKey) {
    if (!args.is_object() || !args.contains("query") || !args["query"].is_string() || args["query"].get<std::string>().empty())
        co_return webSearchError(QStringLiteral("manca la query"));
    const QString query = QString::fromStdString(args["query"].get<std::string>());
    const WebSearchKeys keys{std::move(settings), std::move(tavilyKey)};
    // An unset model and an empty one both select the default name.
    const QString model = keys.settings.geminiModel && !keys.settings.geminiModel->isEmpty() ? *keys.settings.geminiModel
                                                                                              : QStringLiteral("gemini-3.6-flash");
    // The cast gives null when the router returns no backend or one of another type; both count as
    // the cloud not being ready.
    const auto cloud = std::dynamic_pointer_cast<GeminiBackend>(LLMRouter::makeCloudBackend(model, keys.settings));
    const bool cloudReady = cloud && cloud->isReady();
    if (cloudReady) {
        const json grounded = co_await cloud->groundedSearch(query);
        // Either field is enough to stop here. Any other reply, an error included, is dropped and
        // the search moves on to Tavily.
        if (grounded.contains("answer") || grounded.contains("results")) co_return grounded;
    }
    if (keys.tavily && !keys.tavily->isEmpty()) co_return co_await callTavily(query, *keys.tavily);
    // Reached without a Tavily key: a ready cloud means the search itself failed, so retrying
    // makes sense; otherwise the user has to configure a source.
    if (cloudReady) co_return webSearchError(QStringLiteral("ricerca non riuscita, riprova tra poco"));
    co_return webSearchError(QStringLiteral("per cercare sul web serve il cervello cloud acceso (o una chiave Tavily)"));
}

QCoro::Task<json> callTavily(QString query, QString apiKey, QString baseUrl) {
    // An empty base falls back to the stored default. Trailing slashes are then stripped, so a
    // base ending in "//" still gives a single slash before "search".
    if (baseUrl.isEmpty()) baseUrl = Defaults::shared().stringValue(QStringLiteral("tavily.baseURL"), QStringLiteral("https://api.tavily.com"));
    while (baseUrl.endsWith(QLatin1Char('/'))) baseUrl.chop(1);
    const QUrl url(baseUrl + QStringLiteral("/search"));
    if (!url.isValid()) co_return webSearchError(QStringLiteral("URL Tavily non valido"));
    const json body = {{"api_key", apiKey.toStdString()}, {"query", query.toStdString()}, {"search_depth", "basic"},
                       {"include_answer", true}, {"max_results", 4}};
    const HttpResponse r = co_await HttpClient::postJson(url, QByteArray::fromStdString(body.dump()), 30);
    // Transport failure is tested first, as no HTTP status is meaningful without a response. A 401
    // gets its own text because the user can act on it; every other status except 200 is logged
    // with its body.
    if (r.transportFailed()) co_return webSearchError(r.error);
    if (r.status == 401) co_return webSearchError(QStringLiteral("API key Tavily non valida"));
    if (r.status != 200) {
        qCWarning(lcWebSearch).noquote() << QStringLiteral("Tavily HTTP %1: ").arg(r.status) + QString::fromUtf8(r.body);
        co_return webSearchError(QStringLiteral("errore HTTP %1 da Tavily").arg(r.status));
    }
    const json root = Json::parseOrDiscarded(r.body);
    if (root.is_discarded()) co_return webSearchError(QStringLiteral("risposta non leggibile"));
    if (!root.is_object()) co_return webSearchError(QStringLiteral("risposta non parsabile"));
    json result = json::object();
    // Each field is tested with contains before indexing, because operator[] on a const json
    // object requires the key to exist. An empty answer is left out.
    if (root.contains("answer") && root["answer"].is_string() && !root["answer"].get<std::string>().empty()) result["answer"] = root["answer"];
    // Without a results array the reply holds just the answer, or is an empty object if there was
    // none.
    if (!root.contains("results") || !root["results"].is_array()) co_return result;
    // One item that is not an object discards the whole list, and only the answer, if present, is
    // returned.
    for (const json& item : root["results"])
        if (!item.is_object()) co_return result;
    json results = json::array();
    for (const json& item : root["results"]) {
        // Caps the list at four even if the service sends more than max_results asked for.
        if (results.size() == 4) break;
        // Text is cut to 500 UTF-16 units, so 1200 become 500; absent or non-string content
        // becomes an empty string.
        const QString content = item.contains("content") && item["content"].is_string()
                                    ? QString::fromStdString(item["content"].get<std::string>()).left(500)
                                    : QString();
        results.push_back({{"title", item.contains("title") ? item["title"] : json("")},
                           {"url", item.contains("url") ? item["url"] : json("")},
                           {"content", content.toStdString()}});
    }
    result["results"] = results;
    co_return result;
}

}  // namespace WebSearchTool

namespace TavilySettings {

std::optional<QString> apiKey() {
    // An empty stored key counts as missing and falls through to the defaults.
    if (auto stored = KeychainStore::vault().get(QStringLiteral("tavily-key")); stored && !stored->isEmpty()) return stored;
    return Defaults::shared().optionalString(QStringLiteral("Tavily.apiKey"));
}

bool setApiKey(const std::optional<QString>& key) {
    if (!KeychainStore::vault().set(key, QStringLiteral("tavily-key"))) return false;
    // Removed only after the vault accepted the change, so a failed write keeps the old copy. Left
    // in place, it would resurface through apiKey once the vault holds no key.
    Defaults::shared().remove(QStringLiteral("Tavily.apiKey"));
    return true;
}

}  // namespace TavilySettings
