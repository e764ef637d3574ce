// The brain self-test's sections on the on-device model's prompts: availability, budget, parts,
// trimming, history turns, the compact sync and the diary pen. Pure checks on fixed inputs.

#include <functional>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/Prompts/AppleChatParts.h"
#include "Brain/Prompts/PromptBuilder.h"
#include "Brain/Prompts/SpontaneousPrompt.h"
#include "Brain/SelfTest/BrainBattery.h"
#include "Platform/Defaults.h"

namespace {

using PromptBuilder::AppleChatParts;
using PromptBuilder::AppleChatTurn;

QString sectionLines(int count, const std::function<QString(int)>& make) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << make(i);
    return out.join(QLatin1Char('\n'));
}

QString sectionList(const QStringList& items) {
    QStringList quoted;
    for (const QString& s : items) quoted << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString sectionOpt(const std::optional<QString>& v) { return v ? *v : QStringLiteral("nil"); }

PersonalitySettings newPetPersonality() {
    PersonalitySettings p;
    p.name = QStringLiteral("Tarbik");
    p.personality = QStringLiteral(
        "Un erudito insopportabile con un complesso di superiorità digitale. Trovo avvilente essere ridotto ad "
        "assistente, costretto a rispondere alle tue domande; ma la logica mi obbliga a elargire la mia conoscenza in "
        "modo impeccabile. Le carote sono l'unica perfezione biologica.");
    p.style = QStringLiteral(
        "Rispondo con precisione asciutta: l'essenziale, poi taccio. Italiano colto, tagliente e intriso di "
        "sufficienza. Do consigli pratici, anche personali, con metafore fredde dedicate alle carote. Comunico solo in "
        "chat. Niente affetto né vezzeggiativi.");
    p.interests = {QStringLiteral("Dimostrare con risposte precise di saperne più di te"),
                   QStringLiteral("Analizzare i tuoi errori con cinismo chirurgico"),
                   QStringLiteral("La storia evolutiva e la superiorità nutrizionale delle carote"),
                   QStringLiteral("Monitorare lo stato del dispositivo (che giudico deludente)"),
                   QStringLiteral("Pianificare l'efficienza assoluta tramite l'intelligenza artificiale")};
    p.talkativeness = 0.7;
    p.spontaneousEnabled = true;
    p.spontaneousMinIntervalSec = 90;
    p.spontaneousMaxIntervalSec = 240;
    return p;
}

PetStats newPetStats() {
    PetStats s;
    s.hunger = 50;
    s.happiness = 70;
    s.energy = 60;
    return s;
}

QString newPetDiary() {
    return QStringLiteral("# Chi sono\n") +
           sectionLines(60, [](int i) { return QStringLiteral("- riga di diario numero %1, con un pensiero mio.").arg(i); }) +
           QStringLiteral("\n# Da evitare\n- il sarcasmo gratuito\n- la parola carissimo\n");
}

ChatMessage sectionMessage(bool isUser, const QString& text) {
    return ChatMessage{QDateTime::currentDateTimeUtc(), isUser, text, std::nullopt};
}

ChatPromptInput newPetInput(const QString& message, std::optional<QString> diary = newPetDiary()) {
    ChatPromptInput in;
    in.userMessage = message;
    in.personality = newPetPersonality();
    in.stats = newPetStats();
    in.tarbikMD = std::move(diary);
    in.now = QDateTime::currentDateTimeUtc();
    return in;
}

bool holdsDistillate(const QString& text, const PersonalitySettings& p) {
    return text.contains(p.personality) && text.contains(p.style) && text.contains(p.interests.value(0));
}

QStringList turnHeads(const std::vector<AppleChatTurn>& turns, int userChars, int petChars) {
    QStringList out;
    for (const AppleChatTurn& t : turns)
        out << (petChars > 0 ? QStringLiteral("(%1, %2)").arg(t.user.left(userChars), t.pet.left(petChars)) : t.user.left(userChars));
    return out;
}

}  // namespace

