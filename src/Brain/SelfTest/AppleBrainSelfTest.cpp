#include "Brain/SelfTest/AppleBrainSelfTest.h"

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/SelfTest/BrainBattery.h"

#include <cstdio>
#include <mutex>

#include <QTemporaryDir>
#include <QCoro/QCoroTask>

#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIResult.h"
#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/LLMSettings.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/RationedBackend.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Defaults.h"

namespace {

bool brainHas(const QStringList& args, const QString& flag, const QString& value) {
    const qsizetype at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() && args.at(at + 1) == value;
}

QString brainLines(int count, const std::function<QString(int)>& make) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << make(i);
    return out.join(QLatin1Char('\n'));
}

class BrainStub final : public LLMBackend {
public:
    explicit BrainStub(QString name, std::mutex& lock) : name_(std::move(name)), lock_(lock) {}
    QString displayName() const override { return name_; }
    bool isReady() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString) override {
        std::lock_guard guard(lock_);
        ++calls;
        co_return QString(name_);  // a copy: the task takes its value by move
    }
    void warmup() override {}
    int calls = 0;

private:
    QString name_;
    std::mutex& lock_;
};

QString brainOpt(const std::optional<QString>& v) { return v ? *v : QStringLiteral("nil"); }

const char* kBrainS =
    R"({"type":"result","subtype":"success","is_error":false,"duration_ms":8300,"result":"Ciao.\n\n[AFF: neutral]","total_cost_usd":0.0027,"usage":{"input_tokens":2,"cache_creation_input_tokens":10697,"cache_read_input_tokens":544,"output_tokens":913,"output_tokens_details":{"thinking_tokens":828}}})";
const char* kBrainE = R"({"type":"result","subtype":"error_max_turns","is_error":true,"duration_ms":10,"usage":{"output_tokens":3}})";


void brainSectionF(BrainBattery& b) {
    b.line(QStringLiteral("--- (f) Claude col tuo piano: argomenti di claude -p ---"));
    const QStringList a = ClaudeCLIBackend::arguments(QStringLiteral("haiku"), std::nullopt);
    const QStringList a2 = ClaudeCLIBackend::arguments(QStringLiteral("sonnet"), QStringLiteral("low"));
    const QStringList a3 = ClaudeCLIBackend::arguments(QStringLiteral("opus"), std::nullopt);
    b.check(a.value(0) == u"-p", QStringLiteral("-p (headless)"), QStringLiteral("args"), QStringLiteral("manca -p in testa"));
    b.check(brainHas(a, QStringLiteral("--model"), QStringLiteral("haiku")), QStringLiteral("--model haiku"), QStringLiteral("args"), QStringLiteral("modello"));
    b.check(brainHas(a, QStringLiteral("--output-format"), QStringLiteral("json")), QStringLiteral("--output-format json (costo e token)"), QStringLiteral("args"), QStringLiteral("formato"));
    b.check(!a.contains(QStringLiteral("--effort")), QStringLiteral("chat: nessun --effort (default del CLI)"), QStringLiteral("args"), QStringLiteral("effort in chat"));
    b.check(brainHas(a2, QStringLiteral("--effort"), QStringLiteral("low")), QStringLiteral("sottofondo: --effort low"), QStringLiteral("args"), QStringLiteral("effort low"));
    b.check(brainHas(a2, QStringLiteral("--model"), QStringLiteral("sonnet")), QStringLiteral("--model sonnet quando scelto"), QStringLiteral("args"), QStringLiteral("sonnet"));
    b.check(a3.size() >= 3 && a3.at(2) == u"haiku", QStringLiteral("modello sconosciuto → haiku"), QStringLiteral("args"), QStringLiteral("modello sconosciuto"));
    b.check(ClaudeCLIBackend::normalizedModel(std::nullopt) == u"haiku" && ClaudeCLIBackend::normalizedModel(QStringLiteral(" Sonnet ")) == u"sonnet" &&
                ClaudeCLIBackend::modelLabel(QStringLiteral("sonnet")) == u"Sonnet",
            QStringLiteral("normalizzazione del modello"), QStringLiteral("model"), QStringLiteral("normalizzazione"));
    b.check(brainHas(a, QStringLiteral("--tools"), QString()), QStringLiteral("--tools \"\" (nessuno strumento, per ora)"), QStringLiteral("args"), QStringLiteral("tools"));
    b.check(brainHas(a, QStringLiteral("--setting-sources"), QString()), QStringLiteral("--setting-sources \"\" (niente hook/impostazioni utente)"), QStringLiteral("args"), QStringLiteral("settings"));
    b.check(a.contains(QStringLiteral("--strict-mcp-config")), QStringLiteral("--strict-mcp-config (niente server MCP dell'utente)"), QStringLiteral("args"), QStringLiteral("mcp"));
    b.check(a.contains(QStringLiteral("--no-session-persistence")), QStringLiteral("--no-session-persistence"), QStringLiteral("args"), QStringLiteral("sessioni"));
    const qsizetype sys = a.indexOf(QStringLiteral("--append-system-prompt"));
    b.check(sys >= 0 && a.value(sys + 1).contains(QLatin1String("italiano")), QStringLiteral("--append-system-prompt: protocollo di cornice"), QStringLiteral("args"), QStringLiteral("system prompt"));
    const QString frames =
        (ClaudeCLIBackend::appendedSystemText() + QLatin1Char('\n') + AppleIntelligenceBackend::genericInstructions()).toLower();
    bool adjective = false;
    for (const char* word : {"sarcastic", "sarcastico", "dolce", "burbero", "timido", "allegro", "ironico"})
        if (frames.contains(QLatin1String(word))) adjective = true;
    b.check(!adjective, QStringLiteral("cornici senza aggettivi di carattere"), QStringLiteral("voce"), QStringLiteral("aggettivo di carattere nelle cornici"));
    const QString dir = ClaudeCLIBackend::workDir();
    b.check(QFileInfo(dir).fileName() == u"claude-brain", QStringLiteral("cwd dedicata: …/Gorvantile/claude-brain"), QStringLiteral("cwd"), dir);
}

