/*
 * Keeps what is known about each engine's models and turns a pinned choice into the model argument
 * of a job. A background refresh looks for the programs and saves agy's model names in the
 * settings, from where options() reads them back for the menu. The installed flags are shared
 * between the pool thread and the callers, so they are touched only under catalogLock. resolve()
 * works on the lists it is handed and reads no shared state, which lets the self-test drive it
 * with made-up ones.
 */
#include "Services/Worker/WorkerModelCatalog.h"

#include <mutex>

#include <QCoreApplication>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Platform/Defaults.h"
#include "Services/Worker/CLIWorkerSetup.h"

namespace {

// Guards both the installed flags and the refresh flag below.
std::mutex catalogLock;
std::map<WorkerCLI, bool> catalogInstalled;
bool catalogRefreshing = false;

const QString catalogAgyKey = QStringLiteral("worker.models.antigravity");

// Returns whether the stored answer changed. The first answer for an engine counts as a change
// even when it is false, because installed() goes from unknown to known.
bool catalogStore(WorkerCLI cli, bool value) {
    std::lock_guard guard(catalogLock);
    const auto it = catalogInstalled.find(cli);
    if (it != catalogInstalled.end() && it->second == value) return false;
    catalogInstalled[cli] = value;
    return true;
}

void catalogRefresh(std::function<void()> onChange) {
    bool changed = false;
    // The |= matters: it runs both lookups every time, where a short-circuiting || would skip the
    // second once the first had changed.
    changed |= catalogStore(WorkerCLI::antigravity, CLIWorkerSetup::findBinary(QStringLiteral("agy")).has_value());
    changed |= catalogStore(WorkerCLI::claude, CLIWorkerSetup::findBinary(QStringLiteral("claude")).has_value());
    // The local engine is not looked for here: its models come from the server, whose answer the
    // list of installed models and noteLocalModels() carry.
    if (const auto agy = CLIWorkerSetup::findBinary(QStringLiteral("agy"))) {
        const auto [status, text] = CLIWorkerSetup::runSync(*agy, {QStringLiteral("models")}, 30);
        const QStringList models = WorkerModelCatalog::parseAgyModels(text);
        Defaults& defaults = Defaults::shared();
        // The saved list is replaced only by a successful, non-empty and different one, so a
        // failed run of agy leaves the earlier names in the menu.
        if (status == 0 && !models.isEmpty() && models != defaults.stringList(catalogAgyKey)) {
            defaults.setStringList(catalogAgyKey, models);
            changed = true;
        }
    }
    // This runs on a pool thread, so the callback is queued to the application object's thread.
    // Without an application object it is not called.
    if (changed && onChange && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), onChange, Qt::QueuedConnection);
    std::lock_guard guard(catalogLock);
    catalogRefreshing = false;
}

}  // namespace

