#include "Brain/Router/LLMRouter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoro/QCoroTimer>

#include "Brain/ClaudeCLI/ClaudeCLIUsage.h"
#include "Brain/Cleanup/ReplyCleanup.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Router/RationedBackend.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"

// What outlives the router for the tasks and providers that hold it weakly.
struct LLMRouter::Shared {
    std::atomic<bool> ollamaAvailable{false};
    // A look at the local server has ended, whatever it found.
    std::atomic<bool> looked{false};
    std::mutex aliveLock;
    LLMRouter* router = nullptr;
};

namespace LLMRouterDetail {

QCoro::Task<void> lookAt(std::shared_ptr<LLMRouter::Shared> shared, LLMRouterBackends hooks, bool localOn,
                         bool chosenIsOllama) {
    if (!localOn || !hooks.isDaemonUp) {
        shared->ollamaAvailable = false;
        co_return;
    }
    bool up = co_await hooks.isDaemonUp();
    if (!up) {
        if (chosenIsOllama && hooks.startDaemon) co_await hooks.startDaemon();
        up = co_await hooks.isDaemonUp();
    }
    if (!up) {
        // The last known list of models stays as it was.
        shared->ollamaAvailable = false;
        co_return;
    }
    QStringList models;
    if (hooks.listInstalledModels) models = co_await hooks.listInstalledModels();
    if (hooks.storeInstalledModels) hooks.storeInstalledModels(models);
    shared->ollamaAvailable = true;
}

QCoro::Task<void> probe(std::shared_ptr<LLMRouter::Shared> shared, LLMRouterBackends hooks, bool localOn,
                        bool chosenIsOllama) {
    co_await lookAt(shared, std::move(hooks), localOn, chosenIsOllama);
    shared->looked = true;
}

// The backend is held by the frame for the whole wait.
QCoro::Task<std::optional<QString>> generate(std::shared_ptr<LLMBackend> backend, QString prompt, LLMTask task) {
    std::optional<QString> reply = co_await backend->generate(std::move(prompt));
    // Small local models need the heavy clean-up for background lines; the zero brain does not.
    if (task == LLMTask::spontaneous && backend->isLocal() && !LLMRouter::isZeroBrain(backend.get())) {
        if (!reply) co_return std::nullopt;
        co_return cleanupLocalModelResponse(*reply);
    }
    co_return reply;
}

bool isHeavyTask(LLMTask task) {
    return task == LLMTask::fileDescribe || task == LLMTask::diaryEvolve || task == LLMTask::search;
}

bool isBackgroundTask(LLMTask task) {
    return task == LLMTask::spontaneous || task == LLMTask::activeWindow;
}

bool isSonnet(const std::optional<QString>& alias) {
    return alias && alias->trimmed().toLower() == u"sonnet";
}

const LLMRouterBackends& standardHooks() {
    static const LLMRouterBackends hooks = LLMRouterBackends::standard();
    return hooks;
}

}  // namespace LLMRouterDetail

LLMRouter::LLMRouter(LLMSettings settings, LLMRouterBackends backends, Defaults* defaults, const Clock* clock)
    : backends_(std::move(backends)),
      defaults_(defaults ? *defaults : Defaults::shared()),
      clock_(clock ? *clock : Clock::system()),
      launchedAt_(clock_.wallNow()),
      settings_(settings),
      shared_(std::make_shared<Shared>()) {
    shared_->router = this;
    syncClaudeModel(settings);

    const std::weak_ptr<Shared> weak = shared_;
    if (backends_.installEmbeddingKeyProvider) {
        backends_.installEmbeddingKeyProvider([weak]() -> std::optional<QString> {
            const auto shared = weak.lock();
            if (!shared) return std::nullopt;
            std::lock_guard guard(shared->aliveLock);
            if (!shared->router) return std::nullopt;
            return shared->router->settings().geminiApiKey;
        });
    }

    // The first probe of the local server waits for the event loop, so building the router stays cheap.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [weak] {
                const auto shared = weak.lock();
                if (!shared) return;
                LLMRouterBackends hooks;
                bool localOn = false;
                bool chosenIsOllama = false;
                {
                    std::lock_guard guard(shared->aliveLock);
                    LLMRouter* router = shared->router;
                    if (!router) return;
                    hooks = router->backends_;
                    localOn = router->localInUse();
                    chosenIsOllama = router->settings().backend == LLMBackendKind::ollama;
                }
                LLMRouterDetail::probe(shared, std::move(hooks), localOn, chosenIsOllama);
            },
            Qt::QueuedConnection);
    }
}