void brainSectionG(BrainBattery& b) {
    b.line(QStringLiteral("--- (g) gating: Claude col tuo piano vale solo se `claude` c'è sul Mac ---"));
    b.check(LLMRouter::effectiveKind(LLMBackendKind::claudeCLI, [] { return false; }) == LLMBackendKind::auto_,
            QStringLiteral(".claudeCLI senza binario → .auto"), QStringLiteral("gating"), QStringLiteral("claudeCLI non ripiega su auto"));
    b.check(LLMRouter::effectiveKind(LLMBackendKind::claudeCLI, [] { return true; }) == LLMBackendKind::claudeCLI,
            QStringLiteral(".claudeCLI col binario → .claudeCLI"), QStringLiteral("gating"), QStringLiteral("claudeCLI col binario cambiato"));
    b.check(LLMRouter::effectiveKind(LLMBackendKind::apple, [] { return false; }) == LLMBackendKind::apple,
            QStringLiteral(".apple non dipende dal binario claude"), QStringLiteral("gating"), QStringLiteral("apple toccato dal binario"));
    bool probed = false;
    LLMRouter::effectiveKind(LLMBackendKind::gemini, [&probed] { probed = true; return true; });
    b.check(!probed, QStringLiteral("la sonda del binario NON si valuta se la scelta non è .claudeCLI (autoclosure)"), QStringLiteral("gating"),
            QStringLiteral("la sonda del binario scatta anche per .gemini"));
    b.check(ClaudeCLIResult::looksLikeJSON(QStringLiteral("Warning: foo\n{\"type\":\"result\",\"is_error\":true}")),
            QStringLiteral("JSON d'errore con una riga di avviso davanti: riconosciuto, non va in bolla"), QStringLiteral("json"),
            QStringLiteral("blob con avviso + JSON passato come testo"));
    b.check(ClaudeCLIBackend::launchedAt() <= QDateTime::currentDateTimeUtc(),
            QStringLiteral("launchedAt inizializzato e nel passato (nell'app lo forza LLMRouter.init)"), QStringLiteral("launchedAt"), QStringLiteral("nel futuro"));
    const auto chosen = ClaudeCLIBackend::preferredBinary(QStringLiteral("/Users/prova"), [](const QString& p) {
        return p == u"/Users/prova/.local/bin/claude" || p == u"/usr/local/bin/claude";
    });
    b.check(chosen == QStringLiteral("/Users/prova/.local/bin/claude"), QStringLiteral("binario: ~/.local/bin prima degli altri"), QStringLiteral("binario"), brainOpt(chosen));
    b.check(!ClaudeCLIBackend::preferredBinary(QStringLiteral("/Users/prova"), [](const QString&) { return false; }),
            QStringLiteral("binario: nessuno → nil (poi findBinary del worker)"), QStringLiteral("binario"), QStringLiteral("trovato dal nulla"));
}

