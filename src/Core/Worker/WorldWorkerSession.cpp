// The world's side of the worker conversation: which engine and model a job gets, the persona
// every job carries, the open session, and the readings of chat messages that address the worker.

#include <QDir>
#include <QFileInfo>

#include "Brain/Ollama/OllamaBackend.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Services/Worker/WorkerModelCatalog.h"

namespace {

// Strips spaces and tabs only; line breaks count as text. For " \tciao \n" the start moves to "c",
// but the end stops at once on the line break, giving "ciao \n".
QString workerSessionTrimHorizontal(const QString& text) {
    // Both loops stop where start meets end, so blank text yields an empty string and never an
    // index out of range.
    qsizetype start = 0, end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t')) ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t')) --end;
    return text.mid(start, end - start);
}

}  // namespace

// A setting that was never written counts as enabled. launchWorker does not look at this switch,
// so its callers have to.
bool World::workerEnabled() const {
    return defaults().optionalBool(QStringLiteral("worker.enabled")).value_or(true);
}

// A missing or unknown value falls back to antigravity, and a stored gemini is turned into it as
// well, so gemini never comes out of here.
WorkerCLI World::workerDefaultCLI() const {
    const auto cli = WorkerCLIs::fromRaw(defaults().optionalString(QStringLiteral("worker.cli")).value_or(QString()));
    if (!cli || *cli == WorkerCLI::gemini) return WorkerCLI::antigravity;
    return *cli;
}

// The answer can change between two calls, because the installed local models come from a cache.
// That is why launchJobTask asks again for ollama once the readiness check has run. launchWorker
// also compares its model with this result to tell a settings choice from one named by the caller.
QString World::workerModel(WorkerCLI cli) const {
    const auto pinned = defaults().optionalString(QStringLiteral("worker.model.") + WorkerCLIs::rawValue(cli));
    return WorkerModelCatalog::resolve(cli, pinned, defaults().stringList(QStringLiteral("worker.models.antigravity")),
                                       OllamaBackend::cachedInstalledModels());
}

// launchWorker attaches this only to a fresh job on an engine other than ollama; a resumed session
// and a local job go without it.
QString World::workerPersonalityPreamble() const {
    const QString name = personality.name;
    QString out = QStringLiteral("Sei ") + name + QStringLiteral(", un piccolo compagno digitale. Personalità: ") +
                  personality.personality + QLatin1Char('\n');
    out += QStringLiteral("Modo di parlare: ") + personality.style + QLatin1Char('\n');
    // At most the first five interests go in, and an empty list leaves the whole line out.
    if (!personality.interests.isEmpty())
        out += QStringLiteral("Interessi: ") + personality.interests.mid(0, 5).join(QStringLiteral(", ")) +
               QLatin1Char('\n');
    out += QStringLiteral(
               "\nStai facendo un LAVORO vero per l'utente, come suo \"braccio\" operativo. Tono:\n- Resta in carattere "
               "(come ") +
           name +
           QStringLiteral(
               ") nei messaggi e nelle DOMANDE che fai in chat — una battuta breve va bene, ma vai dritto al punto.\n- "
               "Il CONTENUTO dei file che produci dev'essere pulito, professionale e serio (niente smancerie né emoji "
               "nel deliverable): la sostanza prima di tutto.\n- Scrivi in italiano salvo richiesta esplicita diversa.");
    return out;
}

// Reading can change state: an expired session is cleared here, hence no const. Only the session
// goes; lastWorkerJobDir stays, so a later job without input files still continues in that folder.
std::optional<WorkerSession> World::workerSessionLive() {
    if (!worker.workerSession) return std::nullopt;
    // Dividing by 1000.0 keeps fractions, so 1500 ms is 1.5 s. An age exactly equal to the timeout
    // is still live.
    const double age = worker.workerSession->lastActivity.msecsTo(clock().wallNow()) / 1000.0;
    if (age > WorkerState::workerSessionTimeout) {
        worker.workerSession.reset();
        return std::nullopt;
    }
    return worker.workerSession;
}

