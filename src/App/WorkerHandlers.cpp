#include "App/WorkerHandlers.h"

#include <QTimer>

#include "Core/Pet/OwedAnswers.h"
#include "App/HandlerPrompts.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Services/Worker/CLIWorker.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "Services/Worker/WorkerReadiness.h"

namespace {

QCoro::Task<void> workerHandlersPrepareOllama(QPointer<World> world, WorkerHandlers::Hooks hooks, QString model) {
    if (!world) co_return;
    // Said as the preparation starts, in place of the model's confirmation on show: queued behind
    // it, it would wait out the whole set-up, whose lines go up at once.
    OwedAnswers::showNow(world->pet, QStringLiteral("worker: preparo ") + model + QStringLiteral("…"), 10.0);
    if (!hooks.ensureOllamaModel) co_return;
    // Named first: this compiler mishandles temporaries inside an awaited call.
    QCoro::Task<bool> preparing = hooks.ensureOllamaModel(model);
    const bool ready = co_await std::move(preparing);
    // The tab offered it as one to download: now it lists it as installed.
    if (ready && hooks.reloadWorkerTab) hooks.reloadWorkerTab();
}

}  // namespace

WorkerHandlers::WorkerHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks)
    : world_(&world), prompts_(std::move(prompts)), hooks_(std::move(hooks)) {}

void WorkerHandlers::say(const QString& text, double seconds) const {
    if (world_) OwedAnswers::showNow(world_->pet, text, seconds);
}

void WorkerHandlers::startUp() {
    if (world_ && world_->workerEnabled()) CLIWorkerSetup::prewarm(WorkerCLIs::offered());
    QTimer::singleShot(20'000, this, [changed = hooks_.reloadWorkerTab] { WorkerModelCatalog::refreshInBackground(changed); });
}

void WorkerHandlers::toggleWorkerEnabled(bool on) {
    Defaults::shared().setBool(QStringLiteral("worker.enabled"), on);
    say(on ? QStringLiteral("🛠️ worker attivo") : QStringLiteral("worker disattivato"), 2.0);
    if (hooks_.refreshPanel) hooks_.refreshPanel();
}

void WorkerHandlers::toggleTranscribe(bool on) {
    Defaults::shared().setBool(QStringLiteral("transcribe.enabled"), on);
    say(on ? QStringLiteral("🎙️ trascrizione audio attiva — trascinami un audio") : QStringLiteral("🎙️ trascrizione disattivata"),
        2.5);
}

void WorkerHandlers::toggleAmbient(bool on) {
    Defaults::shared().setBool(QStringLiteral("ambient.enabled"), on);
    if (!on && hooks_.hideAmbientPanel) hooks_.hideAmbientPanel();
    say(on ? QStringLiteral("👁️ copilota attivo — guardo le tue app e ti propongo idee")
           : QStringLiteral("👁️ copilota ambientale disattivato"),
        3.0);
}

void WorkerHandlers::toggleAmbientDeepWorker(bool on) {
    Defaults::shared().setBool(QStringLiteral("ambient.deepWorker"), on);
    say(on ? QStringLiteral("🛠️ azioni profonde col worker (Claude) — più potente, più lento")
           : QStringLiteral("azioni del copilota: di nuovo veloci (API/Ollama)"),
        3.0);
}

void WorkerHandlers::pickWorkerCLI(const QString& identifier) {
    if (identifier.isEmpty()) return;
    Defaults::shared().setString(QStringLiteral("worker.cli"), identifier);
    say(QStringLiteral("worker: uso ") + identifier, 2.0);
}

void WorkerHandlers::applyWorkerModel(const QVariant& represented, const QString& cli, const QString& dialogTitle,
                                      const QString& placeholder) {
    if (!represented.isValid() || represented.typeId() != QMetaType::QString) return;
    const QString value = represented.toString();
    const QString key = QStringLiteral("worker.model.") + cli;
    Defaults& defaults = Defaults::shared();
    if (value == QLatin1String("__custom__")) {
        if (!prompts_) return;
        const auto answer = prompts_->promptForText(dialogTitle, placeholder, defaults.stringValue(key));
        const bool typed = answer && !answer->trimmed().isEmpty();
        if (typed) defaults.setString(key, answer->trimmed());
        // The pop-up still shows "Custom…": it goes back to the model in force, perhaps the typed one.
        if (hooks_.reloadWorkerTab) hooks_.reloadWorkerTab();
        if (typed) say(cli + QStringLiteral(": modello ") + answer->trimmed(), 2.0);
        return;
    }
    defaults.setString(key, value);
    say(cli + QStringLiteral(": modello ") + (value.isEmpty() ? QStringLiteral("automatico") : value), 2.0);
}

void WorkerHandlers::pickWorkerClaudeModel(const QVariant& represented) {
    applyWorkerModel(represented, QStringLiteral("claude"), QStringLiteral("Modello Claude personalizzato"),
                     QStringLiteral("es. claude-sonnet-4-6"));
}

void WorkerHandlers::pickWorkerGeminiModel(const QVariant& represented) {
    applyWorkerModel(represented, QStringLiteral("gemini"), QStringLiteral("Modello Gemini personalizzato"),
                     QStringLiteral("es. gemini-3-pro-preview"));
}

void WorkerHandlers::pickWorkerAntigravityModel(const QVariant& represented) {
    applyWorkerModel(represented, QStringLiteral("antigravity"), QStringLiteral("Modello Antigravity personalizzato"),
                     QStringLiteral("es. Gemini 3.1 Pro (High)"));
}

void WorkerHandlers::pickWorkerOllamaModel(const QVariant& represented) {
    applyWorkerModel(represented, QStringLiteral("ollama"), QStringLiteral("Modello Ollama personalizzato"),
                     QStringLiteral("es. qwen2.5:7b"));
    const QString model = Defaults::shared().stringValue(QStringLiteral("worker.model.ollama"));
    if (model.isEmpty() || model == QLatin1String("__custom__")) return;
    workerHandlersPrepareOllama(world_, hooks_, model);
}

QCoro::Task<void> WorkerHandlers::checkWorkerReadiness() {
    say(QStringLiteral("controllo i CLI…"), 4.0);
    QPointer<WorkerHandlers> self(this);
    QStringList lines;
    for (WorkerCLI cli : WorkerCLIs::offered()) {
        // The local server is asked directly (and started when down); the others off this thread.
        const WorkerReadiness r = co_await CLIWorkerSetup::detectAsync(cli, false);
        if (!self) co_return;
        lines << CLIWorkerSetup::guidance(cli, r);
    }
    if (prompts_) {
        HandlerAlert alert;
        alert.message = QStringLiteral("Stato CLI worker");
        alert.informative = lines.join(QStringLiteral("\n\n"));
        alert.buttons = {QStringLiteral("Ok")};
        prompts_->run(alert);
    }
    if (self) say(QStringLiteral("stato CLI controllato"), 2.0);
}

void WorkerHandlers::openLavoriFolder() {
    const QString dir = CLIWorker::workerDir();
    if (!hooks_.openFolder || !hooks_.openFolder(dir)) say(QStringLiteral("non riesco ad aprire la cartella: ") + dir, 4.0);
}
