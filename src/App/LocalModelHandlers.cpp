#include "App/LocalModelHandlers.h"

#include <algorithm>
#include <functional>

#include "Core/Pet/OwedAnswers.h"
#include "Brain/LLMBackend.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {
const QString kModelKey = QStringLiteral("Ollama.model");
const QString kDefaultLocal = QStringLiteral("qwen2.5:0.5b");

LLMRouter* localRouter(World& w) { return dynamic_cast<LLMRouter*>(w.services().router.get()); }

void logSetup(World& w, const QString& tag, const QString& text) {
    if (w.services().eventLog) w.services().eventLog->event(tag, text);
}
}  // namespace

LocalModelHandlers::LocalModelHandlers(World& world, std::function<void()> refreshPanel,
                                       std::function<void()> presentInstallHelp)
    : world_(&world), refreshPanel_(std::move(refreshPanel)), presentInstallHelp_(std::move(presentInstallHelp)) {}

void LocalModelHandlers::say(const QString& text, double seconds, bool replace) {
    if (!world_) return;
    if (replace) dropWaiting();
    if (seconds < 8.0) {
        OwedAnswers::showNow(world_->pet, text, seconds);
        return;
    }
    // A long line that only says the work goes on (a check, a download's progress) never takes
    // the place of an answer: the one on show ("worker: preparo …") is read first.
    waitingLines_ << text;
    OwedAnswers::showWaitingNow(world_->pet, text, seconds);
}

void LocalModelHandlers::dropWaiting() {
    if (!world_) return;
    Pet& pet = world_->pet;
    // An answer on show is left its time; the outcome that follows takes its place if it is one.
    if (pet.bubble && (waitingLines_.contains(pet.bubble->text) || !OwedAnswers::owed(*pet.bubble))) pet.bubble.reset();
    // Waiting lines of these steps that were queued behind another line are stale now: they must
    // not come back after the outcome.
    std::erase_if(pet.bubbleQueue, [this](const SpeechBubble& b) { return waitingLines_.contains(b.text); });
    waitingLines_.clear();
}

void LocalModelHandlers::dropQueuedWaiting() {
    if (!world_) return;
    std::erase_if(world_->pet.bubbleQueue, [this](const SpeechBubble& b) { return waitingLines_.contains(b.text); });
}

QString LocalModelHandlers::storedModel() const {
    const QString m = world_ ? world_->defaults().stringValue(kModelKey) : QString();
    return m.isEmpty() ? kDefaultLocal : m;
}

std::optional<QString> LocalModelHandlers::progressLine(const QString& model, qint64 total, qint64 completed, int& last) {
    if (total < 1) return std::nullopt;
    const int pct = std::clamp(int(double(completed) * 100.0 / double(total)), 0, 100);
    if (pct / 5 == last / 5) return std::nullopt;
    last = pct;
    return QStringLiteral("scarico %1: %2% • %3/%4 MB")
        .arg(model)
        .arg(pct)
        .arg(double(completed) / 1048576.0, 0, 'f', 0)
        .arg(double(total) / 1048576.0, 0, 'f', 0);
}

