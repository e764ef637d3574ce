// The "Avanzate" section: the version and updates, the retrieving zero brain, brain backups, the
// workspace and the logs, introspection, the first start and the statistics reset.

#include <QScrollArea>

#include "Platform/Defaults.h"
#include "Services/Update/AppVersion.h"
#include "Storage/BrainSnapshot.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsTabs {

// Builds the column of version, retrieval, backup, log, introspection and reset cards as one flat
// list of widgets, in which header and separator markers show where each card starts and ends.
// Stored switches, version data and the snapshot count are read once, while the list is being
// built, so the rows show the state of that moment. Rows are gathered in two vectors because the
// beta notice has to fit between them; they are then joined and handed to makeScrollableStack,
// which turns the markers into cards and takes ownership. Clicks leave through the action names
// given to the kit.
QScrollArea* makeTabAvanzate(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const Defaults& d = Defaults::shared();
    // Feeds only the %1 of the backup hint: changing it changes the sentence shown, not how many
    // snapshots are kept.
    constexpr int kMaxSnapshots = 10;
    // Counted once, and the label made from it is plain text: a snapshot created while the tab is
    // open does not change the number through this function.
    const int snapshots = int(BrainSnapshot::list().size());
    // The version record is read once for the row and the beta notice, as `tarbik --version` reads it.
    const auto shortVersion = AppVersion::shortVersion();
    const qint64 build = AppVersion::build();
    // Used twice, in the version label and in the choice of the beta notice, so the two cannot
    // disagree.
    const QString channel = AppVersion::channel();
    // This card is left without a separator on purpose: the update switch, button and hint that
    // open `rest` belong to it too, and the first separator in `rest` ends it.
    std::vector<QWidget*> version{
        k.header(QStringLiteral("ℹ️ Versione")),
        k.plain(QStringLiteral("Tarbik ") + AppVersion::display(shortVersion, build, channel)),
    };
    // The match is exact and case-sensitive, so any other channel text, "Beta" included, gets no
    // notice. It has to be pushed before `rest` is appended, or it would land in the last card.
    if (channel == QLatin1String("beta"))
        version.push_back(k.sectionHint(QStringLiteral(
            "Questa è una versione BETA: ha cose nuove ancora in prova. Gli aggiornamenti arrivano dal canale beta "
            "finché queste novità non entrano nella versione normale; poi Tarbik torna da solo su quella.")));
    // The order here is the order on screen. The action's spelling must fit its handler:
    // "toggleUpdateAutoCheck:" ends in a colon and is sent the new state, while "toggleZeroLog"
    // has none and flips the stored switch itself. The second argument of boolValue is the state
    // shown when nothing is stored, so on a fresh start update checks and the zero-brain log show
    // ticked and retrieval unticked.
    std::vector<QWidget*> rest{
        k.checkbox(QStringLiteral("Controlla gli aggiornamenti (una volta al giorno)"),
                   d.boolValue(QStringLiteral("update.autoCheck"), true), "toggleUpdateAutoCheck:"),
        k.button(QStringLiteral("⬆️ Controlla ora"), "checkForUpdatesNow"),
        k.sectionHint(QStringLiteral("Tarbik chiede al sito degli aggiornamenti se c'è una versione nuova: se c'è te lo "
                                     "dice e si aggiorna solo quando premi «aggiorna». Ricordi e impostazioni restano "
                                     "come sono.")),
        k.separator(),
        k.header(QStringLiteral("🧠 Retrieval-augmented zero brain")),
        k.sectionHint(QStringLiteral(
            "Quando il cervello zero risponde a una chat, prima cerca nel vector store F4 se l'utente ha già fatto una "
            "domanda simile. Se trova un match con cosine ≥0.85 dentro 30g e con risposta da Gemini, riusa quella "
            "risposta invece di andare in ELIZA/canned. Migliora la coerenza del zero brain ma può citare risposte "
            "'stale'.")),
        k.checkbox(QStringLiteral("Abilita retrieval (riusa risposte passate di Gemini)"),
                   d.boolValue(QStringLiteral("zero.retrievalEnabled"), false), "toggleZeroRetrieval:"),
        k.separator(),
        k.header(QStringLiteral("📦 Backup cervello")),
        k.sectionHint(QStringLiteral("Snapshot del cervello attuale (intents espansi + canned growth + memorie F4 + "
                                     "diario + personality). Auto-create al primo enable di retrieval; manuale ulteriore "
                                     "quando vuoi. Max %1 snapshot, più vecchi auto-prunati.")
                          .arg(kMaxSnapshots)),
        k.plain(QStringLiteral("Snapshot attualmente salvati: ") + QString::number(snapshots)),
        k.row({k.button(QStringLiteral("📦 Crea snapshot ora"), "createBrainSnapshotNow"),
               k.button(QStringLiteral("📂 Apri cartella backup…"), "openBrainBackupsDir")}),
        k.destructiveButton(QStringLiteral("🔁 Ripristina dall'ultimo snapshot…"), "restoreLastBrainSnapshot"),
        k.sectionHint(QStringLiteral("Restore IRREVERSIBILE: sostituisce intents/canned/F4/diario/personality con la "
                                     "versione del backup. Suggerito: crea uno snapshot 'di sicurezza' prima di restore "
                                     "così puoi tornare indietro.")),
        k.separator(),
        k.header(QStringLiteral("Workspace")),
        k.button(QStringLiteral("📂 Apri cartella workspace tarbik"), "openWorkspace"),
        k.separator(),
        k.header(QStringLiteral("Log Gemini (cloud LLM)")),
        k.row({k.button(QStringLiteral("📜 Apri log"), "openLogs"), k.button(QStringLiteral("🧹 Cancella log"), "clearLogs")}),
        k.separator(),
        k.header(QStringLiteral("Log Zero-brain (offline + intent)")),
        k.checkbox(QStringLiteral("Abilita log zero-brain"), d.boolValue(QStringLiteral("ZeroLog.enabled"), true),
                   "toggleZeroLog"),
        k.row({k.button(QStringLiteral("📂 Apri log"), "openZeroLogs"),
               k.button(QStringLiteral("🧹 Cancella log"), "clearZeroLogs")}),
        k.separator(),
        k.header(QStringLiteral("Log Ollama (locale LLM)")),
        k.row({k.button(QStringLiteral("📂 Apri log"), "openLocalLogs"),
               k.button(QStringLiteral("🧹 Cancella log"), "clearLocalLogs")}),
        k.separator(),
        k.header(QStringLiteral("Telemetria + introspection")),
        k.button(QStringLiteral("📊 Auto-evoluzione (telemetria)"), "showEvolutionTelemetry"),
        k.button(QStringLiteral("✨ Mostra ultima frase spontanea"), "showLastSpontaneous"),
        k.button(QStringLiteral("📚 Espandi intent via Gemini (background)"), "expandBrainViaGemini"),
        k.separator(),
        k.header(QStringLiteral("Primo avvio")),
        k.button(QStringLiteral("🚀 Rifai il primo avvio (wizard)"), "restartOnboarding"),
        k.sectionHint(QStringLiteral("Riapre la procedura guidata: permessi, scelta del cervello, worker e cervello "
                                     "locale.")),
        k.separator(),
        k.header(QStringLiteral("Reset")),
        k.button(QStringLiteral("🔄 Reset stats (XP, evoluzioni, telemetria)"), "resetStats"),
        k.sectionHint(QStringLiteral("Resetta i contatori MA mantiene personalità, diario, memoria. Per il reset totale "
                                     "usa Identità → Lascia andare tarbik.")),
    };
    // Only pointers are copied, so both vectors name the same widgets for a moment. From here on
    // only `version` is used: it holds two rows before the join, or three on the beta channel.
    version.insert(version.end(), rest.begin(), rest.end());
    // The markers are created without a parent and are freed by this call, so a return added above
    // it would leak them; afterwards no pointer to a marker may be used.
    return SettingsRowKit::makeScrollableStack(version);
}

}  // namespace SettingsTabs