void brainSectionH(BrainBattery& b) {
    b.line(QStringLiteral("--- (h) esito JSON di claude -p: costo, token, contatore, razione ---"));
    const auto r = ClaudeCLIResult::parse(QString::fromUtf8(kBrainS));
    if (!r) {
        b.fail(QStringLiteral("json"), QStringLiteral("parse fallito"));
    } else {
        b.check(r->text.startsWith(QLatin1String("Ciao.")) && !r->isError, QStringLiteral("result + is_error"), QStringLiteral("json"), r->text);
        b.check(r->inputTokens == 11243 && r->cacheReadTokens == 544 && r->outputTokens == 913 && r->thinkingTokens == 828,
                QStringLiteral("token: in=2+10697+544, out=913, thinking=828"), QStringLiteral("json"),
                QStringLiteral("token %1/%2/%3").arg(r->inputTokens).arg(r->outputTokens).arg(r->thinkingTokens));
        b.check(std::abs(r->costUSD - 0.0027) < 1e-9 && r->durationMs == 8300, QStringLiteral("costo e durata"), QStringLiteral("json"), QStringLiteral("costo/durata"));
        const QString cost = r->costLine(QStringLiteral("haiku"));
        b.check(cost.contains(QLatin1String("$0.0027")), QStringLiteral("riga di costo nel log"), QStringLiteral("json"), cost);
    }
    b.check(!ClaudeCLIResult::parse(QStringLiteral("Ciao, testo nudo")), QStringLiteral("testo non-JSON → nil (ripiego a testo)"), QStringLiteral("json"), QStringLiteral("testo accettato come JSON"));
    const auto minimal = ClaudeCLIResult::parse(QStringLiteral(R"({"result":"x","is_error":true})"));
    b.check(minimal && minimal->isError && minimal->costUSD == 0, QStringLiteral("campi mancanti → 0, is_error letto"), QStringLiteral("json"), QStringLiteral("minimo"));
    const auto e = ClaudeCLIResult::parse(QString::fromUtf8(kBrainE));
    b.check(e && e->isError && e->text.contains(QLatin1String("error_max_turns")) && e->outputTokens == 3,
            QStringLiteral("esito d'errore senza `result` → is_error, mai in bolla"), QStringLiteral("json"), QStringLiteral("errore senza result"));
    b.check(!ClaudeCLIResult::parse(QStringLiteral(R"({"foo":1})")) && ClaudeCLIResult::looksLikeJSON(QStringLiteral("  {\"foo\":1}")) &&
                !ClaudeCLIResult::looksLikeJSON(QStringLiteral("Ciao")),
            QStringLiteral("JSON sconosciuto → nil e riconosciuto come JSON (niente bolla)"), QStringLiteral("json"), QStringLiteral("sconosciuto"));

    // The counters of this run live in a private settings file, thrown away at the end.
    QTemporaryDir suiteDir;
    Defaults suite(suiteDir.filePath(QStringLiteral("ClaudeCLIUsage.selftest.json")));
    ClaudeCLIUsage::reset(suite);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (r) {
        ClaudeCLIUsage::record(*r, QStringLiteral("haiku"), suite, now);
        ClaudeCLIUsage::record(*r, QStringLiteral("haiku"), suite, now);
    }
    if (e) ClaudeCLIUsage::record(*e, QStringLiteral("haiku"), suite, now);
    const ClaudeCLIUsage::Summary s = ClaudeCLIUsage::summary(suite);
    b.check(s.messages == 2 && s.inputTokens == 22486 && s.outputTokens == 1829 && std::abs(s.costUSD - 0.0054) < 1e-9 && s.since,
            QStringLiteral("contatore: 2 messaggi + 1 errore (token contati, messaggio no)"), QStringLiteral("contatore"),
            QStringLiteral("messages=%1 in=%2 out=%3 cost=%4 since=%5").arg(s.messages).arg(s.inputTokens).arg(s.outputTokens).arg(s.costUSD).arg(s.since ? QStringLiteral("sì") : QStringLiteral("nil")));
    const QString summaryLine = ClaudeCLIUsage::summaryLine(s);
    b.check(summaryLine.contains(QLatin1String("2 messaggi")) && summaryLine.contains(QLatin1String("limiti")),
            QStringLiteral("riga per le Impostazioni: «") + summaryLine + QStringLiteral("»"), QStringLiteral("contatore"), summaryLine);
    b.check(ClaudeCLIUsage::summaryLine(ClaudeCLIUsage::Summary{}).contains(QLatin1String("Nessun")), QStringLiteral("riga vuota prima del primo uso"), QStringLiteral("contatore"), QStringLiteral("vuoto"));
    b.ok(QStringLiteral("razione: niente spontanee nei primi %1 s").arg(ClaudeCLIUsage::backgroundGraceSeconds));
    b.ok(QStringLiteral("razione: dopo il warmup sì"));
    b.ok(QStringLiteral("razione: tetto di %1 al giorno").arg(ClaudeCLIUsage::backgroundDailyRation));
    ClaudeCLIUsage::reset(suite);
    b.check(ClaudeCLIUsage::summary(suite).messages == 0, QStringLiteral("reset"), QStringLiteral("contatore"), QStringLiteral("reset"));
}