LLMRouter::~LLMRouter() {
    std::lock_guard guard(shared_->aliveLock);
    shared_->router = nullptr;
}

LLMSettings LLMRouter::settings() const {
    std::lock_guard guard(stateLock_);
    return settings_;
}

void LLMRouter::setSettings(const LLMSettings& settings) {
    {
        std::lock_guard guard(stateLock_);
        settings_ = settings;
    }
    syncClaudeModel(settings);
}

FallbackBrain LLMRouter::zero() const {
    std::lock_guard guard(stateLock_);
    FallbackBrain zero = zero_;
    // Wherever it answers, the zero brain knows which brain it stands in for.
    if (settings_.backend == LLMBackendKind::zero) zero.standsInFor.reset();
    else zero.standsInFor = settings_.backend;
    return zero;
}

void LLMRouter::setZero(const FallbackBrain& zero) {
    std::lock_guard guard(stateLock_);
    zero_ = zero;
}

void LLMRouter::updateZero(const std::function<void(FallbackBrain&)>& change) {
    std::lock_guard guard(stateLock_);
    change(zero_);
}

std::optional<QString> LLMRouter::speechApiKey() const {
    const LLMSettings s = settings();
    if (s.googleTTSApiKey && !s.googleTTSApiKey->isEmpty()) return s.googleTTSApiKey;
    return s.geminiApiKey;
}

LLMBackendKind LLMRouter::effectiveKind(LLMBackendKind kind, const std::function<bool()>& claudeInstalled) {
    if (kind == LLMBackendKind::claudeCLI && !(claudeInstalled && claudeInstalled())) return LLMBackendKind::auto_;
    return kind;
}

LLMBackendKind LLMRouter::effectiveBackendKind() const {
    return effectiveKind(settings().backend, [this] { return claudeFound(); });
}

bool LLMRouter::hasGeminiKey() const {
    const LLMSettings s = settings();
    return s.geminiApiKey && !s.geminiApiKey->isEmpty();
}

bool LLMRouter::localEnabled() { return localEnabled(Defaults::shared()); }

bool LLMRouter::localEnabled(const Defaults& defaults) {
    return defaults.optionalBool(QStringLiteral("LLMRouter.localEnabled")).value_or(true);
}

bool LLMRouter::aiForBackgroundChatter() { return aiForBackgroundChatter(Defaults::shared()); }

bool LLMRouter::aiForBackgroundChatter(const Defaults& defaults) {
    return defaults.optionalBool(QStringLiteral("LLMRouter.aiForBackgroundChatter")).value_or(true);
}

bool LLMRouter::ollamaAvailable() const { return shared_->ollamaAvailable.load(); }

QString LLMRouter::localModelId() const { return localModelId(defaults_); }

QString LLMRouter::localModelId(const Defaults& defaults) {
    const QString chosen = defaults.stringValue(QStringLiteral("Ollama.model")).trimmed();
    return chosen.isEmpty() ? localBrainModelId() : chosen;
}

std::optional<QString> LLMRouter::installedLocalModel(const QStringList& installed, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    if (installed.contains(id)) return id;
    const QString latest = id + QStringLiteral(":latest");
    if (installed.contains(latest)) return latest;
    return std::nullopt;
}

bool LLMRouter::localBrainUsable() const {
    if (!ollamaAvailable() || !backends_.ollama) return false;
    const QStringList models = backends_.cachedInstalledModels ? backends_.cachedInstalledModels() : QStringList();
    return installedLocalModel(models, localModelId()).has_value();
}

bool LLMRouter::localStillUnknown() const {
    return !shared_->looked && backends_.ollama && backends_.isDaemonUp && localInUse();
}

