// The "Worker" section: the coding-agent worker, its engine and models, transcription and the
// ambient copilot. The switches are plain settings; the engines themselves come with the worker.

#include <QScrollArea>

#include "Brain/Ollama/OllamaBackend.h"
#include "Platform/Defaults.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsTabs {

// Looks only at the id, the second half of each pair, so a model the list already holds under a
// friendlier label gets no second row. With ids "a" and "b" listed, model "b" changes nothing,
// while "c" adds one last row labelled "⚙️ c (custom)" whose id is "c". The options are changed in
// place.
void addCurrentModel(SettingsOptions& options, const QString& model) {
    for (const auto& o : options)
        if (o.second == model) return;
    options.push_back({QStringLiteral("⚙️ ") + model + QStringLiteral(" (custom)"), model});
}

namespace {

// An engine the catalogue looked for and did not find says so; before the first look it says nothing.
QString workerTabEngineTitle(const QString& title, WorkerCLI cli) {
    // `installed` has three answers: true, false, or no value yet. Comparing with false, rather
    // than negating, marks only a definite miss, because an empty optional is not equal to false.
    // A plain `!` would also mark an engine nobody has looked for.
    return WorkerModelCatalog::installed(cli) == false ? title + QStringLiteral(" — non installato") : title;
}

// Copies the catalogue's label and id pairs in the catalogue's own order into the form the pop-ups
// take. The result is a fresh list, so the caller can append rows without touching the catalogue.
SettingsOptions workerTabOptions(WorkerCLI cli) {
    SettingsOptions out;
    for (const auto& [label, id] : WorkerModelCatalog::options(cli)) out.push_back({label, id});
    return out;
}

}  // namespace

