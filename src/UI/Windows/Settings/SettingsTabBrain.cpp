// The "Cervello" section: which brain answers, the coding-agent brain, the user's own keys, the
// cloud model, the local model and the spontaneous lines.

#include <QScrollArea>

#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Storage/KeyPlace.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsBrainTab {

// Marks a model's size class with an emoji in the model list. The switch has no default, so a
// compiler that checks enum coverage can point out a newly added tier. The return after it covers
// a value outside the three and reuses the mark of the small tier.
QString tierMark(LocalModelTier t) {
    switch (t) {
    case LocalModelTier::tiny: return QStringLiteral("🐭");
    case LocalModelTier::small: return QStringLiteral("🐯");
    case LocalModelTier::medium: return QStringLiteral("🦁");
    }
    return QStringLiteral("🐯");
}

// Turns the availability of the system brain into the hint under the backend choice. An available
// one returns early. After that the code dereferences reason() unchecked, so it relies on a reason
// being present whenever isAvailable() is false.
QString appleStatus(const AppleBrainAvailability& a) {
    using R = AppleBrainAvailability::Reason;
    if (a.isAvailable())
        return QStringLiteral("🍎 Apple Intelligence è pronto: con «Auto» è il cervello della chat e delle spontanee. "
                              "Gira sul computer, non manda niente in rete e non costa nulla.");
    // This desktop has no language model of the system's own; the "Auto" choice says what it uses.
    const QString missing = QStringLiteral(
        "💻 Su questo computer non c'è un cervello di sistema già pronto: Apple Intelligence esiste solo sui Mac "
        "e questa versione di Tarbik non lo include.");
    const QString off = QStringLiteral("🍎 Apple Intelligence non è disponibile: ");
    // The first three reasons share one text about the computer having no system brain. These are
    // also the reasons for which makeTabCervello leaves the Apple row out, so both lists must
    // change together. The other reasons get the common prefix plus their own explanation, and for
    // them the row stays visible but disabled.
    switch (*a.reason()) {
    case R::notInBuild:
    case R::needsAppleSilicon:
    case R::needsMacOS26: return missing;
    case R::deviceNotEligible: return off + QStringLiteral("Questo Mac non è idoneo per Apple Intelligence.");
    case R::appleIntelligenceOff:
        return off + QStringLiteral("Apple Intelligence è spento: attivalo in Impostazioni di Sistema → Apple Intelligence e Siri.");
    case R::modelNotReady:
        return off + QStringLiteral("Il modello di Apple Intelligence si sta ancora scaricando: riprova tra qualche minuto.");
    case R::localeUnsupported:
        return off + QStringLiteral("Apple Intelligence non è disponibile nella lingua o regione impostata su questo Mac.");
    }
    return missing;
}

}  // namespace SettingsBrainTab