QCoro::Task<bool> LocalModelHandlers::ensureOllamaModel(QString model) {
    QPointer<LocalModelHandlers> self(this);
    // Every awaited task is named first: a temporary inside the awaiting expression is freed twice
    // by this compiler.
    auto upTask = OllamaSetup::isDaemonUp();
    const bool up = co_await upTask;
    if (!up) {
        if (!self || !world_) co_return false;
        const auto binary = OllamaSetup::findBinary();
        if (!binary) {
            world_->pet.bubble.reset();
            if (presentInstallHelp_) presentInstallHelp_();
            co_return false;
        }
        say(QStringLiteral("Ollama installato ma spento, lo avvio…"), 8.0, false);
        logSetup(*world_, QStringLiteral("ollama-setup"), QStringLiteral("starting daemon (binary=") + *binary + ")");
        auto startTask = OllamaSetup::startDaemon();
        const bool started = co_await startTask;
        if (!self || !world_) co_return false;
        if (!started) {
            say(QStringLiteral("non sono riuscito ad avviare Ollama"), 4.0, true);
            co_return false;
        }
    }
    if (!self || !world_) co_return false;
    say(QStringLiteral("controllo se ho il modello ") + model + QStringLiteral("…"), 10.0, false);
    auto installedTask = OllamaSetup::isModelInstalled(model);
    const bool installed = co_await installedTask;
    if (!self || !world_) co_return false;
    if (installed) {
        dropQueuedWaiting();
        // Pulled some other way since the list was read: the settings must not offer it for download.
        if (!OllamaSetup::installedListHolds(OllamaBackend::cachedInstalledModels(), model)) {
            auto relistTask = relistInstalled();
            co_await relistTask;
        }
        co_return true;
    }

    QString size;
    for (const auto& known : OllamaBackend::knownModels())
        if (known.id == model) size = QStringLiteral("(~%1 MB)").arg(known.sizeMB);
    say(QStringLiteral("non ho ") + model + QStringLiteral(", lo scarico ") + size + QStringLiteral("… aspetta"), 1200.0,
        true);
    logSetup(*world_, QStringLiteral("ollama-pull"), QStringLiteral("starting pull for ") + model);
    auto last = std::make_shared<int>(-1);
    std::function<void(const OllamaPullProgress&)> onProgress = [self, model, last](const OllamaPullProgress& p) {
        if (!self) return;
        if (p.total && *p.total >= 1 && p.completed) {
            if (const auto line = progressLine(model, *p.total, *p.completed, *last)) self->say(*line, 1200.0, true);
        } else if (!p.status.isEmpty()) {
            self->say(model + QStringLiteral(": ") + p.status + QStringLiteral("…"), 1200.0, true);
        }
    };
    auto pullTask = OllamaSetup::pullModel(model, onProgress);
    const bool ok = co_await pullTask;
    if (!self || !world_) co_return false;
    if (!ok) {
        say(QStringLiteral("download fallito 😢 prova manualmente: ollama pull ") + model, 5.0, true);
        logSetup(*world_, QStringLiteral("ollama-pull"), QStringLiteral("FAILED for ") + model);
        co_return false;
    }
    logSetup(*world_, QStringLiteral("ollama-pull"), QStringLiteral("completed for ") + model);
    dropQueuedWaiting();
    // The open settings show it installed as soon as it is, not only once they are rebuilt.
    auto relistTask = relistInstalled();
    co_await relistTask;
    co_return true;
}

QCoro::Task<qsizetype> LocalModelHandlers::relistInstalled() {
    QPointer<LocalModelHandlers> self(this);
    auto listTask = OllamaSetup::listInstalledModels();
    QStringList models = co_await listTask;
    const qsizetype n = models.size();
    OllamaBackend::setCachedInstalledModels(std::move(models));
    if (self && refreshPanel_) refreshPanel_();
    co_return n;
}

QCoro::Task<void> LocalModelHandlers::downloadGemma4FromSettings() {
    if (gemma4Downloading_) {
        say(QStringLiteral("sto già scaricando gemma4… 🧠"), 3.0, false);
        co_return;
    }
    gemma4Downloading_ = true;
    QPointer<LocalModelHandlers> self(this);
    const QString gemma4 = QStringLiteral("gemma4");
    auto readyTask = ensureOllamaModel(gemma4);
    const bool ready = co_await readyTask;
    if (!self) co_return;
    gemma4Downloading_ = false;
    if (!ready || !world_) co_return;
    say(QStringLiteral("gemma4 è pronto! Scegli “Locale” come cervello per usarlo 🧠"), 5.0, true);
}

QCoro::Task<void> LocalModelHandlers::refreshOllamaModels() {
    QPointer<LocalModelHandlers> self(this);
    auto relistTask = relistInstalled();
    const qsizetype n = co_await relistTask;
    if (!self) co_return;
    if (n >= 1)
        say(QStringLiteral("trovati %1 modell%2 in locale").arg(n).arg(n == 1 ? QStringLiteral("o") : QStringLiteral("i")),
            3.0, false);
    else
        say(QStringLiteral("Ollama non risponde — controlla che sia in esecuzione"), 3.0, false);
}