// Reads the settings and cached lists once, then builds the whole column from that snapshot. The
// code here connects nothing to later changes, so a new value appears only when
// SettingsWindow::showSection builds the tab again. Choices leave through the handler names passed
// to the kit, and no setting is written here.
QScrollArea* makeTabWorker(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const Defaults& d = Defaults::shared();
    QString engine = d.stringValue(QStringLiteral("worker.cli"), QStringLiteral("antigravity"));
    // Both a stored "gemini" and an empty string select the Antigravity button, since the radio
    // group below has no choice with either value. Only this local copy changes; the stored
    // setting keeps what it had.
    if (engine == QLatin1String("gemini") || engine.isEmpty()) engine = QStringLiteral("antigravity");
    // This list feeds two things that must agree: the model resolved for Antigravity, and the hint
    // below, which explains an empty list differently from a filled one.
    const QStringList agyKnown = d.stringList(QStringLiteral("worker.models.antigravity"));
    // Takes the remembered list instead of asking the server, so building the tab does not wait
    // for an answer. SettingsWindow::relistLocalModels asks in the background, updates this cache
    // and rebuilds the tab when the list differs.
    const QStringList installed = OllamaBackend::cachedInstalledModels();
    // The model each pop-up shows is the one a job would get now.
    const auto resolved = [&](WorkerCLI cli) {
        // The key is the common prefix plus the engine's raw name, so each engine keeps its own
        // pin. It is read as an optional so that `resolve` can tell "nothing pinned" from a pinned
        // value.
        const auto pinned = d.optionalString(QStringLiteral("worker.model.") + WorkerCLIs::rawValue(cli));
        return WorkerModelCatalog::resolve(cli, pinned, agyKnown, installed);
    };
    const QString agyModel = resolved(WorkerCLI::antigravity);
    const QString claudeModel = resolved(WorkerCLI::claude);
    const QString localModel = resolved(WorkerCLI::ollama);

    // Each list is completed with its resolved model before it reaches `popUp`, so the current
    // value has a row to match. Without that step, a pinned model the catalogue does not list
    // would leave the pop-up with no entry for it.
    SettingsOptions agy = workerTabOptions(WorkerCLI::antigravity);
    addCurrentModel(agy, agyModel);
    SettingsOptions claude = workerTabOptions(WorkerCLI::claude);
    addCurrentModel(claude, claudeModel);
    SettingsOptions local = workerTabOptions(WorkerCLI::ollama);
    addCurrentModel(local, localModel);
    // "__custom__" is a marker and not a model id. It goes in after addCurrentModel, so this row
    // stays last even when a custom model has just been appended above it.
    local.push_back({QStringLiteral("⚙️ Custom…"), QStringLiteral("__custom__")});

    // The cards appear in the order of this list. The second argument of each `boolValue` is what
    // the checkbox shows while its key is unset: on for the worker and the ambient copilot, off
    // for transcription and the deep actions. Handler names are plain strings, so the compiler
    // cannot notice one that no longer matches its handler; rename both sides together.
    return SettingsRowKit::makeScrollableStack({
        k.header(QStringLiteral("🛠️ Worker — lavoro vero via CLI")),
        k.sectionHint(QStringLiteral(
            "Tarbik pilota un motore agentico per fare lavoro vero sui tuoi file: legge PDF/Word, scrive documenti, "
            "task multi-step. I risultati finiscono in Documenti/Tarbik/worker/ (ogni lavoro in una sua cartella). Si "
            "attiva con 'lavora: <task>' in chat, oppure trascinando un file sul tarbik → '🛠️ Lavoraci sul serio'.")),
        k.checkbox(QStringLiteral("Abilita il worker"), d.boolValue(QStringLiteral("worker.enabled"), true),
                   "toggleWorkerEnabled:"),
        k.separator(),
        k.header(QStringLiteral("Motore di default")),
        k.sectionHint(QStringLiteral(
            "🚀 Antigravity = motore veloce e agentico (consigliato). 🔵 Claude = molto forte sui task difficili "
            "(richiede abbonamento). 🦙 Locale = sul tuo computer, offline, solo testo. Puoi forzarlo al volo: 'lavora "
            "agy: …' / 'lavora claude: …' / 'lavora ollama: …'.")),
        k.radioGroup({{workerTabEngineTitle(QStringLiteral("🚀 Antigravity (consigliato)"), WorkerCLI::antigravity),
                       QStringLiteral("antigravity")},
                      {workerTabEngineTitle(QStringLiteral("🔵 Claude Code (abbonamento)"), WorkerCLI::claude),
                       QStringLiteral("claude")},
                      {workerTabEngineTitle(QStringLiteral("🦙 Locale (offline, solo testo)"), WorkerCLI::ollama),
                       QStringLiteral("ollama")}},
                     engine, "pickWorkerCLI:"),
        k.separator(),
        k.header(QStringLiteral("Modello Antigravity (agy)")),
        k.sectionHint(agyKnown.isEmpty()
                          ? QStringLiteral("Automatico: sceglie Antigravity. La lista dei modelli compare qui quando "
                                           "Antigravity è installato e hai fatto l'accesso.")
                          : QStringLiteral("I modelli che il tuo Antigravity mette a disposizione. Automatico va bene "
                                           "quasi sempre; Flash è veloce, Pro è più forte.")),
        k.popUp(agy, agyModel, "pickWorkerAntigravityModel:", 280),
        k.separator(),
        k.header(QStringLiteral("Modello Claude")),
        k.sectionHint(QStringLiteral("Sonnet è il punto dolce; Opus consuma molto del tuo abbonamento; Haiku è veloce. "
                                     "Ognuno segue da solo l'ultima versione del tuo account.")),
        k.popUp(claude, claudeModel, "pickWorkerClaudeModel:", 280),
        k.separator(),
        k.header(QStringLiteral("Modello locale (Ollama)")),
        k.sectionHint(installed.isEmpty()
                          ? QStringLiteral("Nessun modello locale installato. Scegli gemma4 qui sotto e Tarbik lo "
                                           "scarica (serve Ollama).")
                          : QStringLiteral("Solo generazione di testo (niente PDF/web/tool). Per documenti decenti serve "
                                           "un modello capace (7-8B con almeno 16 GB di RAM).")),
        k.popUp(local, localModel, "pickWorkerOllamaModel:", 280),
        k.separator(),
        k.header(QStringLiteral("Stato + onboarding")),
        k.button(QStringLiteral("🔄 Controlla stato CLI"), "checkWorkerReadiness"),
        k.sectionHint(QStringLiteral("Se il motore non è pronto, premi “Controlla stato CLI”: ti dico io cosa fare per "
                                     "attivarlo.")),
        k.button(QStringLiteral("📂 Apri cartella worker"), "openLavoriFolder"),
        k.separator(),
        k.header(QStringLiteral("🎙️ Trascrizione audio (Gemini API)")),
        k.sectionHint(QStringLiteral(
            "Trascina un file audio sul tarbik → Gemini lo trascrive in un .md (Documenti/Tarbik/trascrizioni/). Usa "
            "la TUA API key Gemini: ~1 cent ogni 2 min, o gratis sul free tier. NON usa il worker. Off di default; "
            "parte solo su tua azione (1 file = 1 chiamata, niente loop).")),
        k.checkbox(QStringLiteral("🎙️ Abilita la trascrizione audio"), d.boolValue(QStringLiteral("transcribe.enabled"), false),
                   "toggleTranscribe:"),
        k.separator(),
        k.header(QStringLiteral("👁️ Copilota ambientale (sperimentale)")),
        k.sectionHint(QStringLiteral(
            "Tarbik legge la finestra attiva (Word, browser, editor — NON il Terminale né sé stesso) e, quando ti "
            "fermi, può proporti un'azione utile in un pannellino accanto a lui. Serve il cervello acceso (i "
            "suggerimenti sono economici; l'azione piena parte solo se clicchi Procedi). Acceso di default — puoi "
            "spegnerlo qui.")),
        k.checkbox(QStringLiteral("👁️ Abilita il copilota ambientale"), d.boolValue(QStringLiteral("ambient.enabled"), true),
                   "toggleAmbient:"),
        k.checkbox(QStringLiteral("🛠️ Azioni profonde col worker (Claude) — più potente, più lento, può creare file"),
                   d.boolValue(QStringLiteral("ambient.deepWorker"), false), "toggleAmbientDeepWorker:"),
    });
}

}  // namespace SettingsTabs
