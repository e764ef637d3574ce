#include "Core/RealWorld/BrainPackSelfTest.h"

#include <cstdio>

#include "Brain/Prompts/ChatPromptTexts.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/Router/ModelRouter.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Core/Chat/AvoidRuleParser.h"
#include "Core/World/World.h"
#include "Intents/IntentMatcher.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"
#include "Storage/TarbikMDStore.h"

namespace {

int brainPackFailures = 0;

void brainPackCheck(const QString& label, const QString& got, const QString& want) {
    const bool ok = got == want;
    const QString line = ok ? QStringLiteral("  OK   ") + label + QStringLiteral(": ") + got
                            : QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + got + QStringLiteral(", want ") + want;
    std::printf("%s\n", line.toUtf8().constData());
    if (!ok) ++brainPackFailures;
}

void brainPackBool(const QString& label, bool got, bool want) {
    brainPackCheck(label, got ? QStringLiteral("true") : QStringLiteral("false"), want ? QStringLiteral("true") : QStringLiteral("false"));
}

void brainPackTitle(const char* title) { std::printf("%s\n", title); }

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString describe(const std::optional<AvoidRuleParser::Removal>& removal) {
    if (!removal) return QStringLiteral("(niente)");
    switch (removal->kind) {
    case AvoidRuleParser::Removal::Kind::index: return QStringLiteral("indice(") + QString::number(removal->number) + QLatin1Char(')');
    case AvoidRuleParser::Removal::Kind::subject: return QStringLiteral("soggetto(") + removal->text + QLatin1Char(')');
    case AvoidRuleParser::Removal::Kind::soft: return QStringLiteral("soft(") + removal->text + QLatin1Char(')');
    }
    return QStringLiteral("(niente)");
}

// A soft permission only counts for a word that some rule of the list is about.
std::optional<AvoidRuleParser::Removal> effectiveRemoval(const QString& phrase, const QStringList& rules) {
    auto removal = AvoidRuleParser::parseRemoval(phrase);
    if (removal && removal->kind == AvoidRuleParser::Removal::Kind::soft && !AvoidRuleParser::resolve(removal->text, rules))
        return std::nullopt;
    return removal;
}

void checkFree(const QString& phrase) {
    const auto found = IntentRegistry::shared().match(phrase);
    brainPackCheck(QStringLiteral("strada libera per ") + quoted(phrase), found ? found->intent.id : QStringLiteral("(libera)"),
                   QStringLiteral("(libera)"));
}

void styleCaptureSection() {
    brainPackTitle("--- ✍️ Cattura direttive di STILE (frasi vere di un utente, non inventate) ---");
    const std::pair<const char*, const char*> phrases[] = {
        {"evita le risposte lunghe", "risposte lunghe"},
        {"evita le rispsote lunghe", "risposte lunghe"},
        {"rispondi più brevemente", "risposte lunghe"},
        {"evita di dare risposte lunghe", "risposte lunghe"},
        {"devi rispondere in modo un po' più breve", "risposte lunghe"},
        {"vorrei che tu rispondessi con risposte brevi", "risposte lunghe"},
        {"rispondi ancora più brevemente. stolto", "risposte lunghe"},
        {"basta con i muri di testo", "risposte lunghe"},
        {"niente più emoji", "emoji"},
        {"meno emoji", "emoji"},
        {"evita gli elenchi puntati", "elenchi puntati"},
        {"basta prediche", "prediche"},
        {"evita le ripetizioni", "ripetizioni"},
        {"niente preamboli", "preamboli"},
        {"evita i paroloni", "paroloni"},
        {"evita il traffico", "(niente)"},
        {"basta col lavoro", "(niente)"},
        {"evita di svegliarmi domani", "(niente)"},
        {"niente scuse", "(niente)"},
        {"meno male che ci sei", "(niente)"},
        {"perché eviti le risposte lunghe?", "(niente)"},
        {"non evitare le risposte lunghe", "(niente)"},
        {"scrivi un riassunto breve del file", "(niente)"},
        {"scrivimi una poesia breve", "(niente)"},
        {"mi hanno detto al lavoro di evitare le risposte lunghe nelle mail", "(niente)"},
    };
    for (const auto& [phrase, want] : phrases) {
        const QString text = QString::fromUtf8(phrase);
        brainPackCheck(QStringLiteral("stile(") + quoted(text) + QLatin1Char(')'),
                       AvoidRuleParser::parseStyleRule(text).value_or(QStringLiteral("(niente)")), QString::fromUtf8(want));
    }
    brainPackBool(QStringLiteral("Damerau: rispsote ≈ risposte"),
                  AvoidRuleParser::withinOneEdit(QStringLiteral("rispsote"), QStringLiteral("risposte")), true);
    brainPackBool(QStringLiteral("Damerau: emoij ≈ emoji"), AvoidRuleParser::withinOneEdit(QStringLiteral("emoij"), QStringLiteral("emoji")),
                  true);
    brainPackBool(QStringLiteral("Damerau: risorse ≉ risposte"),
                  AvoidRuleParser::withinOneEdit(QStringLiteral("risorse"), QStringLiteral("risposte")), false);
    brainPackBool(QStringLiteral("Damerau: casa ≉ cosa? (sostituzione singola, sì)"),
                  AvoidRuleParser::withinOneEdit(QStringLiteral("casa"), QStringLiteral("cosa")), true);
    brainPackCheck(QStringLiteral("il refuso viene normalizzato prima del confronto"),
                   AvoidRuleParser::correctingTypos(QStringLiteral("rispsote lunghe")), QStringLiteral("risposte lunghe"));
    brainPackCheck(QStringLiteral("una parola fuori vocabolario resta com'è"),
                   AvoidRuleParser::correctingTypos(QStringLiteral("traffico intenso")), QStringLiteral("traffico intenso"));
}

void avoidListSection() {
    brainPackTitle("--- 📝 \"Da evitare\" via chat: elenca e rimuovi ---");
    const QStringList RL = {QStringLiteral("non usare \"carissimo\""), QStringLiteral("risposte lunghe"),
                            QStringLiteral("non usare \"awww 💛\""), QStringLiteral("Non usare la parola \"carote\".")};
    const QString E = QStringLiteral(
        "# Da evitare\n(qui aggiungerò regole di stile esplicite quando l'utente me le insegna)\n- non usare \"carissimo\"\n"
        "- risposte lunghe\n\n# Cosa sogno\n- un sogno");

    const std::pair<const char*, bool> lists[] = {
        {"che regole hai?", true},
        {"che regole ti ho dato?", true},
        {"quali sono le tue regole", true},
        {"elencami le regole", true},
        {"cosa devi evitare?", true},
        {"mostrami le tue regole", true},
        {"lista delle regole", true},
        {"dimentica la regola 2", false},
        {"dimentica tutto", false},
        {"che ore sono?", false},
        {"quali sono le tue regole di vita, filosoficamente parlando, secondo te?", false},
    };
    for (const auto& [phrase, want] : lists) {
        const QString text = QString::fromUtf8(phrase);
        brainPackBool(QStringLiteral("elenco(") + quoted(text) + QLatin1Char(')'), AvoidRuleParser::isListRequest(text), want);
    }

    using Removal = AvoidRuleParser::Removal;
    const std::pair<const char*, std::optional<Removal>> removals[] = {
        {"dimentica la regola 2", Removal::byIndex(2)},
        {"togli la regola numero 3", Removal::byIndex(3)},
        {"cancella la regola n. 1", Removal::byIndex(1)},
        {"dimentica la regola sulle carote", Removal::bySubject(QStringLiteral("carote"))},
        {"togli la regola su carissimo", Removal::bySubject(QStringLiteral("carissimo"))},
        {"elimina la regola che riguarda le emoji", Removal::bySubject(QStringLiteral("le emoji"))},
        {"puoi ridire carissimo", Removal::softly(QStringLiteral("carissimo"))},
        {"ora puoi tornare a dire carissimo", Removal::softly(QStringLiteral("carissimo"))},
        {"dimentica tutto", std::nullopt},
        {"dimentica tutto quello che sai", std::nullopt},
        {"cancella tutta la memoria", std::nullopt},
        {"ricomincia da capo", std::nullopt},
        {"dimentica tutte le regole", std::nullopt},
        {"che regole hai?", std::nullopt},
        {"dimentica quello che ti ho detto ieri sul lavoro", std::nullopt},
        {"puoi dire una parola in francese", std::nullopt},
        {"puoi ridire quella cosa sui funghi", std::nullopt},
    };
    for (const auto& [phrase, want] : removals) {
        const QString text = QString::fromUtf8(phrase);
        brainPackCheck(QStringLiteral("rimozione(") + quoted(text) + QLatin1Char(')'), describe(effectiveRemoval(text, RL)), describe(want));
    }

    const std::tuple<const char*, const char*, int> resolutions[] = {
        {"risolve \"carissimo\" → 1ª regola", "carissimo", 0},
        {"risolve \"carote\" → 4ª regola", "carote", 3},
        {"risolve \"risposte lunghe\" → 2ª regola", "risposte lunghe", 1},
        {"non risolve una cosa che non c'è", "patate", -1},
    };
    for (const auto& [label, subject, want] : resolutions)
        brainPackCheck(QString::fromUtf8(label), QString::number(AvoidRuleParser::resolve(QString::fromUtf8(subject), RL).value_or(-1)),
                       QString::number(want));

    const QString X = TarbikMDStore::removeAvoidRule(1, E).value_or(QStringLiteral("(nil)"));
    brainPackBool(QStringLiteral("la regola tolta sparisce"), X.contains(QStringLiteral("risposte lunghe")), false);
    brainPackBool(QStringLiteral("l'altra regola resta"), X.contains(QStringLiteral("carissimo")), true);
    brainPackBool(QStringLiteral("il segnaposto dell'utente non viene toccato"), X.contains(QStringLiteral("qui aggiungerò regole")), true);
    brainPackBool(QStringLiteral("le altre sezioni restano"), X.contains(QStringLiteral("# Cosa sogno")), true);
    brainPackCheck(QStringLiteral("dopo la rimozione le regole sono 1"), QString::number(TarbikMDStore::parseAvoidList(X).size()),
                   QStringLiteral("1"));
    brainPackBool(QStringLiteral("indice inesistente → nessuna modifica"), !TarbikMDStore::removeAvoidRule(9, E).has_value(), true);
}

void freeRoadSection() {
    brainPackTitle("--- 🚦 Nessun intent ruba le frasi di elenco/rimozione ---");
    // The generated phrasings first, then the built-in table, as the chat sees them.
    IntentSeeds::registerAll();
    for (const char* phrase : {"che regole hai?", "che regole ti ho dato?", "cosa devi evitare?", "dimentica la regola 2",
                               "dimentica la regola sulle carote", "evita le rispsote lunghe", "rispondi più brevemente"})
        checkFree(QString::fromUtf8(phrase));
    const auto reset = IntentRegistry::shared().match(QStringLiteral("dimentica tutto"));
    brainPackCheck(QStringLiteral("\"dimentica tutto\" resta il reset"), reset ? reset->intent.id : QStringLiteral("(libera)"),
                   QStringLiteral("system.let-go"));
}

void contractionSection() {
    brainPackTitle("--- ✂️ AvoidRuleParser: la contrazione \"d'ora in poi\" ---");
    const std::pair<const char*, const char*> phrases[] = {
        {"d'ora in poi rispondi più breve", " (apostrofo dritto)"},
        {"d’ora in poi rispondi più breve", " (apostrofo tipografico)"},
        {"da ora in poi rispondi più breve", " (nessuna regressione)"},
        {"d'ora in poi sii più sintetico", " (altro verbo)"},
    };
    for (const auto& [phrase, remark] : phrases) {
        const QString text = QString::fromUtf8(phrase);
        brainPackCheck(quoted(text) + QString::fromUtf8(remark), AvoidRuleParser::parseStyleRule(text).value_or(QStringLiteral("(nil)")),
                       QStringLiteral("risposte lunghe"));
    }
}

// Whether the kinds that must never fall silent have a canned line and the ones that need real
// material have none, on a world of the private home (its grown lines are the home's, not the
// user's).
void fallbackSection() {
    brainPackTitle("--- 💬 World.spontaneousCannedFallback: mai silenzio sul cloud giù ---");
    WorldServices services;
    services.router = std::make_shared<BasicModelRouter>();
    World world(Rect(0, 0, 1440, 900), services);
    brainPackBool(QStringLiteral("kind .desire ha SEMPRE un fallback (pool statico non è mai vuoto)"),
                  world.spontaneousCannedFallback(SpontaneousKind::desire).has_value(), true);
    brainPackBool(QStringLiteral("kind .hungerComplaint ha SEMPRE un fallback"),
                  world.spontaneousCannedFallback(SpontaneousKind::hungerComplaint).has_value(), true);
    brainPackBool(QStringLiteral(".sharedMemory NON ha fallback generico (cita episodi veri, non se ne inventano)"),
                  !world.spontaneousCannedFallback(SpontaneousKind::sharedMemory).has_value(), true);
    brainPackBool(QStringLiteral(".playProposal NON ha fallback generico (gated-cloud by design)"),
                  !world.spontaneousCannedFallback(SpontaneousKind::playProposal).has_value(), true);
}

}  // namespace