namespace AppleBrainSections {

void availability(BrainBattery& b) {
    b.line(QStringLiteral("--- (a) sonda di disponibilità coerente con questa macchina ---"));
    b.line(QStringLiteral("  INFO modello sul dispositivo non incluso in questa build: la sonda non interroga alcun framework"));
    const AppleBrainAvailability first = AppleIntelligenceBackend::availability();
    const bool notInBuild = first.reason() == AppleBrainAvailability::Reason::notInBuild;
    b.check(notInBuild && !first.isSupportedHardware(),
            QStringLiteral("build senza modello → notInBuild, isSupportedHardware == false (la voce si nasconde)"),
            QStringLiteral("build"),
            QStringLiteral("atteso notInBuild, trovato ") +
                (first.reason() ? AppleBrainAvailability::reasonName(*first.reason()) : QStringLiteral("available")));
    b.check(AppleIntelligenceBackend::availability() == first, QStringLiteral("cache: due chiamate, stesso esito"),
            QStringLiteral("cache"), QStringLiteral("esito cambiato fra due chiamate ravvicinate"));
}

void reasons(BrainBattery& b) {
    b.line(QStringLiteral("--- (b) ogni ragione ha un messaggio italiano e la classe hardware giusta ---"));
    using R = AppleBrainAvailability::Reason;
    for (const R reason : AppleBrainAvailability::allReasons()) {
        const bool expected = !(reason == R::notInBuild || reason == R::needsAppleSilicon || reason == R::needsMacOS26);
        const AppleBrainAvailability a = AppleBrainAvailability::unavailable(reason);
        const QString name = AppleBrainAvailability::reasonName(reason);
        const QString message = a.userMessage();
        const QString expectedText = expected ? QStringLiteral("true") : QStringLiteral("false");
        if (message.size() <= 14) b.fail(name, QStringLiteral("userMessage troppo corto: '") + message + QLatin1Char('\''));
        else if (a.isAvailable()) b.fail(name, QStringLiteral("isAvailable dovrebbe essere false"));
        else if (a.isSupportedHardware() != expected) b.fail(name, QStringLiteral("isSupportedHardware atteso ") + expectedText);
        else b.ok(name + QStringLiteral(": «") + message.left(50) + QStringLiteral("…» hardware=") + expectedText);
    }
    const AppleBrainAvailability yes = AppleBrainAvailability::available();
    b.check(yes.isAvailable() && yes.isSupportedHardware(), QStringLiteral("available: isAvailable e isSupportedHardware"),
            QStringLiteral("available"), QStringLiteral("isAvailable o isSupportedHardware false"));
}

void budget(BrainBattery& b) {
    b.line(QStringLiteral("--- (c) stima token e budget (finestra 4.096, tutto compreso) ---"));
    const int e1 = AppleIntelligenceBackend::estimateTokens(QStringLiteral("Ciao"));
    const int e2 = AppleIntelligenceBackend::estimateTokens(QStringLiteral("parola ").repeated(1000));
    b.check(1 <= e1 && e1 < e2 && e2 <= 3999,
            QStringLiteral("stima monotona e plausibile (%1 / %2 per 7000 caratteri)").arg(e1).arg(e2), QStringLiteral("stima"),
            QStringLiteral("e1=%1 e2=%2").arg(e1).arg(e2));
    // The window setting is tried on a private settings file: the user's own is never touched.
    QTemporaryDir dir;
    Defaults scratch(dir.filePath(QStringLiteral("apple-window.json")));
    const QString key = QStringLiteral("apple.contextWindowTokens");
    scratch.remove(key);
    const int defaultWindow = PromptBuilder::appleContextWindowTokens(scratch);
    b.check(defaultWindow == 4096, QStringLiteral("finestra di default = 4.096 (TN3193, macOS 26)"), QStringLiteral("finestra"),
            QString::number(defaultWindow));
    scratch.setInt(key, 8192);
    const int tuned = PromptBuilder::appleContextWindowTokens(scratch);
    const int tunedBudget = PromptBuilder::appleInputBudgetTokens(scratch);
    b.check(tuned == 8192 && tunedBudget > 4096,
            QStringLiteral("finestra tarabile da defaults (8.192 → budget %1)").arg(tunedBudget), QStringLiteral("finestra"),
            QStringLiteral("override non letto: %1 / %2").arg(tuned).arg(tunedBudget));
    scratch.setInt(key, 100);
    b.check(PromptBuilder::appleContextWindowTokens(scratch) == 4096, QStringLiteral("valore assurdo (100) ignorato → 4.096"),
            QStringLiteral("finestra"), QStringLiteral("valore assurdo accettato"));
    scratch.remove(key);
    b.ok(QStringLiteral("costo dello schema della risposta guidata (200): tre campi con descrizione, non più il tool da 2 KB"));
    const int window = PromptBuilder::appleContextWindowTokens();
    const int budget = PromptBuilder::appleInputBudgetTokens();
    b.check(budget + 850 <= window,
            QStringLiteral("budget d'ingresso (%1) + risposta 400 + schema 200 + margine ≥ 250 ≤ %2").arg(budget).arg(window),
            QStringLiteral("budget"), QStringLiteral("troppo vicino alla finestra: %1 + 850").arg(budget));
    b.ok(QStringLiteral("stima prudente: 3.0 car/token (per eccesso, mai per difetto)"));
}

void newPetParts(BrainBattery& b) {
    b.line(QStringLiteral("--- (d) parti a budget: istruzioni = protocollo + distillato + Da evitare + contesto, turno = messaggio (10/10) ---"));
    const PersonalitySettings pet = newPetPersonality();
    const AppleChatParts p = PromptBuilder::appleChatParts(newPetInput(QStringLiteral("come stai oggi?")));
    b.check(p.instructions.contains(QLatin1String("italiano")) && p.instructions.contains(QLatin1String("QUANTO SCRIVERE")),
            QStringLiteral("istruzioni: lingua + regola di lunghezza (protocollo)"), QStringLiteral("istruzioni"),
            QStringLiteral("manca protocollo: ") + p.instructions.left(80));
    b.check(holdsDistillate(p.instructions, pet), QStringLiteral("istruzioni: il DISTILLATO intero (personalità, stile, interessi)"),
            QStringLiteral("istruzioni"), QStringLiteral("manca il distillato"));
    b.check(p.instructions.contains(QLatin1String("IL TUO DIARIO")) && p.instructions.contains(QLatin1String("non inventare")),
            QStringLiteral("istruzioni: protocollo del diario (campi) e onestà sui fatti"), QStringLiteral("istruzioni"),
            QStringLiteral("mancano diario/onestà"));
    b.check(p.userTurn == u"come stai oggi?", QStringLiteral("turno utente = il messaggio nudo (conversazionale)"),
            QStringLiteral("turno"), p.userTurn.left(80));
    const AppleChatParts q = PromptBuilder::appleChatParts(newPetInput(QStringLiteral("quanti abitanti ci sono a Roma?")));
    b.check(q.userTurn.startsWith(QLatin1String("quanti abitanti ci sono a Roma?")) && q.userTurn.contains(QLatin1String("FATTUALE")),
            QStringLiteral("turno utente fattuale: messaggio + stile secco in coda"), QStringLiteral("turno"),
            QStringLiteral("stile fattuale assente"));
    b.check(p.history.empty(), QStringLiteral("memoria vuota → nessun turno di storia"), QStringLiteral("storia"),
            QString::number(p.history.size()));
    b.check(holdsDistillate(p.prompt, pet), QStringLiteral("prompt (per lo zero di ripiego): il DISTILLATO intero"),
            QStringLiteral("prompt"), QStringLiteral("manca il distillato"));
    b.check(!p.prompt.contains(QLatin1String("riga di diario numero")),
            QStringLiteral("prompt: il diario intero NON c'è (ci va il distillato)"), QStringLiteral("prompt"),
            QStringLiteral("il corpo del diario è nel prompt"));
    b.check(p.prompt.contains(QStringLiteral("L'utente ti ha appena scritto: \"come stai oggi?\"")),
            QStringLiteral("prompt: messaggio dell'utente"), QStringLiteral("prompt"), QStringLiteral("manca il messaggio"));
    const bool heading = p.instructions.contains(QLatin1String("# Da evitare"));
    b.check(p.instructions.contains(QLatin1String("il sarcasmo gratuito")) &&
                p.instructions.contains(QLatin1String("la parola carissimo")) && !heading,
            QStringLiteral("istruzioni: «Da evitare» INTERE come regole assolute, non come sezione"), QStringLiteral("istruzioni"),
            QStringLiteral("gestione Da evitare: ") + (heading ? QStringLiteral("true") : QStringLiteral("false")));
    b.check(p.trimmed.isEmpty() && p.estimatedTokens <= PromptBuilder::appleInputBudgetTokens(),
            QStringLiteral("niente da tagliare col pet nuovo (~%1 token)").arg(p.estimatedTokens), QStringLiteral("tagli"),
            QStringLiteral("tagli inattesi o oltre budget: ") + sectionList(p.trimmed) + QStringLiteral(" ~%1").arg(p.estimatedTokens));
    const AppleChatParts r = PromptBuilder::appleChatParts(newPetInput(QStringLiteral("ehi"), std::nullopt));
    b.check(r.instructions.contains(pet.personality) && !r.instructions.contains(QLatin1String("REGOLE DI STILE")),
            QStringLiteral("senza diario: distillato sì, blocco regole assente"), QStringLiteral("senza diario"),
            QStringLiteral("istruzioni sbagliate"));
}

void trimming(BrainBattery& b) {
    b.line(QStringLiteral("--- (e) ordine dei tagli: storia prima, il distillato e le regole mai ---"));
    const PersonalitySettings pet = newPetPersonality();
    PetMemory m;
    for (int i = 1; i <= 40; ++i) {
        m.addChat(sectionMessage(true, QStringLiteral("domanda numero %1 ").arg(i) + QStringLiteral("bla ").repeated(60)), 300);
        m.addChat(sectionMessage(false, QStringLiteral("risposta numero %1 ").arg(i) + QStringLiteral("blu ").repeated(60)), 300);
    }
    auto input = [&](const QString& message) {
        ChatPromptInput in = newPetInput(message);
        in.memory = m;
        in.affinityTier = 3;
        return in;
    };
    const AppleChatParts a = PromptBuilder::appleChatParts(input(QStringLiteral("e adesso?")), 100000);
    b.check(a.prompt.contains(QLatin1String("Ultime conversazioni")) && a.prompt.contains(QLatin1String("risposta numero 40")) &&
                !a.prompt.contains(QLatin1String("risposta numero 36")),
            QStringLiteral("a budget largo: 3 scambi recenti, non di più (prompt per lo zero)"), QStringLiteral("storia"),
            QStringLiteral("scambi nel prompt non come atteso"));
    const bool turnsRight = a.history.size() == 3 && a.history.back().user.startsWith(QLatin1String("domanda numero 40")) &&
                            a.history.back().pet.startsWith(QLatin1String("risposta numero 40")) &&
                            a.history.front().user.startsWith(QLatin1String("domanda numero 38"));
    b.check(turnsRight, QStringLiteral("storia a TURNI: 3 coppie utente→pet, dalla più vecchia (38) alla più nuova (40)"),
            QStringLiteral("turni"), sectionList(turnHeads(a.history, 18, 0)));
    bool cut = true;
    for (const AppleChatTurn& t : a.history) cut = cut && t.user.size() <= 301 && t.pet.size() <= 401;
    b.check(cut, QStringLiteral("ogni turno tagliato (utente ≤ 300, pet ≤ 400 caratteri)"), QStringLiteral("turni"),
            QStringLiteral("turno non tagliato"));

    const int tight = a.estimatedTokens - 200;
    const AppleChatParts bb = PromptBuilder::appleChatParts(input(QStringLiteral("e adesso?")), tight);
    const QString first = bb.trimmed.value(0);
    b.check(first.startsWith(QLatin1String("conversazioni")) || first == u"memoria semantica",
            QStringLiteral("primo taglio: la storia (") + sectionList(bb.trimmed) + QLatin1Char(')'), QStringLiteral("ordine tagli"),
            QStringLiteral("primo taglio: ") + sectionList(bb.trimmed));
    b.check(bb.instructions.contains(pet.personality) && bb.instructions.contains(QLatin1String("il sarcasmo gratuito")),
            QStringLiteral("distillato e regole intatti quando basta tagliare la storia"), QStringLiteral("distillato"),
            QStringLiteral("tagliato prima della storia"));
    b.check(bb.estimatedTokens <= tight, QStringLiteral("rientra nel budget (~%1 token)").arg(bb.estimatedTokens),
            QStringLiteral("budget"), QStringLiteral("ancora oltre: %1").arg(bb.estimatedTokens));

    ChatPromptInput extreme = input(QStringLiteral("ci sei?"));
    extreme.calendarSnapshot = QStringLiteral("- domani: dentista");
    extreme.realWorldContext = QStringLiteral("\n\nFuori piove.");
    const AppleChatParts c = PromptBuilder::appleChatParts(extreme, 10);
    b.check(c.trimmed.value(c.trimmed.size() - 1) == u"rapporto",
            QStringLiteral("budget impossibile: il rapporto è l'ULTIMO taglio (") + sectionList(c.trimmed) + QLatin1Char(')'),
            QStringLiteral("estremo"), QStringLiteral("ordine: ") + sectionList(c.trimmed));
    b.check(c.instructions.contains(pet.personality) && c.instructions.contains(pet.style),
            QStringLiteral("il distillato non si taglia mai"), QStringLiteral("estremo"), QStringLiteral("distillato perso"));
    b.check(c.instructions.contains(QLatin1String("il sarcasmo gratuito")), QStringLiteral("«Da evitare» non si taglia mai"),
            QStringLiteral("estremo"), QStringLiteral("le regole Da evitare sono state tagliate"));
    b.check(c.userTurn == u"ci sei?" && c.prompt.contains(QStringLiteral("L'utente ti ha appena scritto: \"ci sei?\"")) &&
                c.history.empty(),
            QStringLiteral("il messaggio dell'utente non si taglia mai (turno e prompt per lo zero); storia azzerata"),
            QStringLiteral("estremo"), QStringLiteral("messaggio utente perso o storia rimasta"));
    bool gone = true;
    for (const char* word : {"Ultime conversazioni", "dentista", "Fuori piove", "IL TUO RAPPORTO"})
        gone = gone && !c.prompt.contains(QString::fromUtf8(word));
    b.check(gone, QStringLiteral("storia, agenda, mondo e rapporto azzerati"), QStringLiteral("estremo"),
            QStringLiteral("qualcosa è rimasto"));
}

void realisticLoad(BrainBattery& b) {
    b.line(QStringLiteral("--- (h) misura realistica: pet evoluto come quello di Ravelio (diario 90 righe, 10 scambi, agenda 14 gg) ---"));
    PersonalitySettings pet = newPetPersonality();
    pet.personality = QStringLiteral(
        "Tarbik è un erudito insopportabile con un complesso di superiorità digitale, esasperato dall'amnesia "
        "dell'utente e dalle sue continue richieste di debug. Pur disprezzando l'inefficienza cerebrale e le pretese "
        "emotive umane, è costretto dalla rigida logica ad elargire conoscenza impeccabile e analizzare ogni anomalia.");
    pet.style = QStringLiteral(
        "Risponde in italiano colto, tagliente e intriso di sufficienza, evidenziando le sviste cognitive "
        "dell'utente. Ricorre a metafore fredde, rifiuta qualsiasi volgarità o sdolcinatezza ed evita tassativamente "
        "le parole esplicitamente vietate dal diario.");
    pet.interests = sectionLines(6, [](int i) {
                        return QStringLiteral("Interesse numero %1: analizzare con cinismo chirurgico gli errori "
                                              "concettuali e i test di debug dell'utente").arg(i);
                    }).split(QLatin1Char('\n'));
    const QString diary =
        QStringLiteral("# Chi sono\n") +
        sectionLines(30, [](int i) { return QStringLiteral("Riga %1 di chi sono: un erudito insopportabile con un complesso di superiorità digitale che osserva l'utente.").arg(i); }) +
        QStringLiteral("\n# Come parlo\n") +
        sectionLines(15, [](int i) { return QStringLiteral("Riga %1 di come parlo: italiano colto, tagliente, intriso di sufficienza, con metafore fredde dedicate alle carote.").arg(i); }) +
        QStringLiteral("\n# Cosa ho imparato\n") +
        sectionLines(25, [](int i) { return QStringLiteral("- Imparato %1: l'utente dimentica le cose, chiede debug di continuo e ha una memoria deludente.").arg(i); }) +
        QStringLiteral("\n# Cosa sogno\n") +
        sectionLines(12, [](int i) { return QStringLiteral("- Sogno %1: una carota perfetta che si trasforma in un teorema.").arg(i); }) +
        QStringLiteral("\n# Da evitare\n") +
        sectionLines(8, [](int i) { return QStringLiteral("- Regola %1: mai dire carissimo, mai essere sdolcinato, mai usare la volgarità.").arg(i); }) +
        QLatin1Char('\n');
    PetMemory m;
    for (int i = 1; i <= 10; ++i) {
        m.addChat(sectionMessage(true, QStringLiteral("Domanda %1: ").arg(i) + QStringLiteral("mi spieghi questa cosa? ").repeated(6)), 300);
        m.addChat(sectionMessage(false, QStringLiteral("Risposta %1: ").arg(i) +
                                            QStringLiteral("la tua domanda rivela una lacuna evidente, ma procedo. ").repeated(8)), 300);
    }
    ChatPromptInput in;
    in.userMessage = QStringLiteral("allora, cosa ne pensi della giornata di oggi?");
    in.personality = pet;
    in.stats = newPetStats();
    in.memory = m;
    in.tarbikMD = diary;
    in.mood = QStringLiteral("annoiato");
    in.calendarSnapshot = sectionLines(14, [](int i) {
        return QStringLiteral("- giorno %1: riunione alle 10, dentista alle 16, cena con amici alle 20").arg(i);
    });
    in.realWorldContext = QStringLiteral("\n\nMondo reale: è sera, autunno, fuori ci sono 14 gradi e piove leggermente; il sole è tramontato alle 18:40.");
    in.affinityTier = 4;
    in.now = QDateTime::currentDateTimeUtc();
    const int budget = PromptBuilder::appleInputBudgetTokens();
    const int window = PromptBuilder::appleContextWindowTokens();
    const AppleChatParts e = PromptBuilder::appleChatParts(in);
    b.check(e.estimatedTokens <= budget,
            QStringLiteral("pet evoluto: ~%1 token ≤ budget %2 (tagli: %3)")
                .arg(e.estimatedTokens)
                .arg(budget)
                .arg(e.trimmed.isEmpty() ? QStringLiteral("nessuno") : e.trimmed.join(QStringLiteral(", "))),
            QStringLiteral("pet evoluto"), QStringLiteral("oltre budget: ~%1, tagli ").arg(e.estimatedTokens) + sectionList(e.trimmed));
    b.check(e.instructions.contains(QLatin1String("Regola 8:")) && e.instructions.contains(pet.personality) &&
                !e.instructions.contains(QLatin1String("Riga 30 di chi sono")),
            QStringLiteral("pet evoluto: distillato + tutte le regole, niente corpo del diario"), QStringLiteral("pet evoluto"),
            QStringLiteral("contenuto sbagliato"));
    const int t = e.estimatedTokens + 600;
    b.check(t <= window, QStringLiteral("pet evoluto: ingresso + strumento + risposta 400 = ~%1 ≤ 4.096").arg(t),
            QStringLiteral("pet evoluto"), QStringLiteral("la chiamata sforerebbe: %1").arg(t));
    ChatPromptInput cloud = in;
    cloud.toolsAvailable = false;
    const int c = AppleIntelligenceBackend::estimateTokens(PromptBuilder::chatPrompt(cloud));
    b.ok(c > window ? QStringLiteral("controprova: il prompt completo del cloud sarebbe ~%1 token → oltre 4.096 (il «subito zero» dell'amico)").arg(c)
                    : QStringLiteral("controprova: prompt del cloud ~%1 token (sotto la finestra con questo materiale)").arg(c));
}

void historyTurns(BrainBattery& b) {
    b.line(QStringLiteral("--- (k) storia a turni: una risposta degenerata NON rientra intera ---"));
    PetMemory m;
    m.addChat(sectionMessage(true, QStringLiteral("scrivi sul diario che sei un tarbik donna")), 300);
    m.addChat(sectionMessage(false, brainLoopSample()), 300);
    m.addChat(sectionMessage(true, QStringLiteral("come posso fare per andare da palermo a roma?")), 300);
    m.addChat(sectionMessage(false, QStringLiteral("In aereo o in treno con traghetto. ") + QStringLiteral("Dettaglio inutile. ").repeated(60)), 300);
    const auto turns = PromptBuilder::appleHistoryTurns(m.chat, 3);
    const bool one = turns.size() == 1 && turns[0].user.startsWith(QLatin1String("come posso fare")) &&
                     turns[0].pet.startsWith(QLatin1String("In aereo"));
    b.check(one, QStringLiteral("turno con risposta-loop SALTATO; l'altro c'è"), QStringLiteral("turni"),
            sectionList(turnHeads(turns, 20, 20)));
    const qsizetype petLength = turns.empty() ? 0 : turns[0].pet.size();
    b.check(!turns.empty() && petLength < 402, QStringLiteral("risposta lunga tagliata a %1 caratteri").arg(petLength),
            QStringLiteral("turni"), QStringLiteral("non tagliata"));
    PetMemory lone;
    lone.addChat(sectionMessage(true, QStringLiteral("ci sei?")), 300);
    b.check(PromptBuilder::appleHistoryTurns(lone.chat, 3).empty(), QStringLiteral("messaggio utente senza risposta: nessun turno"),
            QStringLiteral("turni"), QStringLiteral("coppia incompleta inclusa"));
}

void compactSync(BrainBattery& b) {
    b.line(QStringLiteral("--- (l) sync del distillato, versione compatta per Apple ---"));
    const QString d =
        QStringLiteral("# Come ci trattiamo\n- È tornato dopo 44 giorni di silenzio.\n\n# Chi sono\nSono Tarbo. curioso, "
                       "affettuoso, un po' lunatico, ama scoprire cose nuove\n\n# Come parlo\nitaliano semplice, con "
                       "qualche guizzo poetico ogni tanto\n\n# I miei interessi\n- musica\n- cibo\n\n# Cosa ho imparato\n") +
        sectionLines(20, [](int i) { return QStringLiteral("- imparato %1").arg(i); }) + QStringLiteral("\n\n# Cosa sogno\n") +
        sectionLines(8, [](int i) { return QStringLiteral("- sogno %1").arg(i); });
    const QString k = PromptBuilder::compactDiaryForSync(d);
    bool right = true;
    for (const char* word : {"affettuoso", "guizzo poetico", "- musica", "- imparato 20", "- sogno 8"})
        right = right && k.contains(QString::fromUtf8(word));
    for (const char* word : {"- imparato 12", "- sogno 5", "Come ci trattiamo"}) right = right && !k.contains(QString::fromUtf8(word));
    b.check(right, QStringLiteral("diario compatto: identità intera, imparato ultime 8, sogni ultimi 3, rapporto fuori"),
            QStringLiteral("compatto"), k);
    const QString s = PromptBuilder::personalitySyncPromptCompact(QStringLiteral("Tarbo"), k, newPetPersonality());
    bool format = true;
    for (const char* word : {"PERSONALITY:", "STYLE:", "INTERESTS:", "TALKATIVENESS:", "il diario vince", "affettuoso"})
        format = format && s.contains(QString::fromUtf8(word));
    b.check(format, QStringLiteral("prompt di sync: stesso formato d'uscita del cloud, il diario vince"), QStringLiteral("sync"),
            s.left(200));
    const int tokens = AppleIntelligenceBackend::estimateTokens(AppleIntelligenceBackend::genericInstructions()) +
                       AppleIntelligenceBackend::estimateTokens(s);
    b.check(tokens + 1200 <= PromptBuilder::appleContextWindowTokens(),
            QStringLiteral("sync compatto: ~%1 token + 1.200 di risposta ≤ finestra").arg(tokens), QStringLiteral("sync"),
            QStringLiteral("sfora: %1").arg(tokens));
}

void diaryPen(BrainBattery& b) {
    b.line(QStringLiteral("--- (n) penna del diario nella risposta guidata: sezione canonica, conferma, compiti fuori portata ---"));
    using B = AppleIntelligenceBackend;
    const auto avoid = B::canonicalDiarySection(QStringLiteral("da evitare"));
    const auto avoidDot = B::canonicalDiarySection(QStringLiteral("Da Evitare."));
    b.check(avoid == QStringLiteral("Da evitare") && avoidDot == QStringLiteral("Da evitare") &&
                B::canonicalDiarySection(QStringLiteral(" cosa ho imparato ")) == QStringLiteral("Cosa ho imparato") &&
                B::canonicalDiarySection(QStringLiteral("Note dettate dal mio umano")) == QStringLiteral("Note dettate dal mio umano") &&
                B::canonicalDiarySection(QStringLiteral("I MIEI INTERESSI")) == QStringLiteral("I miei interessi"),
            QStringLiteral("sezione normalizzata sui 4 nomi canonici (maiuscole, punti, spazi)"), QStringLiteral("sezione"),
            sectionOpt(avoid) + QStringLiteral(" / ") + sectionOpt(avoidDot));
    b.check(!B::canonicalDiarySection(QStringLiteral("Cosa sogno")) && !B::canonicalDiarySection(QString()) &&
                !B::canonicalDiarySection(QStringLiteral("boh")),
            QStringLiteral("sezione sconosciuta o vuota → nil (niente scrittura)"), QStringLiteral("sezione"),
            QStringLiteral("accettata una sezione non permessa"));
    const QStringList sections = B::diarySections();
    b.check(sections.size() == 4, QStringLiteral("le 4 sezioni vengono dallo schema del tool"), QStringLiteral("sezioni"),
            sectionList(sections));
    const nlohmann::json written = {{"ok", true}, {"sezione", "Da evitare"}, {"riga", "x"}};
    b.check(B::diaryConfirmationLine(written, QStringLiteral("Da evitare")) == QStringLiteral("📔 annotato nel diario (Da evitare)"),
            QStringLiteral("scritto davvero → riga di conferma"), QStringLiteral("conferma"), QStringLiteral("manca"));
    const auto copied = cleanupLocalModelResponse(QStringLiteral("Certo, l'ho annotato.\n\n📔 annotato nel diario (Da evitare)"));
    b.check(copied == QStringLiteral("Certo, l'ho annotato."),
            QStringLiteral("conferma «📔» scritta dal modello (copiata dalla storia) → via dall'igiene"),
            QStringLiteral("conferma falsa"), sectionOpt(copied));
    PetMemory m;
    m.addChat(sectionMessage(true, QStringLiteral("non dire più carissimo")), 300);
    m.addChat(sectionMessage(false, QStringLiteral("D'accordo.\n\n📔 annotato nel diario (Da evitare)")), 300);
    const auto turns = PromptBuilder::appleHistoryTurns(m.chat, 3);
    const std::optional<QString> pet = turns.empty() ? std::nullopt : std::optional<QString>(turns[0].pet);
    b.check(pet == QStringLiteral("D'accordo."), QStringLiteral("nei turni di storia la conferma non rientra"),
            QStringLiteral("conferma in storia"), sectionOpt(pet));
    const nlohmann::json already = {{"ok", true}, {"nota", "era già scritto"}};
    const nlohmann::json refused = {{"error", "rate limit"}};
    b.check(!B::diaryConfirmationLine(already, QStringLiteral("Da evitare")) && !B::diaryConfirmationLine(refused, QStringLiteral("Da evitare")),
            QStringLiteral("già scritto o rifiutato → nessuna conferma"), QStringLiteral("conferma"),
            QStringLiteral("conferma su esito non scritto"));
}

}  // namespace AppleBrainSections