namespace SettingsTabs {

// Builds the popup's rows in two passes, installed models first and then the known ones still to
// download, and afterwards makes sure the current model has a row. Each row pairs the displayed
// text with the model id, and the id is what the popup selects by.
SettingsOptions localModelOptions(const QStringList& installed, const QString& current) {
    using SettingsBrainTab::tierMark;
    SettingsOptions options;
    const auto& known = OllamaBackend::knownModels();
    // Looks for an exact id among the known models. The empty result serves two purposes:
    // installed models fall back to their raw id as text, and the check for a custom model below
    // reads it as "not a known one".
    const auto label = [&](const QString& id) -> std::optional<QString> {
        for (const KnownLocalModel& k : known)
            if (k.id == id) return k.label;
        return std::nullopt;
    };
    // Installed rows carry the id exactly as the server gives it, tag included. A name such as
    // "gemma4:latest" is shown raw unless a known model has that very id, because label() does not
    // strip tags.
    for (const QString& id : installed)
        options.push_back({tierMark(OllamaBackend::tier(id)) + QLatin1Char(' ') + label(id).value_or(id) +
                               QStringLiteral(" (installato)"),
                           id});
    for (const KnownLocalModel& k : known) {
        // Listed once: a known model the server holds (as "gemma4:latest" for "gemma4") is already
        // among the installed. Another tag of it is not the same model: this one is still to download.
        if (LLMRouter::installedLocalModel(installed, k.id)) continue;
        // Sizes from 1000 MB up are shown in GB with one decimal, dividing by 1024, and smaller
        // ones stay in MB. So 1536 gives "1.5 GB", 1000 gives "1.0 GB" and 999 gives "999 MB".
        const QString size = k.sizeMB >= 1000 ? QString::asprintf("%.1f GB", k.sizeMB / 1024.0)
                                               : QString::number(k.sizeMB) + QStringLiteral(" MB");
        options.push_back({tierMark(k.tier) + QLatin1Char(' ') + k.label + QStringLiteral(" (") + size +
                               QStringLiteral(" — non installato)"),
                           k.id});
    }
    // A current model that is neither installed nor known would have no row, and the popup could
    // not show what is configured. It gets a "(custom)" row at the top. A known model that is not
    // installed needs none, since the second pass has already listed it.
    if (!LLMRouter::installedLocalModel(installed, current) && !label(current))
        options.insert(options.begin(), {QStringLiteral("⚙️ ") + current + QStringLiteral(" (custom)"), current});
    if (options.empty()) options.push_back({QStringLiteral("(nessun modello disponibile)"), QString()});
    return options;
}

// Takes a snapshot of router settings, Apple availability, the Claude command and installed
// models, then appends widgets to one vector whose order is the order on screen. The sections for
// Claude and gemma4 change with that snapshot, so a later change shows when the tab is built
// again.
QScrollArea* makeTabCervello(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    // The router is null when there is no world, or when the service is not an LLMRouter. Every
    // later use has a fallback for that: default settings, the "auto" brain and the shared
    // defaults for the local model.
    LLMRouter* router = ctx.world ? dynamic_cast<LLMRouter*>(ctx.world->services().router.get()) : nullptr;
    const LLMSettings settings = router ? router->settings() : LLMSettings{};
    // This raw value selects the radio row, so the ids given to the rows in "brains" have to be
    // spelled exactly like the values rawValue() returns.
    const QString brain = router ? rawValue(router->effectiveBackendKind()) : QStringLiteral("auto");
    const AppleBrainAvailability apple = AppleIntelligenceBackend::availability();
    const std::optional<QString> claude = ClaudeCLIBackend::binaryPath();
    QString geminiModel = router ? settings.geminiModel.value_or(QStringLiteral("auto")) : QStringLiteral("auto");
    // value_or() covers a setting that was never stored, but not one stored as an empty string.
    // Both must become "auto", the id of the popup's first row.
    if (geminiModel.isEmpty()) geminiModel = QStringLiteral("auto");
    // The model the local brain runs, with the router's own default: the list shows it even when it
    // is not installed, never another model in its place.
    const QString localId = router ? router->localModelId() : LLMRouter::localModelId(Defaults::shared());
    // One list serves the gemma4 check, the model count and the popup further down, so the three
    // cannot disagree within one build of the tab.
    const QStringList installed = OllamaBackend::cachedInstalledModels();

    using Reason = AppleBrainAvailability::Reason;
    SettingsOptions brains{{QStringLiteral("Auto (consigliato): usa il cloud se hai messo la tua key, altrimenti "
                                           "il modello locale (Ollama), altrimenti il cervello Zero. Evoluzione, file e "
                                           "ricerca web usano il cloud o il modello locale"),
                            QStringLiteral("auto")}};
    // Hides the Apple row for reasons that belong to the build or the machine, where the user has
    // nothing to switch on or wait for here. With modelNotReady, for example, the row stays in the
    // list and the hint below it tells the user to try again later.
    const bool appleHidden = apple.reason() && (*apple.reason() == Reason::notInBuild ||
                                                *apple.reason() == Reason::needsAppleSilicon ||
                                                *apple.reason() == Reason::needsMacOS26);
    if (!appleHidden)
        brains.push_back({QStringLiteral("🍎 Apple Intelligence — sul tuo Mac, gratis e privato (macOS 26)"),
                          QStringLiteral("apple")});
    brains.push_back({QStringLiteral("☁️ Gemini (cloud) — la qualità migliore, serve internet"), QStringLiteral("gemini")});
    brains.push_back({QStringLiteral("🤖 Claude — col TUO piano Claude, tramite Claude Code installato sul computer"),
                      QStringLiteral("claudeCLI")});
    brains.push_back({QStringLiteral("🐯 Locale (Ollama) — privato, richiede modello scaricato"), QStringLiteral("ollama")});
    brains.push_back({QStringLiteral("🐭 Zero (offline) — ELIZA + canned, sempre disponibile"), QStringLiteral("zero")});
    // Holds ids of rows that are shown but cannot be picked. "apple" goes in whenever it is
    // unavailable, even if its row was left out above; in that case the entry simply matches no
    // row.
    std::set<QString> disabled;
    if (!apple.isAvailable()) disabled.insert(QStringLiteral("apple"));
    if (!claude) disabled.insert(QStringLiteral("claudeCLI"));

    // Handler names are passed as plain strings, here and in the other tabs. The compiler does not
    // check them, so renaming a handler means changing its string here too.
    std::vector<QWidget*> rows{
        k.header(QStringLiteral("Backend principale")),
        k.sectionHint(QStringLiteral("Determina quale cervello risponde alle chat. Spontanee/hardware/quick-action "
                                     "usano sempre Zero come fallback.")),
        k.radioGroup(brains, brain, "pickBackend:", disabled),
        k.sectionHint(SettingsBrainTab::appleStatus(apple)),
    };
    // The same lookup that enables the Claude radio row decides this block. With a command found,
    // the tab shows its path, the model choice and the usage line; without one, it shows an
    // explanation and the button for the install page.
    if (claude) {
        rows.push_back(k.sectionHint(QStringLiteral("🧠 Claude usa il comando «claude» del tuo computer (") + *claude +
                                     QStringLiteral("): risponde col TUO piano Claude, quindi serve Claude Code "
                                                    "installato e un piano Claude attivo.")));
        // The stored model goes through normalizedModel() before it selects a row, because the
        // popup offers two ids only, "haiku" and "sonnet".
        rows.push_back(k.row({k.plain(QStringLiteral("Modello Claude:")),
                              k.popUp({{QStringLiteral("Haiku — veloce, leggero sui limiti del piano (consigliato)"),
                                        QStringLiteral("haiku")},
                                       {QStringLiteral("Sonnet — più sveglio, consuma di più"), QStringLiteral("sonnet")}},
                                      ClaudeCLIBackend::normalizedModel(settings.claudeCLIModel), "pickClaudeCLIModel:",
                                      280)}));
        // The usage summary is read from the shared defaults while the tab is being built, so this
        // text is a snapshot and does not follow later calls by itself.
        rows.push_back(k.row({k.sectionHint(QStringLiteral("📊 ") +
                                            ClaudeCLIUsage::summaryLine(ClaudeCLIUsage::summary(Defaults::shared()))),
                              k.button(QStringLiteral("Azzera"), "resetClaudeCLIUsage")}));
    } else {
        rows.push_back(k.sectionHint(QStringLiteral(
            "🧠 Claude (col tuo piano Claude): serve Claude Code installato sul computer e un piano Claude. Quando "
            "c'è, la voce si accende da sola al prossimo avvio.")));
        rows.push_back(k.button(QStringLiteral("Come si installa Claude Code…"), "openClaudeCodeInstallPage"));
    }
    // The server lists "gemma4" under a tag ("gemma4:latest"): found the way the download check finds it.
    const bool gemma = OllamaSetup::installedListHolds(installed, QStringLiteral("gemma4"));
    rows.insert(rows.end(), {
        k.separator(),
        k.header(QStringLiteral("API keys (avanzate)")),
        k.sectionHint(KeyPlace::settingsLine(KeyPlace::current())),
        k.row({k.button(QStringLiteral("🔑 API key Gemini…"), "showGeminiKeyDialog"),
               k.button(QStringLiteral("🔑 API key Tavily (web search)…"), "showTavilyKeyDialog")}),
        k.separator(),
        k.header(QStringLiteral("Modello Gemini (cloud)")),
        k.popUp({{QStringLiteral("Auto (basato su task)"), QStringLiteral("auto")},
                 {QStringLiteral("gemini-3.1-flash-lite"), QStringLiteral("gemini-3.1-flash-lite")},
                 {QStringLiteral("gemini-3.6-flash"), QStringLiteral("gemini-3.6-flash")},
                 {QStringLiteral("gemini-3.5-flash"), QStringLiteral("gemini-3.5-flash")},
                 {QStringLiteral("gemini-2.5-pro (deep reason)"), QStringLiteral("gemini-2.5-pro")}},
                geminiModel, "pickGeminiModelInSettings:", 280),
        k.separator(),
        k.header(QStringLiteral("🏠 Cervello locale (gemma4)")),
        k.sectionHint(QStringLiteral("Gira sul tuo computer: gratis, privato, niente internet. Uso gemma4, il migliore "
                                     "tra i cervelli locali. Consigliato su computer con almeno 16 GB di RAM.")),
    });
    // Either the confirmation or the download button appears, never both. The button that frees
    // the RAM comes after this branch and is therefore present in both cases.
    if (gemma) {
        rows.push_back(k.sectionHint(QStringLiteral("✓ gemma4 è installato e pronto.")));
    } else {
        rows.push_back(k.sectionHint(QStringLiteral(
            "gemma4 non è ancora sul tuo computer (≈9,6 GB). Scaricalo per usare il cervello locale.")));
        rows.push_back(k.row({k.button(QStringLiteral("⬇️ Scarica gemma4 (≈9,6 GB)"), "downloadGemma4FromSettings")}));
    }
    rows.push_back(k.row({k.button(QStringLiteral("🔌 Libera la RAM (scarica gemma4 dalla memoria)"), "unloadOllamaNow")}));
    // The popup's selection must equal a row id from localModelOptions(). With "gemma4" configured
    // and "gemma4:latest" installed, the row's id is the tagged name, so installedLocalModel()
    // translates it first. If nothing matches, the plain id is kept, and it has either a "non
    // installato" row or the "(custom)" one.
    rows.insert(rows.end(), {
        k.separator(),
        k.header(QStringLiteral("🐯 Modelli locali (debug)")),
        k.sectionHint(installed.isEmpty()
                          ? QStringLiteral("Nessun modello Ollama installato. Pull via 'ollama pull <id>' o Custom model.")
                          : QStringLiteral("Modelli installati: ") + QString::number(installed.size()) +
                                QStringLiteral(". Tier: 🐭 EN-only (≤500M) · 🐯 IT (~1B) · 🦁 IT+ (2B+).")),
        k.popUp(localModelOptions(installed, localId),
                LLMRouter::installedLocalModel(installed, localId).value_or(localId), "pickOllamaModelInSettings:", 460),
        k.row({k.button(QStringLiteral("🔄 Aggiorna lista"), "refreshOllamaModels"),
               k.button(QStringLiteral("⚙️ Custom model…"), "showCustomOllamaModelDialog"),
               k.button(QStringLiteral("🌐 Traduci personalità (EN, tier tiny)"), "translatePersonalityToEnglish")}),
        k.sectionHint(QStringLiteral("Traduzione: una sola volta, salva personality.en.json. Serve solo se usi un "
                                     "modello 'tiny' (≤500M) che non capisce l'italiano bene.")),
        k.separator(),
        k.header(QStringLiteral("Spontanee")),
        k.checkbox(QStringLiteral("Spontanee con AI (più variate; usa il modello leggero: 2.5-flash-lite o gemma4)"),
                   LLMRouter::aiForBackgroundChatter(), "toggleAIForBackground"),
    });
    return SettingsRowKit::makeScrollableStack(rows);
}

}  // namespace SettingsTabs
