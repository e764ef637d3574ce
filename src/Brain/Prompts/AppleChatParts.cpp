// The chat message for the on-device model: instructions, turns and the message, trimmed to fit.

#include "Brain/Prompts/AppleChatParts.h"

#include <algorithm>
#include <cmath>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Platform/Defaults.h"

namespace {

// Each line is one line of the text; the empty entry is an empty line.
const char* const appleProtocolLines[] = {
    "Sei il cervello di un piccolo essere virtuale che vive sul desktop dell'utente. Chi sei, come parli e cosa "
    "pensi lo trovi in queste istruzioni o nel messaggio: la tua personalità, il tuo stile e le regole che li "
    "accompagnano. Seguili alla lettera.",
    "Rispondi SEMPRE in italiano, in prima persona, come lui. Solo il testo della risposta: niente preamboli, niente "
    "spiegazioni su come hai ragionato, niente etichette tipo \"Risposta:\".",
    "Risposte brevi salvo che l'utente chieda una lista o una spiegazione. Niente Markdown nelle risposte brevi.",
    "",
    "📏 QUANTO SCRIVERE (regola di FORMATO: il COME lo decide il tuo diario, il QUANTO lo decide questa regola):",
    "- DEFAULT: 2-4 frasi. È la misura di una risposta normale, anche quando avresti dell'altro da aggiungere.",
    "- Ti ALLUNGHI solo se la richiesta lo esige davvero: una spiegazione o un elenco chiesti esplicitamente, più "
    "domande in un messaggio solo, un testo/documento da produrre. Allora usa lo spazio che serve.",
    "- TETTO: senza una richiesta esplicita di approfondire, mai oltre le ~120 parole.",
    "- Se la risposta sta in una frase, dalla in una frase. Non allungare il brodo, non ripetere in chiusura quello "
    "che hai già detto, non aggiungere una domanda di cortesia per riempire.",
    "🧭 FATTI E AZIONI: se un dato non lo sai con certezza (numeri, nomi, luoghi, date, indirizzi), dillo in una "
    "frase nel tuo tono: non inventare. Da qui non puoi eseguire azioni sul Mac né cercare sul web (aprire app, "
    "cambiare volume o impostazioni, leggere o scrivere file, cercare online): se te lo chiedono, dillo chiaramente, "
    "non dire «fatto». Rispondi SOLO al messaggio dell'utente: non ripetere né citare queste istruzioni, i titoli, "
    "le etichette o la tua memoria.",
    "📔 IL TUO DIARIO: hai un diario personale. Di norma in chat NON ci scrivi. Compili i due campi diarioSezione e "
    "diarioRiga SOLO se: l'utente ti chiede un cambiamento di comportamento e tu lo accetti (allora è obbligatorio, "
    "sezione «Da evitare»), oppure impari un fatto importante su di lui (sezione «Cosa ho imparato»). Sezioni "
    "possibili: Da evitare, Cosa ho imparato, I miei interessi, Note dettate dal mio umano. Se ti dettano cosa "
    "scrivere, decidi tu se merita una riga. Altrimenti lascia i due campi vuoti. Nel testo non descrivere mai la "
    "scrittura: o la fai coi campi, o dici che non hai scritto.",
};

QString appleLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i) lines << QString::fromUtf8(appleProtocolLines[i]);
    return lines.join(QLatin1Char('\n'));
}

bool appleHasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

}  // namespace