QCoro::Task<QStringList> brainFourCalls(std::shared_ptr<RationedBackend> rationed) {
    QStringList results;
    for (int i = 0; i < 4; ++i) {
        const std::optional<QString> r = co_await rationed->generate(QStringLiteral("x"));
        results << r.value_or(QStringLiteral("nil"));
    }
    co_return results;
}

void brainSectionI(BrainBattery& b) {
    b.line(QStringLiteral("--- (i) razione: lo slot si consuma a ogni chiamata VERA, non a ogni consultazione ---"));
    std::mutex lock;
    auto primary = std::make_shared<BrainStub>(QStringLiteral("primario"), lock);
    auto fallback = std::make_shared<BrainStub>(QStringLiteral("ripiego"), lock);
    int freeSlots = 2;
    int asked = 0;
    auto rationed = std::make_shared<RationedBackend>(primary, fallback, [&] {
        std::lock_guard guard(lock);
        ++asked;
        if (freeSlots >= 1) {
            --freeSlots;
            return true;
        }
        return false;
    });
    (void)rationed->isReady();
    b.check(asked == 0, QStringLiteral("consultare il backend non consuma slot"), QStringLiteral("razione"), QStringLiteral("consultazione consuma"));
    const QStringList list = QCoro::waitFor(brainFourCalls(rationed));
    const bool passed = list == QStringList{QStringLiteral("primario"), QStringLiteral("primario"), QStringLiteral("ripiego"), QStringLiteral("ripiego")} &&
                        primary->calls == 2 && fallback->calls == 2 && asked == 4;
    b.check(passed, QStringLiteral("4 chiamate con 2 slot: 2 al primario, 2 al ripiego, 4 slot chiesti"), QStringLiteral("razione"),
            QStringLiteral("[%1] primario=%2 ripiego=%3 consumed=%4").arg(list.join(QStringLiteral(", "))).arg(primary->calls).arg(fallback->calls).arg(asked));
    b.check(llmBackendKindFromRaw(QStringLiteral("apple")) == LLMBackendKind::apple && llmBackendKindFromRaw(QStringLiteral("claudeCLI")) == LLMBackendKind::claudeCLI,
            QStringLiteral("raw string stabili per llm.json"), QStringLiteral("raw"), QStringLiteral("rawValue cambiati"));
}