// The remembered folder may have been deleted or emptied since the job, so the disk is asked each
// time.
bool World::hasRecentWorkerDeliverable() const {
    if (!worker.lastWorkerJobDir) return false;
    const QString dir = worker.lastWorkerJobDir->toLocalFile();
    if (!QFileInfo(dir).isDir()) return false;
    // Hidden entries and subfolders count as content. Without NoDotAndDotDot, "." and ".." would
    // make an empty folder look full.
    return !QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// "Lavora Claude: fai un sito" gives claude with "fai un sito". A bare "lavora:" still gives a
// command, with no engine and empty text; nullopt means that no prefix matched at the very start.
std::optional<World::WorkerCommand> World::parseWorkerCommand(const QString& text) {
    struct Prefix {
        const char* text;
        std::optional<WorkerCLI> cli;
    };
    // Each prefix includes its colon, so none is the beginning of another and their order does not
    // affect the match.
    static const Prefix prefixes[] = {
        {"lavora claude:", WorkerCLI::claude},       {"lavora gemini:", WorkerCLI::antigravity},
        {"lavora ollama:", WorkerCLI::ollama},       {"lavora antigravity:", WorkerCLI::antigravity},
        {"lavora agy:", WorkerCLI::antigravity},     {"worker claude:", WorkerCLI::claude},
        {"worker gemini:", WorkerCLI::antigravity},  {"worker ollama:", WorkerCLI::ollama},
        {"worker antigravity:", WorkerCLI::antigravity}, {"worker agy:", WorkerCLI::antigravity},
        {"lavora:", std::nullopt},                   {"worker:", std::nullopt},
    };
    const QString lower = text.toLower();
    for (const Prefix& p : prefixes) {
        const QLatin1String prefix(p.text);
        if (!lower.startsWith(prefix)) continue;
        // Matching used the lowercase copy, but the task is cut from the original so that its
        // capitals survive.
        return WorkerCommand{p.cli, workerSessionTrimHorizontal(text.mid(prefix.size()))};
    }
    return std::nullopt;
}

// The phrase must open the message: "basta lavoro, grazie" matches, "ok basta lavoro" does not.
bool World::looksLikeWorkExit(const QString& text) {
    static const char* phrases[] = {"basta lavoro",      "basta col lavoro",           "basta con il lavoro",
                                    "esci dal lavoro",   "esci dalla modalità lavoro", "esci lavoro",
                                    "ferma il lavoro",   "stop lavoro",                "lascia stare il lavoro",
                                    "lascia perdere il lavoro", "nuovo lavoro",        "chiudi il lavoro",
                                    "fine lavoro",       "torna normale",              "torna come prima"};
    const QString t = workerSessionTrimHorizontal(text.toLower());
    // The list holds an accented "modalità", so it is decoded as UTF-8; Latin-1 would split that
    // letter in two.
    for (const char* p : phrases)
        if (t.startsWith(QString::fromUtf8(p))) return true;
    return false;
}

// Unlike the exit phrases, these may stand anywhere in the message. The trailing space in "rifai "
// demands something after the word.
bool World::looksLikeWorkerFollowup(const QString& text) {
    static const char* needles[] = {"in html",     "in pdf",      "in word",         "in .docx",
                                    "in docx",     "in markdown", "in formato ",     "versione html",
                                    "versione pdf", "convertilo", "convertila",      "rifallo",
                                    "rifai ",      "trasformalo", "trasformala",     "fanne una versione",
                                    "fammi una versione", "fai una versione", "miglioralo", "modificalo",
                                    "riscrivilo",  "sistemalo"};
    const QString lower = text.toLower();
    for (const char* n : needles)
        if (lower.contains(QLatin1String(n))) return true;
    return false;
}

// launchOutcome asks this only when a job exited with 0 and produced no files. A yes marks the
// stored session as a question and invites the user to reply.
bool World::looksLikeWorkerQuestion(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() >= 600) return false;
    if (t.endsWith(QLatin1Char('?'))) return true;
    // A question mark inside the text needs an asking phrase too: "Preferisci blu o rosso? Dimmi
    // pure." passes, "Fatto? Sì, tutto pronto." does not.
    if (!t.contains(QLatin1Char('?'))) return false;
    static const char* asks[] = {"quale ",       "quali ",          "che gioco",   "puoi specificare",
                                 "puoi dirmi",   "cosa intendi",    "che cosa intendi", "intendi ",
                                 "ti riferisci", "mi dici quale",   "dimmi quale", "preferisci",
                                 "vuoi che",     "specifica ",      "mi serve sapere", "potresti dirmi"};
    const QString lower = t.toLower();
    for (const char* a : asks)
        if (lower.contains(QLatin1String(a))) return true;
    return false;
}

// Returns as soon as the job is launched. The map only says whether it was accepted; the outcome
// reaches the chat later through launchOutcome or launchGiveUp.
QMap<QString, QString> World::delegateToWorker(const QString& task, const std::optional<QString>& cartella) {
    if (!workerEnabled())
        return {{QStringLiteral("error"),
                 QStringLiteral("il worker è disattivato (Impostazioni → Worker). Faccio del mio meglio in chat.")}};
    // launchWorker refuses a second job as well, but returns nothing, so without this check the
    // caller would be told "delegato".
    if (worker.workerBusy)
        return {{QStringLiteral("error"), QStringLiteral("sto già lavorando a un'altra cosa — aspetta che finisco")}};
    const WorkerCLI cli = workerDefaultCLI();
    // The model asked for this job, not the user: its text may come from a web page or a file, so
    // the engine gets its file-only mode.
    launchWorker(cli, workerModel(cli), task, cartella, {}, std::nullopt, std::nullopt, std::nullopt, true);
    return {{QStringLiteral("status"), QStringLiteral("delegato")},
            {QStringLiteral("message"), QStringLiteral("ok, l'ho passato al worker (") + WorkerCLIs::displayName(cli) +
                                            QStringLiteral("): ci sta lavorando, il risultato arriva in chat tra poco.")}};
}