namespace BrainPackSelfTest {

int brainPackSelfTest() {
    brainPackFailures = 0;
    const PersonalitySettings personality;
    const PetStats stats;
    const PetMemory memory;

    brainPackTitle("--- 📏 Regola-lunghezza: protocollo di formato, con i numeri ---");
    const QString L = QString::fromUtf8(ChatPromptText::lengthRule);
    ChatPromptInput input;
    input.userMessage = QStringLiteral("ciao");
    input.personality = personality;
    input.stats = stats;
    input.memory = memory;
    input.affinityTier = 0;
    input.affinitySignal = true;
    input.toolsAvailable = false;
    input.now = QDateTime::currentDateTime();
    const QString P1 = PromptBuilder::chatPrompt(input);
    input.toolsAvailable = true;
    const QString P2 = PromptBuilder::chatPrompt(input);
    brainPackBool(QStringLiteral("dice il default in frasi (2-4)"), L.contains(QStringLiteral("2-4 frasi")), true);
    brainPackBool(QStringLiteral("dice il tetto in parole (~120)"), L.contains(QStringLiteral("120 parole")), true);
    brainPackBool(QStringLiteral("prevede la deroga su richiesta (spiegazione/elenco)"),
                  L.toLower().contains(QStringLiteral("elenco")) && L.toLower().contains(QStringLiteral("spiegazione")), true);
    brainPackBool(QStringLiteral("il prompt chat monta il protocollo-lunghezza"),
                  P1.contains(QStringLiteral("2-4 frasi")) && P1.contains(QStringLiteral("120 parole")), true);
    brainPackBool(QStringLiteral("sparito il vecchio \"meglio conciso\""), P1.contains(QStringLiteral("meglio conciso")), false);
    brainPackBool(QStringLiteral("Markdown ammorbidito: il grassetto NON è più sempre obbligatorio"),
                  P1.contains(QStringLiteral("usa SEMPRE `**grassetto**`")), false);
    brainPackBool(QStringLiteral("guardia anti-bugia sul diario presente"), P2.contains(QStringLiteral("REGOLA CRITICA SUL DIARIO")), true);
    brainPackBool(QStringLiteral("…e vieta la dichiarazione senza chiamata"),
                  P2.contains(QStringLiteral("scriviNelDiario` e ricevuto l'esito ok")), true);

    brainPackTitle("--- 🌱 Seed di personalità: asciutto, e il diario nasce così ---");
    const QString S = personality.style;
    const QString G = TarbikMDStore::generateFrom(personality);
    brainPackBool(QStringLiteral("il seed NON contiene \"esaustiv…\""), S.toLower().contains(QStringLiteral("esaustiv")), false);
    brainPackBool(QStringLiteral("il seed dice \"precisione asciutta\""), S.contains(QStringLiteral("precisione asciutta")), true);
    brainPackBool(QStringLiteral("carattere del seed intatto (tagliente + sufficienza)"),
                  S.contains(QStringLiteral("tagliente")) && S.contains(QStringLiteral("sufficienza")), true);
    brainPackBool(QStringLiteral("il diario generato eredita la frase nuova"), G.contains(QStringLiteral("precisione asciutta")), true);
    brainPackBool(QStringLiteral("il diario generato NON eredita \"esaustiv…\""), G.toLower().contains(QStringLiteral("esaustiv")), false);

    brainPackTitle("--- 🧹 \"Da evitare\": una sola iniezione, zero segnaposto ---");
    const QString D = QStringLiteral(
        "# Chi sono\nSono un tarbik di prova.\n\n# Da evitare\n(qui aggiungerò regole di stile esplicite quando l'utente me le "
        "insegna)\n- non usare \"carissimo\"\n- risposte lunghe\n\n# Cosa sogno\n- un sogno qualunque");
    const QString T = PromptBuilder::diaryTextForPrompt(D);
    const QString R = PromptBuilder::absoluteRulesBlock(D);
    const QString TR = T + R;
    brainPackBool(QStringLiteral("il diario iniettato NON contiene più la sezione Da evitare"), T.contains(QStringLiteral("# Da evitare")), false);
    brainPackBool(QStringLiteral("il segnaposto non parte col diario"), T.contains(QStringLiteral("qui aggiungerò regole")), false);
    brainPackBool(QStringLiteral("il segnaposto non parte nemmeno col blocco regole"), R.contains(QStringLiteral("qui aggiungerò regole")), false);
    brainPackBool(QStringLiteral("le sezioni prima e dopo restano intatte"),
                  T.contains(QStringLiteral("# Chi sono")) && T.contains(QStringLiteral("# Cosa sogno")), true);
    brainPackCheck(QStringLiteral("\"carissimo\" compare una volta sola"), QString::number(TR.count(QStringLiteral("carissimo"))),
                   QStringLiteral("1"));
    brainPackCheck(QStringLiteral("\"risposte lunghe\" compare una volta sola"),
                   QString::number(TR.count(QStringLiteral("risposte lunghe"))), QStringLiteral("1"));
    brainPackBool(QStringLiteral("le regole ci sono ancora (non le abbiamo perse)"),
                  R.contains(QStringLiteral("carissimo")) && R.contains(QStringLiteral("risposte lunghe")), true);
    brainPackBool(QStringLiteral("diario senza regole → nessun blocco imperativo"),
                  PromptBuilder::absoluteRulesBlock(QStringLiteral("# Chi sono\nSono io.")).isEmpty(), true);

    brainPackTitle("--- 🧠 Recall F4: il pet non si ricicla addosso ---");
    const QDateTime now = QDateTime::currentDateTime();
    const auto hit = [&](const char* kind, const char* text, qint64 ago) {
        VectorHit h;
        h.id = 1;
        h.model = QStringLiteral("gemini");
        h.cosine = 0.8f;
        h.score = 0.8f;
        h.kind = QString::fromUtf8(kind);
        h.text = QString::fromUtf8(text);
        h.ts = now.addSecs(-ago);
        return h;
    };
    const QString B1 = PromptBuilder::semanticMemoryBlock(
        std::vector<VectorHit>{hit("pet_chat", "La tua perenne richiesta di concisione è stata registrata.", 300),
                               hit("user_chat", "devi rispondere in modo più breve", 300)},
        now);
    const QString B2 = PromptBuilder::semanticMemoryBlock(
        std::vector<VectorHit>{hit("user_chat", "devi rispondere in modo più breve", 10800)}, now);
    const QString B3 = PromptBuilder::semanticMemoryBlock(
        std::vector<VectorHit>{hit("pet_chat", "una cosa che dissi la settimana scorsa", 604800)}, now);
    const QString B4 = PromptBuilder::semanticMemoryBlock(std::vector<VectorHit>{hit("pet_chat", "eco", 180)}, now);
    brainPackBool(QStringLiteral("la MIA frase di 5 minuti fa non entra nei ricordi"), B1.contains(QStringLiteral("perenne richiesta")), false);
    brainPackBool(QStringLiteral("la frase dell'UTENTE di 5 minuti fa NON entra (è già nelle ultime conversazioni, e6f9075)"),
                  B1.contains(QStringLiteral("devi rispondere in modo più breve")), false);
    brainPackBool(QStringLiteral("la frase dell'UTENTE di 3 ore fa resta"), B2.contains(QStringLiteral("devi rispondere in modo più breve")),
                  true);
    brainPackBool(QStringLiteral("una mia frase VECCHIA resta disponibile"), B3.contains(QStringLiteral("una cosa che dissi")), true);
    brainPackBool(QStringLiteral("…ma con divieto esplicito di riuso verbatim"), B3.contains(QStringLiteral("Non riusarle verbatim")), true);
    brainPackBool(QStringLiteral("solo frasi mie recenti → blocco vuoto, non un guscio"), B4.isEmpty(), true);

    brainPackTitle("--- 💤 Sogni: il diario è un divieto, non un modello ---");
    const QString W = PromptBuilder::spontaneousPrompt(SpontaneousKind::desire, personality, stats, memory, std::nullopt,
                                                       std::nullopt, std::nullopt, QString(), now);
    brainPackBool(QStringLiteral("il task-desiderio porta l'anti-fotocopia"), W.contains(QStringLiteral("ANTI-FOTOCOPIA")), true);
    brainPackBool(QStringLiteral("…e vieta lo scheletro, non solo le parole"), W.contains(QStringLiteral("SCHELETRO DA NON RIUSARE")), true);

    styleCaptureSection();
    avoidListSection();
    freeRoadSection();

    std::fflush(stdout);
    return brainPackFailures;
}

int brainPack2SelfTest() {
    brainPackFailures = 0;
    contractionSection();
    using Table = CannedGrowthStore::Table;
    const QString P = QStringLiteral("(gemini: quota esaurita per oggi)");
    const Table F1 = {{QStringLiteral("desire"), {P, QStringLiteral("vorrei volare tra le nuvole di dati")}},
                      {QStringLiteral("hunger"), {P, QStringLiteral("ho una fame arretrata di ere geologiche")}},
                      {QStringLiteral("reflection"), {QStringLiteral("il silenzio a volte è la risposta più onesta")}}};
    const Table F2 = {{QStringLiteral("reflection"), {QStringLiteral("il silenzio a volte è la risposta più onesta")}}};
    const QString dreamA = QStringLiteral("Vorrei che la tua insistenza si dissolvesse in un silenzio di dati impeccabili.");
    const QString dreamB = QStringLiteral("Desidererei che la tua insistenza si dissolvesse in un silenzio di dati impeccabili.");
    const Table F3 = {{QStringLiteral("desire"), {dreamA, dreamB, QStringLiteral("vorrei imparare a fischiare")}}};
    const QString shortA = QStringLiteral("Vorrei sognare un prato fiorito");
    const QString shortB = QStringLiteral("Vorrei sognare un prato assolato");
    const QString Dd = QStringLiteral("# Chi sono\nSono un tarbik di prova.\n\n# Cosa sogno\n- ") + dreamA;

    brainPackTitle("--- 🧹 CannedGrowthStore.sanitize: placeholder d'errore fuori ---");
    brainPackBool(QStringLiteral("una frase in-carattere qualunque NON è un placeholder"),
                  CannedGrowthStore::looksLikeErrorPlaceholder(QStringLiteral("vorrei sognare un campo di carote infinito")), false);
    brainPackBool(QStringLiteral("\"vorrei che le carote non fossero mai finite\" NON è un placeholder (frase creativa vera)"),
                  CannedGrowthStore::looksLikeErrorPlaceholder(QStringLiteral("vorrei che le carote non fossero mai finite")), false);
    brainPackBool(QStringLiteral("\"mi sto spegnendo di sonno, che serata lunga\" NON è un placeholder (frase creativa vera)"),
                  CannedGrowthStore::looksLikeErrorPlaceholder(QStringLiteral("mi sto spegnendo di sonno, che serata lunga")), false);
    const auto R1 = CannedGrowthStore::sanitize(F1);
    const auto listOf = [](const Table& t, const char* key) -> std::optional<QStringList> {
        const auto it = t.find(QString::fromUtf8(key));
        if (it == t.end()) return std::nullopt;
        return it->second;
    };
    brainPackCheck(QStringLiteral("2 placeholder d'errore rimossi (desire+hunger, esattamente come nel file reale)"),
                   QString::number(R1.errors.size()), QStringLiteral("2"));
    brainPackBool(QStringLiteral("desire NON contiene più il placeholder dopo sanitize"),
                  !listOf(R1.table, "desire") || listOf(R1.table, "desire")->contains(P), false);
    brainPackBool(QStringLiteral("desire conserva la riga sana"),
                  listOf(R1.table, "desire") && listOf(R1.table, "desire")->contains(QStringLiteral("vorrei volare tra le nuvole di dati")),
                  true);
    brainPackBool(QStringLiteral("reflection (nessun placeholder) resta intatta"),
                  listOf(R1.table, "reflection") ==
                      std::optional<QStringList>(QStringList{QStringLiteral("il silenzio a volte è la risposta più onesta")}),
                  true);

    brainPackTitle("--- 💾 CannedGrowthStore.sanitizeNeedsBackup: un backup per sessione ---");
    const auto needsBackup = [](const CannedGrowthStore::Sanitized& r) { return !r.errors.isEmpty() || !r.duplicates.isEmpty(); };
    brainPackBool(QStringLiteral("sanitize CHE RIMUOVE qualcosa → serve un backup"), needsBackup(R1), true);
    brainPackBool(QStringLiteral("sanitize NO-OP (niente da rimuovere) → NESSUN backup"), needsBackup(CannedGrowthStore::sanitize(F2)), false);

    brainPackTitle("--- 🎭 CannedGrowthStore.isNearDuplicate: Dice > 0.7 ---");
    const auto R3 = CannedGrowthStore::sanitize(F3);
    const auto literal = [](const QStringList& lines) {
        QStringList quoted;
        for (const QString& l : lines) quoted << QLatin1Char('"') + l + QLatin1Char('"');
        return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
    };
    brainPackBool(QStringLiteral("\"Vorrei\"↔\"Desidererei\" stesso scheletro → quasi-doppione"),
                  CannedGrowthStore::isNearDuplicate(dreamB, {dreamA}, 0.7), true);
    brainPackBool(QStringLiteral("due desideri VERAMENTE diversi NON sono doppioni (niente falsi positivi)"),
                  CannedGrowthStore::isNearDuplicate(QStringLiteral("temo la pioggia di domani"),
                                                     {QStringLiteral("vorrei sognare un campo di stelle")}, 0.7),
                  false);
    brainPackCheck(QStringLiteral("sanitize tiene la PRIMA occorrenza del doppione (dreamA), scarta dreamB"),
                   literal(listOf(R3.table, "desire").value_or(QStringList())),
                   literal({dreamA, QStringLiteral("vorrei imparare a fischiare")}));
    brainPackCheck(QStringLiteral("1 quasi-doppione rimosso"), QString::number(R3.duplicates.size()), QStringLiteral("1"));
    brainPackBool(QStringLiteral("Dice(shortA,shortB) è davvero 0.75 (assunto del test)"),
                  IntentMatcher::dice(IntentMatcher::tokenize(shortA), IntentMatcher::tokenize(shortB)) > 0.7, true);
    brainPackBool(QStringLiteral("frasi BREVI (≤4 token) che differiscono di una parola NON sono doppioni (soglia 0.85)"),
                  CannedGrowthStore::isNearDuplicate(shortB, {shortA}, 0.7), false);

    brainPackTitle("--- 📔 TarbikMDStore.addDream: dedup per somiglianza nel diario ---");
    const auto nearDup = [](const QString& text, const QStringList& lines, double threshold) {
        return CannedGrowthStore::isNearDuplicate(text, lines, threshold);
    };
    const auto N = TarbikMDStore::addDream(QStringLiteral("sogno una biblioteca infinita di ricordi"), Dd, 8, nearDup);
    brainPackBool(QStringLiteral("un quasi-doppione del sogno già in diario NON viene aggiunto"),
                  !TarbikMDStore::addDream(dreamB, Dd, 8, nearDup).has_value(), true);
    brainPackBool(QStringLiteral("un sogno DAVVERO nuovo viene aggiunto"),
                  N && N->contains(QStringLiteral("sogno una biblioteca infinita di ricordi")), true);
    brainPackBool(QStringLiteral("…e il vecchio sogno resta (append, non replace)"), N && N->contains(dreamA), true);

    fallbackSection();

    std::fflush(stdout);
    return brainPackFailures;
}

}  // namespace BrainPackSelfTest
