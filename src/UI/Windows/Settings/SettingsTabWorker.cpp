// The "Worker" section: the coding-agent worker, its engine and models, transcription and the
// ambient copilot. The switches are plain settings; the engines themselves come with the worker.

#include <QScrollArea>

#include "Brain/Ollama/OllamaBackend.h"
#include "Platform/Defaults.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsTabs {

void addCurrentModel(SettingsOptions& options, const QString& model) {
    for (const auto& o : options)
        if (o.second == model) return;
    options.push_back({QStringLiteral("⚙️ ") + model + QStringLiteral(" (custom)"), model});
}

QScrollArea* makeTabWorker(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const Defaults& d = Defaults::shared();
    QString engine = d.stringValue(QStringLiteral("worker.cli"), QStringLiteral("antigravity"));
    if (engine == QLatin1String("gemini") || engine.isEmpty()) engine = QStringLiteral("antigravity");
    const auto model = [&](const char* e) { return d.stringValue(QStringLiteral("worker.model.") + QLatin1String(e)); };

    SettingsOptions agy{{QStringLiteral("Automatico (sceglie Antigravity)"), QString()}};
    addCurrentModel(agy, model("antigravity"));
    SettingsOptions claude{{QStringLiteral("sonnet — consigliato"), QStringLiteral("sonnet")},
                           {QStringLiteral("opus (il più forte, consuma molto)"), QStringLiteral("opus")},
                           {QStringLiteral("haiku (veloce, consuma poco)"), QStringLiteral("haiku")},
                           {QStringLiteral("Automatico (quello del tuo account)"), QString()}};
    addCurrentModel(claude, model("claude"));
    const QStringList installed = OllamaBackend::cachedInstalledModels();
    SettingsOptions local;
    for (const QString& id : installed) local.push_back({id, id});
    if (!installed.contains(QStringLiteral("gemma4"))) local.push_back({QStringLiteral("gemma4 (da scaricare)"), QStringLiteral("gemma4")});
    QString localModel = model("ollama");
    if (localModel.isEmpty()) localModel = installed.isEmpty() ? QStringLiteral("gemma4") : installed.first();
    addCurrentModel(local, localModel);
    local.push_back({QStringLiteral("⚙️ Custom…"), QStringLiteral("__custom__")});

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
        k.radioGroup({{QStringLiteral("🚀 Antigravity (consigliato)"), QStringLiteral("antigravity")},
                      {QStringLiteral("🔵 Claude Code (abbonamento)"), QStringLiteral("claude")},
                      {QStringLiteral("🦙 Locale (offline, solo testo)"), QStringLiteral("ollama")}},
                     engine, "pickWorkerCLI:"),
        k.separator(),
        k.header(QStringLiteral("Modello Antigravity (agy)")),
        k.sectionHint(QStringLiteral("Automatico: sceglie Antigravity. La lista dei modelli compare qui quando "
                                     "Antigravity è installato e hai fatto l'accesso.")),
        k.popUp(agy, model("antigravity"), "pickWorkerAntigravityModel:", 280),
        k.separator(),
        k.header(QStringLiteral("Modello Claude")),
        k.sectionHint(QStringLiteral("Sonnet è il punto dolce; Opus consuma molto del tuo abbonamento; Haiku è veloce. "
                                     "Ognuno segue da solo l'ultima versione del tuo account.")),
        k.popUp(claude, model("claude"), "pickWorkerClaudeModel:", 280),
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