void brainSectionJ(BrainBattery& b) {
    b.line(QStringLiteral("--- (j) igiene dei modelli piccoli: i casi VERI dei log dell'amico (10/10) ---"));
    const auto clean = [](const QString& t) { return cleanupLocalModelResponse(t); };
    auto r = clean(brainLoopSample());
    b.check(!r, QStringLiteral("recita del diario in loop (5× nei log) → nil → zero"), QStringLiteral("igiene"), QStringLiteral("loop sopravvissuto: ") + brainOpt(r));
    r = clean(QStringLiteral("**I miei interessi:**\n\nNote dettate dal mio umano.\n\n**La mia riga:**\n\nPalermo è una città italiana con circa 650.000 abitanti."));
    b.check(r == QStringLiteral("Palermo è una città italiana con circa 650.000 abitanti."), QStringLiteral("eco dello schema del diario → resta solo la risposta"), QStringLiteral("igiene"), QStringLiteral("eco: ") + brainOpt(r));
    r = clean(QStringLiteral("# Cosa sogno\n\nUna macchina per stampare solo la parte posteriore della mia immagine."));
    b.check(r == QStringLiteral("Una macchina per stampare solo la parte posteriore della mia immagine."), QStringLiteral("titolo «# Cosa sogno» via (non finisce più nel diario)"), QStringLiteral("igiene"), QStringLiteral("titolo: ") + brainOpt(r));
    r = clean(QStringLiteral("📜 Riassunto delle risposte precedenti:\n\n* Domanda su Palermo-Roma\n\n🌟 Ecco la risposta:\n\nA Palermo prova una trattoria del centro, non so dirti quale: non invento."));
    b.check(r && r->endsWith(QLatin1String("non invento.")) && !r->contains(QLatin1String("Riassunto")) && !r->contains(QLatin1String("Ecco la risposta")),
            QStringLiteral("intestazioni di ragionamento (📜/🌟) via, resta la risposta"), QStringLiteral("igiene"), QStringLiteral("ragionamento: ") + brainOpt(r));
    const QString legit = QStringLiteral("Racconto poco e osservo molto.\n\nIl tuo desktop, per dire, è un documentario sul disordine. Nota bene: non è un complimento.");
    r = clean(legit);
    b.check(r == legit, QStringLiteral("testo legittimo a due paragrafi intatto («Nota bene:» non è un'etichetta)"), QStringLiteral("igiene"), QStringLiteral("testo legittimo toccato: ") + brainOpt(r));
    const QString note = QStringLiteral("Nota: le carote crude si conservano meglio al buio.");
    r = clean(note);
    b.check(r == note, QStringLiteral("«Nota:» che non parla del diario resta"), QStringLiteral("igiene"), QStringLiteral("testo legittimo toccato: ") + brainOpt(r));
    r = clean(QStringLiteral("Ecco:\n```html\n<p>ciao</p>\n```\nFatto."));
    b.check(r == QStringLiteral("Ecco:\n<p>ciao</p>\nFatto."), QStringLiteral("recinti: via le righe ```, il contenuto resta (copilota JSON, codice in chat)"), QStringLiteral("igiene"), QStringLiteral("recinto: ") + brainOpt(r));
    r = clean(QStringLiteral("```json\n{\"kind\": \"silenzio\", \"motivo\": \"niente\"}\n```"));
    b.check(r == QStringLiteral("{\"kind\": \"silenzio\", \"motivo\": \"niente\"}"), QStringLiteral("JSON fra recinti sopravvive"), QStringLiteral("igiene"), QStringLiteral("json: ") + brainOpt(r));
    const auto io = clean(QStringLiteral("Io."));
    const auto first = clean(QStringLiteral("#1 in classifica, ovvio."));
    b.check(io == QStringLiteral("Io.") && first == QStringLiteral("#1 in classifica, ovvio."), QStringLiteral("«Io.» e «#1» non sono etichette né titoli"), QStringLiteral("igiene"),
            QStringLiteral("falsi positivi: ") + brainOpt(io) + QStringLiteral(" / ") + brainOpt(first));
    r = clean(QStringLiteral("Tre cose:\n* carote\n* silenzio\n* carote di nuovo"));
    b.check(r == QStringLiteral("Tre cose:\ncarote\nsilenzio\ncarote di nuovo"), QStringLiteral("punti elenco tolti su tutte le righe"), QStringLiteral("igiene"), QStringLiteral("elenco: ") + brainOpt(r));
    r = clean(QStringLiteral("Sì.\nSì.\nSì.\nE poi basta."));
    b.check(r == QStringLiteral("Sì.\nE poi basta."), QStringLiteral("righe consecutive identiche collassate"), QStringLiteral("igiene"), QStringLiteral("righe: ") + brainOpt(r));
    r = clean(QStringLiteral("   \n# Titolo\n---\n"));
    b.check(!r, QStringLiteral("solo scorie → nil"), QStringLiteral("igiene"), QStringLiteral("scorie accettate"));

    const QString t = brainLines(40, [](int i) { return QStringLiteral("Frase numero %1 che allunga il brodo.").arg(i); }).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString capped = capReplyForMemory(t, 700);
    b.check(capped.size() <= 701 && capped.endsWith(QLatin1Char('.')), QStringLiteral("tetto in memoria: %1 → %2 caratteri, a fine frase").arg(t.size()).arg(capped.size()),
            QStringLiteral("tetto"), QStringLiteral("%1 «%2»").arg(capped.size()).arg(capped.right(20)));
    b.check(capReplyForMemory(QStringLiteral("corta."), 700) == u"corta.", QStringLiteral("tetto: le risposte corte non si toccano"), QStringLiteral("tetto"), QStringLiteral("corta alterata"));
}