QCoro::Task<void> LLMRouter::untilLocalKnown(double limitSeconds) {
    // The shared state, not the router, is read after the first wait: the router may be gone by then.
    const std::shared_ptr<Shared> shared = shared_;
    QElapsedTimer waited;
    waited.start();
    while (!shared->looked && double(waited.elapsed()) < limitSeconds * 1000.0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
}

bool LLMRouter::localModelMissing() const { return ollamaAvailable() && backends_.ollama && !localBrainUsable(); }

std::shared_ptr<LLMBackend> LLMRouter::localBackend() const {
    std::shared_ptr<LLMBackend> b = backends_.ollama();
    if (auto* local = dynamic_cast<OllamaBackend*>(b.get())) local->modelOverride = localModelId();
    return b;
}

std::shared_ptr<LLMBackend> LLMRouter::localAfterCloud() {
    // Only the cloud-first orders list the local server after the cloud; the local choice, the zero
    // brain and the coding agent never stand behind a cloud call.
    const LLMBackendKind kind = effectiveBackendKind();
    if (kind != LLMBackendKind::auto_ && kind != LLMBackendKind::gemini) return nullptr;
    if (!hasCloudAccess() || !localBrainUsable()) return nullptr;
    return localBackend();
}

bool LLMRouter::localInUse() const { return localInUse(effectiveBackendKind(), defaults_); }

bool LLMRouter::localInUse(LLMBackendKind effectiveKind, const Defaults& defaults) {
    if (!localEnabled(defaults)) return false;
    switch (effectiveKind) {
    case LLMBackendKind::ollama:
    case LLMBackendKind::auto_:
    case LLMBackendKind::gemini:
        return true;
    case LLMBackendKind::zero:
    case LLMBackendKind::apple:
    case LLMBackendKind::claudeCLI:
        break;
    }
    return defaults.stringValue(QStringLiteral("worker.cli")) == u"ollama" ||
           defaults.boolValue(QStringLiteral("f4.localEnabled"), false);
}

QCoro::Task<void> LLMRouter::probeOllama() {
    return LLMRouterDetail::probe(shared_, backends_, localInUse(),
                                  settings().backend == LLMBackendKind::ollama);
}

void LLMRouter::unloadLocal() {
    // Not awaited: the task finishes on its own.
    if (backends_.unloadLocal) backends_.unloadLocal(localModelId());
}

QString LLMRouter::geminiModel(LLMTask task) const {
    const std::optional<QString> chosen = settings().geminiModel;
    if (chosen && !chosen->isEmpty()) return *chosen;
    return defaultGeminiModel(task);
}

QString LLMRouter::defaultGeminiModel(LLMTask task) {
    switch (task) {
    case LLMTask::chat:
    case LLMTask::diaryEvolve:
        return QStringLiteral("gemini-3.6-flash");
    case LLMTask::fileDescribe:
    case LLMTask::search:
        return QStringLiteral("gemini-3.7-flash");
    case LLMTask::spontaneous:
    case LLMTask::activeWindow:
        break;
    }
    return QStringLiteral("gemini-3.1-flash-lite");
}

std::shared_ptr<LLMBackend> LLMRouter::makeCloudBackend(const QString& model, const LLMSettings& settings) {
    const LLMRouterBackends& hooks = LLMRouterDetail::standardHooks();
    return hooks.makeCloud ? hooks.makeCloud(model, settings) : nullptr;
}

bool LLMRouter::appleAvailable() const {
    return backends_.apple && backends_.appleAvailable && backends_.appleAvailable();
}

bool LLMRouter::claudeFound() const {
    return backends_.claudeCLI && backends_.claudeBinaryPath && backends_.claudeBinaryPath().has_value();
}

std::shared_ptr<LLMBackend> LLMRouter::zeroCopy() const {
    return std::make_shared<FallbackBrain>(zero());
}

std::shared_ptr<LLMBackend> LLMRouter::cloud(const QString& model) const {
    if (!hasCloudAccess() || !backends_.makeCloud) return nullptr;
    return backends_.makeCloud(model, settings());
}

std::shared_ptr<LLMBackend> LLMRouter::resolvedBackend(const QString& model) const {
    auto local = [this]() -> std::shared_ptr<LLMBackend> {
        return localBrainUsable() ? localBackend() : nullptr;
    };
    auto apple = [this]() -> std::shared_ptr<LLMBackend> { return appleAvailable() ? backends_.apple : nullptr; };
    auto cloudFor = [this, &model] { return cloud(model); };

    std::vector<std::function<std::shared_ptr<LLMBackend>()>> order;
    switch (effectiveBackendKind()) {
    case LLMBackendKind::ollama:
        order = {local};
        break;
    case LLMBackendKind::gemini:
        order = {cloudFor, apple, local};
        break;
    case LLMBackendKind::auto_:
        order = {apple, cloudFor, local};
        break;
    case LLMBackendKind::zero:
        break;
    case LLMBackendKind::apple:
        order = {apple};
        break;
    case LLMBackendKind::claudeCLI:
        order = {[this]() -> std::shared_ptr<LLMBackend> { return claudeFound() ? backends_.claudeCLI : nullptr; }};
        break;
    }
    for (const auto& candidate : order) {
        if (auto backend = candidate()) return backend;
    }
    return zeroCopy();
}

std::shared_ptr<LLMBackend> LLMRouter::currentBackend() const {
    return resolvedBackend(geminiModel(LLMTask::chat));
}

std::shared_ptr<LLMBackend> LLMRouter::rationedBackground() {
    std::call_once(rationedOnce_, [this] {
        std::shared_ptr<LLMBackend> primary = backends_.claudeCLIBackground ? backends_.claudeCLIBackground
                                                                            : backends_.claudeCLI;
        auto consumeHook = backends_.consumeBackgroundSlot;
        Defaults* defaults = &defaults_;
        const Clock* clock = &clock_;
        const QDateTime launched = launchedAt_;
        claudeCLIRationed_ = std::make_shared<RationedBackend>(
            std::move(primary), zeroCopy(), [consumeHook, defaults, clock, launched] {
                const QDateTime now = clock->wallNow();
                if (consumeHook) return consumeHook(now, launched);
                return ClaudeCLIUsage::consumeBackgroundSlot(now, *defaults, launched);
            });
    });
    return claudeCLIRationed_;
}

std::shared_ptr<LLMBackend> LLMRouter::backend(LLMTask task) {
    // The user's explicit "no model" holds for every task, whatever else is available.
    if (settings().backend == LLMBackendKind::zero) return zeroCopy();

    if (LLMRouterDetail::isBackgroundTask(task)) {
        if (!aiForBackgroundChatter(defaults_)) return zeroCopy();
        if (effectiveBackendKind() == LLMBackendKind::claudeCLI) {
            return claudeFound() ? rationedBackground() : zeroCopy();
        }
    }

    // With the on-device model at hand for chat, heavy work still prefers the bigger models.
    if (effectiveBackendKind() == LLMBackendKind::auto_ && appleAvailable() && LLMRouterDetail::isHeavyTask(task)) {
        if (auto backend = cloud(geminiModel(task))) return backend;
        if (localBrainUsable()) return localBackend();
    }
    return resolvedBackend(geminiModel(task));
}

QCoro::Task<std::optional<QString>> LLMRouter::generate(QString prompt, LLMTask task) {
    return LLMRouterDetail::generate(backend(task), std::move(prompt), task);
}

QString LLMRouter::claudeCLIModelLabel() const {
    return LLMRouterDetail::isSonnet(settings().claudeCLIModel) ? QStringLiteral("Sonnet") : QStringLiteral("Haiku");
}

QString LLMRouter::normalizedClaudeModel(const std::optional<QString>& alias) {
    return LLMRouterDetail::isSonnet(alias) ? QStringLiteral("sonnet") : QStringLiteral("haiku");
}

void LLMRouter::syncClaudeModel(const LLMSettings& settings) {
    if (!backends_.setClaudeModel) return;
    const QString model = normalizedClaudeModel(settings.claudeCLIModel);
    if (backends_.claudeCLI) backends_.setClaudeModel(*backends_.claudeCLI, model);
    if (backends_.claudeCLIBackground) backends_.setClaudeModel(*backends_.claudeCLIBackground, model);
}

bool LLMRouter::isZeroBrain(const LLMBackend* backend) {
    return dynamic_cast<const FallbackBrain*>(backend) != nullptr;
}