namespace WorkerModelCatalog {

void refreshInBackground(std::function<void()> onChange) {
    {
        // Test and set happen under one lock, so two callers arriving together cannot both start a
        // refresh.
        std::lock_guard guard(catalogLock);
        if (catalogRefreshing) return;
        catalogRefreshing = true;
    }
    // Letting the future go neither waits for the run nor cancels it.
    QFuture<void> ignored = QtConcurrent::run(catalogRefresh, std::move(onChange));
    Q_UNUSED(ignored);
}

std::optional<bool> installed(WorkerCLI cli) {
    // Models read from the server by anyone (the brain's probe, a refresh, the readiness check) are
    // proof enough; outside the lock: that list has a lock of its own.
    if (cli == WorkerCLI::ollama && !OllamaBackend::cachedInstalledModels().isEmpty()) return true;
    std::lock_guard guard(catalogLock);
    const auto it = catalogInstalled.find(cli);
    if (it == catalogInstalled.end()) return std::nullopt;
    return it->second;
}

// An empty list is stored as false, which differs from never having asked.
void noteLocalModels(const QStringList& models) { catalogStore(WorkerCLI::ollama, !models.isEmpty()); }

std::vector<Option> options(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude:
        return {{QStringLiteral("sonnet — consigliato"), QStringLiteral("sonnet")},
                {QStringLiteral("opus (il più forte, consuma molto)"), QStringLiteral("opus")},
                {QStringLiteral("haiku (veloce, consuma poco)"), QStringLiteral("haiku")},
                {QStringLiteral("Automatico (quello del tuo account)"), QString()}};
    case WorkerCLI::gemini: return {};
    case WorkerCLI::antigravity: {
        std::vector<Option> out = {{QStringLiteral("Automatico (lo sceglie Antigravity) — consigliato"), QString()}};
        // The display name serves as the id too, since resolve() compares the pin with these same
        // names.
        for (const QString& name : Defaults::shared().stringList(catalogAgyKey)) out.emplace_back(name, name);
        return out;
    }
    case WorkerCLI::ollama: {
        std::vector<Option> out;
        bool hasGemma = false;
        for (const QString& id : OllamaBackend::cachedInstalledModels()) {
            QString label = id;
            for (const KnownLocalModel& known : OllamaBackend::knownModels())
                if (known.id == id) {
                    label = known.label;
                    break;
                }
            out.emplace_back(label + QStringLiteral(" (installato)"), id);
            // The colon keeps the match to tags of this model: "gemma4:latest" counts, "gemma40"
            // does not.
            if (id == u"gemma4" || id.startsWith(QLatin1String("gemma4:"))) hasGemma = true;
        }
        if (!hasGemma) out.emplace_back(QStringLiteral("⬇️ gemma4 — consigliato, da scaricare"), QStringLiteral("gemma4"));
        return out;
    }
    }
    return {};
}

QString resolve(WorkerCLI cli, const std::optional<QString>& pinned, const QStringList& agyKnown,
                const QStringList& ollamaInstalled) {
    switch (cli) {
    // No pin and an empty pin differ here: the first gives "sonnet", the second stays empty and
    // leaves the choice to the account.
    case WorkerCLI::claude: return pinned ? *pinned : QStringLiteral("sonnet");
    case WorkerCLI::gemini: return pinned ? *pinned : QStringLiteral("gemini-2.5-flash");
    case WorkerCLI::antigravity:
        if (!pinned || pinned->isEmpty()) return {};
        // A retired name falls back to the automatic choice; an unread list trusts the pin.
        if (agyKnown.isEmpty() || agyKnown.contains(*pinned)) return *pinned;
        return {};
    case WorkerCLI::ollama:
        // The order is the pin if installed, then any gemma4, then the first installed model. With
        // "llama3:8b" pinned and qwen2.5:7b and gemma4:latest installed, the result is
        // "gemma4:latest". With nothing installed it is "gemma4", whatever the pin.
        if (pinned && !pinned->isEmpty())
            if (const auto present = installedLocalModel(*pinned, ollamaInstalled)) return *present;
        if (ollamaInstalled.isEmpty()) return QStringLiteral("gemma4");
        for (const QString& id : ollamaInstalled)
            if (id == u"gemma4" || id.startsWith(QLatin1String("gemma4:"))) return id;
        return ollamaInstalled.first();
    }
    return {};
}

std::optional<QString> installedLocalModel(const QString& name, const QStringList& installed) {
    return OllamaSetup::installedModelNamed(installed, name);
}

QStringList parseAgyModels(const QString& text) {
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        // Progress lines such as "Fetching available models..." have no tab, so they give one
        // field and are skipped.
        if (fields.size() < 2) continue;
        QString name = fields.at(1);
        while (!name.isEmpty() && (name.front() == u' ' || name.front() == u'\t')) name.remove(0, 1);
        while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t')) name.chop(1);
        if (!name.isEmpty()) out << name;
    }
    return out;
}

bool isUnknownModelError(const QString& text) {
    return text.contains(QLatin1String("is not recognized as a known model")) ||
           text.contains(QLatin1String("invalid model selection"));
}

}  // namespace WorkerModelCatalog
