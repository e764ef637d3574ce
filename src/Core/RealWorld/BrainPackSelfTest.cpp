#include "Core/RealWorld/BrainPackSelfTest.h"

#include <cstdio>

#include "Brain/Prompts/ChatPromptTexts.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Intents/IntentMatcher.h"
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

}  // namespace

namespace BrainPackSelfTest {

int run() {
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

    std::fflush(stdout);
    return brainPackFailures;
}

int runGrowth() {
    brainPackFailures = 0;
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

    std::fflush(stdout);
    return brainPackFailures;
}

}  // namespace BrainPackSelfTest