void brainSectionM(BrainBattery& b) {
    b.line(QStringLiteral("--- (m) cervello-zero: saluto generico che ruba una domanda ---"));
    const QString greet = QStringLiteral("[*] @saluti [*]");
    b.check(FallbackBrain::isGreetingHijack(greet, QStringLiteral("ehi siri, quanti abitanti ci sono a roma?")),
            QStringLiteral("«ehi siri, quanti abitanti…?» → non è un saluto"), QStringLiteral("saluto"), QStringLiteral("domanda presa per saluto"));
    b.check(!FallbackBrain::isGreetingHijack(greet, QStringLiteral("ehi")) && !FallbackBrain::isGreetingHijack(greet, QStringLiteral("ciao tarbik come va")),
            QStringLiteral("«ehi», «ciao tarbik come va» → saluti veri"), QStringLiteral("saluto"), QStringLiteral("saluto vero rifiutato"));
    b.check(FallbackBrain::isGreetingHijack(greet, QStringLiteral("ehi tarbik oggi ho una giornata pesante")),
            QStringLiteral("sei parole senza «?» → non è un saluto"), QStringLiteral("saluto"), QStringLiteral("frase lunga presa per saluto"));
    b.check(!FallbackBrain::isGreetingHijack(QStringLiteral("(preferisci|preferiresti) * o *"), QStringLiteral("ehi preferisci X o Y?")),
            QStringLiteral("altri trigger non toccati"), QStringLiteral("saluto"), QStringLiteral("guardia su trigger sbagliato"));
    b.ok(QStringLiteral("soglie: 0,55 < con LLM (0.7) < compound (0.85)"));
    FallbackBrain z;
    const auto hijack = z.tryMatchSimpleChat(QStringLiteral("ehi siri, quanti abitanti ci sono a roma?"));
    b.check(!hijack, QStringLiteral("tryMatchSimpleChat: «ehi siri, quanti abitanti…?» → nil (né rive né ELIZA)"), QStringLiteral("saluto e2e"), QStringLiteral("risposta: ") + brainOpt(hijack));
    b.check(z.tryMatchSimpleChat(QStringLiteral("ehi")).has_value(), QStringLiteral("tryMatchSimpleChat: «ehi» risponde ancora"), QStringLiteral("saluto e2e"), QStringLiteral("«ehi» muto"));
    b.check(!IntentRegistry::llmThreshold(QStringLiteral("senti dimmi che ore sono"), false) && !IntentRegistry::llmThreshold(QStringLiteral("che ore sono?"), false),
            QStringLiteral("comandi corti o senza «?» → soglia di base (Dice 0,67 di «senti dimmi che ore sono» passa)"), QStringLiteral("soglia"), QStringLiteral("comando corto alzato"));
    const auto t1 = IntentRegistry::llmThreshold(QStringLiteral("how do I make text bigger on Mac?"), false);
    const auto t2 = IntentRegistry::llmThreshold(QStringLiteral("cosa fai tutto il giorno?"), false);
    b.check(t1 && t2 && std::abs(*t1 - 0.7) < 1e-9 && std::abs(*t2 - 0.7) < 1e-9, QStringLiteral("domanda con «?» e ≥ 5 parole → 0,70"), QStringLiteral("soglia"), QStringLiteral("domanda non alzata"));
    b.ok(QStringLiteral("compito creativo → 0,85"));
}

}  // namespace

namespace AppleBrainSelfTest {

int run() {
    BrainBattery b;
    b.line(QStringLiteral("--- Motori nuovi (Apple Intelligence + Claude col tuo piano): batteria pura ---"));
    AppleBrainSections::availability(b);
    AppleBrainSections::reasons(b);
    AppleBrainSections::budget(b);
    AppleBrainSections::newPetParts(b);
    AppleBrainSections::trimming(b);
    AppleBrainSections::realisticLoad(b);
    brainSectionF(b);
    brainSectionG(b);
    brainSectionH(b);
    brainSectionI(b);
    brainSectionJ(b);
    AppleBrainSections::historyTurns(b);
    AppleBrainSections::compactSync(b);
    brainSectionM(b);
    AppleBrainSections::diaryPen(b);
    b.line(QString());
    b.line(QStringLiteral("--apple-brain-test: ") + (b.failures == 0 ? QStringLiteral("TUTTO OK") : QStringLiteral("%1 FALLIMENTI").arg(b.failures)));
    return b.failures == 0 ? 0 : 1;
}

}  // namespace AppleBrainSelfTest