void LocalModelHandlers::warmUp() {
    if (!world_) return;
    if (LLMRouter* r = localRouter(*world_))
        if (auto b = r->resolvedBackend(r->geminiModel(LLMTask::chat))) b->warmup();
}

void LocalModelHandlers::unloadInBackground() {
    if (!world_) return;
    if (LLMRouter* r = localRouter(*world_)) r->unloadLocal();
}

void LocalModelHandlers::announceTierChange(int oldTier, int newTier, const QString& modelId) {
    if (!world_) return;
    const int tiny = int(LocalModelTier::tiny);
    QString line;
    double seconds = 2.5;
    bool spoken = false;
    if (oldTier != tiny && newTier == tiny) {
        static const QStringList down = {
            QStringLiteral("holy shit, this brain is tiny… english time, sorry XD"),
            QStringLiteral("tiny brain loaded — english mode ON, sry for the downgrade"),
            QStringLiteral("lol switched to small brain… i speak english now O_o"),
            QStringLiteral("ok i am a 0.5b model now. brace yourself XD")};
        line = down[world_->random().intIn(0, int(down.size()) - 1)];
        seconds = 4.0;
        spoken = true;
    } else if (oldTier == tiny && newTier != tiny) {
        static const QStringList up = {QStringLiteral("evviva, torno all'italiano!"),
                                       QStringLiteral("finalmente un cervello vero ✨"),
                                       QStringLiteral("ah, mi mancavano le parole italiane!")};
        line = up[world_->random().intIn(0, int(up.size()) - 1)];
        seconds = 3.5;
        spoken = true;
    } else {
        line = QStringLiteral("uso il modello: ") + modelId;
    }
    world_->pet.showBubble(line, seconds, false);
    if (spoken && world_->services().voice) world_->services().voice->speakInternal(line);
}

QCoro::Task<void> LocalModelHandlers::switchOllamaModel(QString model) {
    if (!world_) co_return;
    const int oldTier = int(OllamaBackend::tier(storedModel()));
    const int newTier = int(OllamaBackend::tier(model));
    const bool localOn = LLMRouter::localEnabled(world_->defaults());
    // The unload names the model the router runs, read from the stored id: it must go out before
    // the new id is stored, or the server drops the new model and keeps the old one loaded.
    LLMRouter* router = localRouter(*world_);
    if (localOn && router && router->localModelId() != model.trimmed()) unloadInBackground();
    world_->defaults().setString(kModelKey, model);
    if (refreshPanel_) refreshPanel_();
    if (!localOn) {
        say(QStringLiteral("salvato ") + model + QStringLiteral(", ma il cervello locale è SPENTO"), 3.0, false);
        co_return;
    }
    say(QStringLiteral("controllo Ollama…"), 30.0, false);
    QPointer<LocalModelHandlers> self(this);
    auto readyTask = ensureOllamaModel(model);
    const bool ready = co_await readyTask;
    if (!self || !world_ || !ready) co_return;
    dropWaiting();
    warmUp();
    announceTierChange(oldTier, newTier, model);
}

void LocalModelHandlers::pickOllamaModelInSettings(const QString& model) {
    if (!world_ || model.isEmpty()) return;
    world_->defaults().setString(kModelKey, model);
    say(QStringLiteral("modello locale: ") + emoji(OllamaBackend::tier(model)) + QStringLiteral(" ") + model, 2.5, false);
    if (refreshPanel_) refreshPanel_();
}

void LocalModelHandlers::toggleLocalBrain() {
    if (!world_) return;
    Defaults& d = world_->defaults();
    const bool on = !LLMRouter::localEnabled(d);
    d.setBool(QStringLiteral("LLMRouter.localEnabled"), on);
    if (refreshPanel_) refreshPanel_();
    if (on) {
        if (LLMRouter* r = localRouter(*world_)) r->probeOllama();
        say(QStringLiteral("riaccendo il cervello locale… 🏠"), 3.0, false);
    } else {
        unloadInBackground();
        say(QStringLiteral("ho liberato la RAM, niente cervello locale"), 3.0, false);
    }
}

void LocalModelHandlers::unloadOllamaNow() {
    unloadInBackground();
    say(QStringLiteral("ho scaricato il modello dalla RAM 💨"), 2.5, false);
}