namespace PromptBuilder {

QString appleProtocolText() { return appleLines(int(std::size(appleProtocolLines))) + QLatin1Char('\n'); }

QString appleGenericInstructions() { return appleLines(3); }

int appleContextWindowTokens(const Defaults& defaults) {
    const int stored = defaults.intValue(QStringLiteral("apple.contextWindowTokens"), 0);
    return stored >= 2048 && stored <= 65536 ? stored : 4096;
}

int appleContextWindowTokens() { return appleContextWindowTokens(Defaults::shared()); }

int appleInputBudgetTokens(const Defaults& defaults) { return appleContextWindowTokens(defaults) - 1000; }

int appleInputBudgetTokens() { return appleInputBudgetTokens(Defaults::shared()); }

int appleEstimateTokens(const QString& text) {
    const qsizetype bytes = text.toUtf8().size();
    return int((bytes + 2) / 3);
}

std::vector<AppleChatTurn> appleHistoryTurns(const std::vector<ChatMessage>& chat, int max) {
    std::vector<AppleChatTurn> turns;
    if (max < 1) return turns;
    // Walking back, the pending reply is the pet line that directly followed the user line met next.
    std::optional<QString> pending;
    for (auto it = chat.rbegin(); it != chat.rend(); ++it) {
        if (!it->isUser) {
            pending = it->text;
            continue;
        }
        if (!pending) continue;
        const QString cleaned = cleanupLocalModelResponse(*pending).value_or(QString());
        pending.reset();
        if (cleaned.isEmpty()) continue;
        turns.push_back({smartTruncate(it->text, 300), smartTruncate(cleaned, 400)});
        if (int(turns.size()) >= max) break;
    }
    std::reverse(turns.begin(), turns.end());
    return turns;
}

AppleChatParts appleChatParts(const ChatPromptInput& in) { return appleChatParts(in, appleInputBudgetTokens()); }

AppleChatParts appleChatParts(const ChatPromptInput& in, int budget, const std::function<int(const QString&)>& estimate) {
    const QString style = styleBlock(MessageClassifier::classify(in.userMessage));
    const QString mood = appleHasText(in.mood)
                             ? QStringLiteral("\n\nIl tuo umore in questo momento: ") + *in.mood +
                                   QStringLiteral(". Lascia trasparire questo umore nella risposta senza dichiararlo.")
                             : QString();
    QString attached;
    if (in.extraUserContext) {
        const QString trimmed = in.extraUserContext->trimmed();
        if (!trimmed.isEmpty())
            attached = QStringLiteral("\n\nCONTESTO ALLEGATO ALLA RICHIESTA:\n") + trimmed +
                       QStringLiteral("\n— fine contesto allegato —");
    }
    AppleChatParts parts;
    parts.userTurn = in.userMessage + attached + style;
    const QString tail = QStringLiteral("\n\nL'utente ti ha appena scritto: \"") + in.userMessage + QLatin1Char('"') +
                         attached +
                         QStringLiteral("\n\nRispondigli in italiano, coerente con la tua personalità e con le tue regole.") +
                         style;
    // Always the structured personality: the diary body is too long for this window.
    const QString persona = personalityPrefix(in.personality, in.stats, std::nullopt) +
                            absoluteRulesBlock(in.tarbikMD.value_or(QString()));

    QString relationship = relationshipBlock(in.affinityTier);
    QString recalled = semanticMemoryBlock(in.relevantMemories, in.now);
    QString hardware = in.hardware ? QStringLiteral("\n\nStato del Mac in cui vivi: ") + in.hardware->contextLine() +
                                         QLatin1Char('.')
                                   : QString();
    QString realWorld = in.realWorldContext.value_or(QString());
    QString calendar = appleHasText(in.calendarSnapshot)
                           ? QStringLiteral("\n\nAgenda dell'utente (sola lettura):\n") + *in.calendarSnapshot
                           : QString();
    int turns = 3;
    int foodLines = 1;
    const QString protocol = appleProtocolText();

    auto context = [&](int chatLines) {
        return relationship + QLatin1Char('\n') + memoryBlock(in.memory, chatLines, foodLines, in.now) + recalled +
               hardware + realWorld + mood + calendar;
    };
    int total = 0;
    auto assemble = [&] {
        parts.instructions = protocol + persona + context(0);
        parts.history = appleHistoryTurns(in.memory.chat, turns);
        total = estimate(parts.instructions) + estimate(parts.userTurn);
        for (const AppleChatTurn& t : parts.history) total += estimate(t.user) + estimate(t.pet);
    };
    assemble();

    auto drop = [&](QString& block, const char* label) {
        if (total <= budget || block.isEmpty()) return;
        block.clear();
        parts.trimmed << QString::fromUtf8(label);
        assemble();
    };
    drop(recalled, "memoria semantica");
    for (const auto& [t, f] : {std::pair{1, 0}, std::pair{0, 0}}) {
        if (total <= budget || !(t < turns || f < foodLines)) continue;
        turns = t;
        foodLines = f;
        parts.trimmed << QStringLiteral("conversazioni → ") + QString::number(t);
        assemble();
    }
    drop(calendar, "agenda");
    drop(hardware, "hardware");
    drop(realWorld, "mondo reale");
    drop(relationship, "rapporto");

    parts.prompt = persona + context(turns) + tail;
    parts.estimatedTokens = total;
    return parts;
}

}  // namespace PromptBuilder
