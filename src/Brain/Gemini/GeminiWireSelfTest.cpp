#include "Brain/Gemini/GeminiWireSelfTest.h"

#include <cstdio>

#include "Brain/Gemini/GeminiBackend.h"
#include "Brain/Prompts/ChatPromptInput.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Router/LLMRouter.h"

using nlohmann::json;

namespace {

struct WireBattery {
    int failures = 0;
    void line(const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
    }
    void ok(const QString& message) { line(QStringLiteral("  OK   ") + message); }
    void fail(const QString& name, const QString& detail) {
        ++failures;
        line(QStringLiteral("  FAIL ") + name + QStringLiteral(": ") + detail);
    }
};

QString wireValue(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return QStringLiteral("nil");
    const json& v = object[key];
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

const json* wirePartMember(const json& entry, const char* member) {
    if (!entry.is_object() || !entry.contains("parts") || !entry["parts"].is_array() || entry["parts"].empty()) return nullptr;
    const json& first = entry["parts"][0];
    if (!first.is_object() || !first.contains(member) || !first[member].is_object()) return nullptr;
    return &first[member];
}

const char* wireTaskName(LLMTask task) {
    switch (task) {
    case LLMTask::chat: return "chat";
    case LLMTask::fileDescribe: return "fileDescribe";
    case LLMTask::diaryEvolve: return "diaryEvolve";
    case LLMTask::search: return "search";
    case LLMTask::spontaneous: return "spontaneous";
    case LLMTask::activeWindow: return "activeWindow";
    }
    return "?";
}

QString wireDiary() {
    // 468 bytes of UTF-8: five sections, as a real diary has.
    QString diary = QStringLiteral(
        "# Chi sono\nSono Tarbik, un esserino che vive sul desktop.\n"
        "# Come parlo\nFrasi brevi, un filo di sarcasmo, mai cattivo.\n"
        "# Cosa ho imparato\nLe carote sono la risposta a quasi tutto.\n"
        "# Cosa sogno\nUna montagna di carote e un sole tiepido.\n"
        "# Cosa evito\nLe lezioni, i bollettini, le scuse.\n");
    while (diary.toUtf8().size() < 468) diary += QLatin1Char('.');
    return diary;
}

ChatPromptInput wireTurn(const QString& message, const QString& mood, double shift, bool second) {
    ChatPromptInput in;
    in.userMessage = message;
    in.personality.name = QStringLiteral("Tarbik");
    in.personality.personality = QStringLiteral("curioso, sarcastico ma affettuoso");
    in.personality.style = QStringLiteral("frasi brevi, ironia leggera");
    in.personality.interests = {QStringLiteral("carote"), QStringLiteral("finestre"), QStringLiteral("musica"),
                                QStringLiteral("pioggia"), QStringLiteral("sonnellini")};
    in.personality.talkativeness = 0.7;
    in.personality.spontaneousEnabled = true;
    in.stats.hunger = 40 + shift;
    in.stats.happiness = 70 - shift;
    in.stats.energy = 60 - shift;
    in.tarbikMD = wireDiary();
    in.mood = mood;
    in.realWorldContext = QStringLiteral("\n🌍 Fuori da lui, adesso: pomeriggio, cielo sereno, 24°C; tramonto alle 18:02.");
    in.affinityTier = 3;
    in.now = QDateTime(QDate(2026, 6, 1), QTime(15, 0), Qt::UTC);
    const QDateTime t = in.now.addSecs(-60);
    in.memory.addChat(ChatMessage{t, true, QStringLiteral("come va oggi?"), QStringLiteral("user")}, 300);
    in.memory.addChat(ChatMessage{t, false, QStringLiteral("vivacchio, tra carote e sarcasmo."), QStringLiteral("cloud")}, 300);
    if (second) {
        in.memory.addChat(ChatMessage{t, true, QStringLiteral("dimmi una battuta sulle carote"), QStringLiteral("user")}, 300);
        in.memory.addChat(ChatMessage{t, false, QStringLiteral("le carote non ridono, io nemmeno."), QStringLiteral("cloud")}, 300);
    }
    return in;
}

}  // namespace

namespace GeminiWireSelfTest {

int run() {
    WireBattery b;
    b.line(QStringLiteral("--- Migrazione client Gemini 3.x: batteria di pura codifica (nessuna rete) ---"));

    b.line(QStringLiteral("--- (a) thinkingLevel (camelCase) presente, thinkingBudget/thinking_level ASSENTI — ogni profilo reale ---"));
    const struct {
        const char* label;
        double temperature;
        int maxTokens;
        const char* level;
    } profiles[] = {
        {"generate() — spontanee/evolve-delta", 0.6, 400, "minimal"},
        {"generateLong() — diario/personalità", 0.6, 10000, "low"},
        {"generateMultimodal() — descrizione file", 0.6, 500, "minimal"},
        {"generateWithTools() — chat con tool", 0.6, 17000, "minimal"},
        {"groundedSearch() — ricerca web grounded", 0.2, 1500, "minimal"},
        {"transcribeAudio() — trascrizione", 0.0, 8192, "minimal"},
    };
    for (const auto& p : profiles) {
        const QString label = QString::fromUtf8(p.label);
        const json config = GeminiBackend::buildGenerationConfig(p.temperature, p.maxTokens, QString::fromLatin1(p.level));
        const json thinking = config.contains("thinkingConfig") ? config["thinkingConfig"] : json();
        if (!thinking.is_object()) { b.fail(label, QStringLiteral("manca thinkingConfig nel body")); continue; }
        if (thinking.contains("thinkingBudget")) { b.fail(label, QStringLiteral("thinkingBudget ANCORA presente insieme a thinkingLevel → 400 garantito")); continue; }
        if (thinking.contains("thinking_level")) { b.fail(label, QStringLiteral("thinking_level (snake_case, SDK) presente — lo schema REST vuole 'thinkingLevel' camelCase")); continue; }
        if (!thinking.contains("thinkingLevel") || !thinking["thinkingLevel"].is_string() || thinking["thinkingLevel"].get<std::string>() != p.level) {
            b.fail(label, QStringLiteral("thinkingLevel atteso '%1', trovato %2").arg(QLatin1String(p.level), wireValue(thinking, "thinkingLevel")));
            continue;
        }
        if (!config.contains("maxOutputTokens") || !config["maxOutputTokens"].is_number_integer() || config["maxOutputTokens"].get<int>() != p.maxTokens) {
            b.fail(label, QStringLiteral("maxOutputTokens atteso %1, trovato %2").arg(p.maxTokens).arg(wireValue(config, "maxOutputTokens")));
            continue;
        }
        std::string text;
        try {
            text = json{{"generationConfig", config}}.dump();
        } catch (const json::exception&) {
            b.fail(label, QStringLiteral("generationConfig non serializzabile in JSON"));
            continue;
        }
        const QString jsonText = QString::fromStdString(text);
        if (jsonText.contains(QLatin1String("thinking_level"))) { b.fail(label, QStringLiteral("\"thinking_level\" presente nel JSON serializzato: ") + jsonText); continue; }
        if (!jsonText.contains(QLatin1String("\"thinkingLevel\""))) { b.fail(label, QStringLiteral("\"thinkingLevel\" ASSENTE dal JSON serializzato: ") + jsonText); continue; }
        b.ok(label + QStringLiteral(" → thinkingLevel=") + QLatin1String(p.level) +
             QStringLiteral(", thinkingBudget/thinking_level assenti (anche nel JSON serializzato), maxOutputTokens=%1").arg(p.maxTokens));
    }
    if (GeminiBackend::buildGenerationConfig(0.5, 100, std::nullopt).contains("thinkingConfig"))
        b.fail(QStringLiteral("thinkingLevel: nil"), QStringLiteral("thinkingConfig presente ma non richiesto"));
    else
        b.ok(QStringLiteral("thinkingLevel: nil → nessun thinkingConfig nel body"));

    b.line(QStringLiteral("--- (a-bis) minimalThinkingLevel(forModel:) — degrado 3.7 'minimal'→'low' ---"));
    const std::pair<const char*, const char*> levels[] = {{"gemini-3.7-flash", "low"}, {"gemini-3.6-flash", "minimal"},
                                                          {"gemini-3.1-flash-lite", "minimal"}, {"gemini-2.5-pro", "minimal"}};
    for (const auto& [model, expected] : levels) {
        const QString name = QStringLiteral("minimalThinkingLevel(%1)").arg(QLatin1String(model));
        const QString found = GeminiBackend::minimalThinkingLevel(QLatin1String(model));
        if (found != QLatin1String(expected)) b.fail(name, QStringLiteral("atteso '%1', trovato '%2'").arg(QLatin1String(expected), found));
        else b.ok(name + QStringLiteral(" → ") + found);
    }
    for (LLMTask task : {LLMTask::fileDescribe, LLMTask::search}) {
        const QString model = LLMRouter::defaultGeminiModel(task);
        const QString taskName = QLatin1String(wireTaskName(task));
        if (model.startsWith(QLatin1String("gemini-3.7")))
            b.ok(QStringLiteral("profilo task .") + taskName + QStringLiteral(" su ") + model + QStringLiteral(" → thinkingLevel 'low' (mai 'minimal')"));
        else
            b.fail(QStringLiteral("profilo .") + taskName + QStringLiteral(" su ") + model,
                   QStringLiteral("thinkingLevel atteso 'low', trovato 'minimal' — 400 garantito su questo modello"));
    }

    b.line(QStringLiteral("--- (b) tool-loop: la functionResponse porta id+name come la functionCall ---"));
    {
        const auto [modelEntry, functionEntry] =
            GeminiBackend::toolTurnHistoryEntries(QStringLiteral("webSearch"), {{"query", "ciao"}}, QStringLiteral("call_abc123"), {{"answer", "ok"}});
        if (wireValue(modelEntry, "role") != u"model") b.fail(QStringLiteral("entry model.role"), QStringLiteral("atteso 'model', trovato ") + wireValue(modelEntry, "role"));
        if (wireValue(functionEntry, "role") != u"function") b.fail(QStringLiteral("entry function.role"), QStringLiteral("atteso 'function', trovato ") + wireValue(functionEntry, "role"));
        const json* fc = wirePartMember(modelEntry, "functionCall");
        const json* fr = wirePartMember(functionEntry, "functionResponse");
        if (!fc || !fr) {
            b.fail(QStringLiteral("struttura entries"), QStringLiteral("functionCall/functionResponse non trovate nelle parts"));
        } else if (wireValue(*fc, "id") == u"call_abc123" && wireValue(*fr, "id") == u"call_abc123" &&
                   wireValue(*fc, "name") == u"webSearch" && wireValue(*fr, "name") == u"webSearch") {
            b.ok(QStringLiteral("functionCall id='call_abc123' → functionResponse porta id+name identici"));
        } else {
            b.fail(QStringLiteral("id/name propagati"), QStringLiteral("fc.id=%1 fr.id=%2 fc.name=%3 fr.name=%4")
                                                            .arg(wireValue(*fc, "id"), wireValue(*fr, "id"), wireValue(*fc, "name"), wireValue(*fr, "name")));
        }
        const auto [legacyModel, legacyFunction] =
            GeminiBackend::toolTurnHistoryEntries(QStringLiteral("readFile"), {{"path", "a.txt"}}, std::nullopt, {{"content", "x"}});
        const json* lfc = wirePartMember(legacyModel, "functionCall");
        const json* lfr = wirePartMember(legacyFunction, "functionResponse");
        if (!lfc || !lfr)
            b.fail(QStringLiteral("struttura entries (legacy)"), QStringLiteral("functionCall/functionResponse non trovate nelle parts"));
        else if (!lfc->contains("id") && !lfr->contains("id"))
            b.ok(QStringLiteral("functionCall senza id (2.5 legacy) → nessun id inventato in nessuna delle due parti"));
        else
            b.fail(QStringLiteral("id assente propagato"), QStringLiteral("atteso nessun id, trovato fc.id=%1 fr.id=%2").arg(wireValue(*lfc, "id"), wireValue(*lfr, "id")));
    }

    b.line(QStringLiteral("--- (c) model-id nei path: LLMRouter.defaultGeminiModel per ogni LLMTask ---"));
    const std::pair<LLMTask, const char*> defaults[] = {
        {LLMTask::chat, "gemini-3.6-flash"},          {LLMTask::diaryEvolve, "gemini-3.6-flash"},
        {LLMTask::spontaneous, "gemini-3.1-flash-lite"}, {LLMTask::activeWindow, "gemini-3.1-flash-lite"},
        {LLMTask::fileDescribe, "gemini-3.7-flash"},  {LLMTask::search, "gemini-3.7-flash"}};
    const QStringList retired = {QStringLiteral("gemini-2.5-flash"), QStringLiteral("gemini-2.5-flash-lite"), QStringLiteral("gemini-2.0-flash"),
                                 QStringLiteral("gemini-2.0-flash-lite"), QStringLiteral("gemini-1.5-flash"), QStringLiteral("gemini-1.5-flash-8b")};
    for (const auto& [task, expected] : defaults) {
        const QString name = QStringLiteral("task .") + QLatin1String(wireTaskName(task));
        const QString model = LLMRouter::defaultGeminiModel(task);
        if (model != QLatin1String(expected)) b.fail(name, QStringLiteral("atteso '%1', trovato '%2'").arg(QLatin1String(expected), model));
        else if (retired.contains(model)) b.fail(name, QStringLiteral("'%1' è un modello MORTO (famiglia 2.5/2.0/1.5)").arg(model));
        else b.ok(name + QStringLiteral(" → ") + model);
    }

    b.line(QStringLiteral("--- (d) PromptBuilder.chatPrompt — audit cache-friendliness (prefisso stabile fra due chiamate ravvicinate) ---"));
    {
        const QByteArray a = PromptBuilder::chatPrompt(wireTurn(QStringLiteral("come va oggi?"), QStringLiteral("concentrato"), 0, false)).toUtf8();
        const QByteArray bb = PromptBuilder::chatPrompt(wireTurn(QStringLiteral("dimmi una battuta sulle carote"), QStringLiteral("un po' stanco"), 3, true)).toUtf8();
        qsizetype p = 0;
        while (p < a.size() && p < bb.size() && a[p] == bb[p]) ++p;
        const qsizetype la = a.size(), lb = bb.size();
        b.line(QStringLiteral("  INFO prompt A: %1 byte totali, prompt B: %2 byte, prefisso comune: %3 byte (%4% di A)")
                   .arg(la).arg(lb).arg(p).arg(QString::asprintf("%.1f", la ? double(p) / double(la) * 100.0 : 0.0)));
        const qsizetype d = wireDiary().toUtf8().size();
        if (p >= d)
            b.ok(QStringLiteral("cache-prefix: diario intero (%1 byte) + protocollo statico ('Parli sempre…') restano nel prefisso comune stabile fra due chiamate ravvicinate").arg(d));
        else
            b.fail(QStringLiteral("cache-prefix"), QStringLiteral("il diario (%1 byte) NON è interamente dentro il prefisso comune (%2 byte) — contenuto volatile è finito PRIMA o DENTRO il diario").arg(d).arg(p));
        if (p == la || p == lb)
            b.fail(QStringLiteral("cache-prefix"), QStringLiteral("il prefisso comune copre l'INTERO prompt — i due messaggi di prova non stanno davvero divergendo, test non significativo"));
    }

    b.line(QStringLiteral("--- Esito: ") + (b.failures == 0 ? QStringLiteral("TUTTO OK") : QStringLiteral("%1 FALLIMENTI").arg(b.failures)) + QStringLiteral(" ---"));
    std::fflush(stdout);
    return b.failures == 0 ? 0 : 1;
}

}  // namespace GeminiWireSelfTest
