#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "Brain/LLMBackend.h"
#include "Brain/LLMSettings.h"
#include "Brain/LLMTask.h"
#include "Brain/ZeroBrain/FallbackBrain.h"
#include "Brain/Router/ModelRouter.h"

class Clock;
class Defaults;

// The model backends a router can reach, and the few yes/no answers it needs from them. A backend
// this build does not have is left empty and counts as never usable, so every order of preference
// ends at the zero brain. Functions returning a task must not be capturing lambda coroutines.
struct LLMRouterBackends {
    // The local model server: a fresh copy of its backend for each request.
    std::function<std::shared_ptr<LLMBackend>()> ollama;
    // The server's list of installed models as last read (its own lock guards it), and its
    // replacement after a probe.
    std::function<QStringList()> cachedInstalledModels;
    std::function<void(QStringList)> storeInstalledModels;
    std::function<QCoro::Task<bool>()> isDaemonUp;
    std::function<QCoro::Task<bool>()> startDaemon;
    std::function<QCoro::Task<QStringList>()> listInstalledModels;
    // Asks the server to drop the named model from memory.
    std::function<QCoro::Task<void>(QString model)> unloadLocal;

    // The on-device model and whether it can be used now.
    std::shared_ptr<LLMBackend> apple;
    std::function<bool()> appleAvailable;

    // The coding-agent program: the instance for chat and heavy tasks, the low-effort one for
    // background chatter, where the program is (nothing when not found), and how an instance's
    // model is changed (under that instance's own lock).
    std::shared_ptr<LLMBackend> claudeCLI;
    std::shared_ptr<LLMBackend> claudeCLIBackground;
    std::function<std::optional<QString>()> claudeBinaryPath;
    std::function<void(LLMBackend& instance, QString model)> setClaudeModel;
    // Grants or refuses one background call at `now` for a router created at `launchedAt`.
    // Empty: the coding-agent daily ration kept in the user defaults.
    std::function<bool(QDateTime now, QDateTime launchedAt)> consumeBackgroundSlot;

    // The cloud model with the user's own key, built for one request.
    std::function<std::shared_ptr<LLMBackend>(QString model, LLMSettings settings)> makeCloud;

    // Receives the function the semantic memory asks for the cloud key of its embeddings.
    std::function<void(std::function<std::optional<QString>()> directKey)> installEmbeddingKeyProvider;

    // The real backends of this build.
    static LLMRouterBackends standard();
};

// The single object every part of the program asks for a brain: which backend answers a request
// of a given task, which cloud model serves it, and whether a backend is usable right now. The zero
// brain is always ready, so a request always gets a backend. The router never retries: when the
// chosen backend answers nothing, the caller decides what to say instead.
//
// Safe from any thread. The state lock is held only to copy the settings or the zero brain in or
// out, never across a backend call, a probe or another lock. A returned backend is usable at once
// and does not follow later changes of the settings or of the zero brain.
class LLMRouter final : public ModelRouter {
public:
    // `defaults` and `clock` default to the process-wide ones and must outlive the router.
    explicit LLMRouter(LLMSettings settings, LLMRouterBackends backends = LLMRouterBackends::standard(),
                       Defaults* defaults = nullptr, const Clock* clock = nullptr);
    ~LLMRouter() override;
    LLMRouter(const LLMRouter&) = delete;
    LLMRouter& operator=(const LLMRouter&) = delete;

    LLMSettings settings() const;
    // Replaces the settings, then brings both coding-agent instances to the chosen model.
    void setSettings(const LLMSettings& settings);

    // The zero brain value; the chat router writes the pet's name, mood and counters into it.
    FallbackBrain zero() const override;
    void setZero(const FallbackBrain& zero);
    void updateZero(const std::function<void(FallbackBrain&)>& change) override;
    std::optional<QString> speechApiKey() const override;

    // The chosen kind, with claudeCLI reading as auto when the program is not found.
    LLMBackendKind effectiveBackendKind() const;
    // The same rule; `claudeInstalled` is asked only for claudeCLI.
    static LLMBackendKind effectiveKind(LLMBackendKind kind, const std::function<bool()>& claudeInstalled);

    bool hasGeminiKey() const;
    bool hasCloudAccess() const override { return hasGeminiKey(); }

    // "LLMRouter.localEnabled" and "LLMRouter.aiForBackgroundChatter"; a missing or unreadable
    // value counts as on.
    static bool localEnabled();
    static bool localEnabled(const Defaults& defaults);
    static bool aiForBackgroundChatter();
    static bool aiForBackgroundChatter(const Defaults& defaults);

    static QString localBrainModelId() { return QStringLiteral("gemma4"); }
    // The model the local brain runs: the user's "Ollama.model" when set, else the default above.
    QString localModelId() const;
    static QString localModelId(const Defaults& defaults);
    // The name in the server's list that serves `id` when the local brain asks for it: the id itself,
    // or its ":latest" tag (the server's reading of a name without a tag). Another tag of the same
    // model is another model: asked for by `id`, the server would not find it.
    static std::optional<QString> installedLocalModel(const QStringList& installed, const QString& id);
    // The server answered at the last probe but does not have the local brain's model.
    bool localModelMissing() const;
    // The local model server answered at the last probe.
    bool ollamaAvailable() const override;
    // Something the user chose may use the local model server: the switch is on and the brain's
    // order lists it, the worker's engine is the local server, or memories are embedded locally.
    // Nothing asks the server while this is false.
    bool localInUse() const;
    static bool localInUse(LLMBackendKind effectiveKind, const Defaults& defaults);
    // The server is up and has the local brain's model installed.
    bool localBrainUsable() const;
    bool localStillUnknown() const override;
    QCoro::Task<void> untilLocalKnown(double limitSeconds) override;
    // Asks whether the local model server is up (starting it when it is the chosen brain) and
    // refreshes its list of installed models.
    QCoro::Task<void> probeOllama();
    // Starts unloading the local model the router runs now (named at the call) and returns at once.
    void unloadLocal();

    // The cloud model of a task: the settings' model when set and not empty, else the task's own.
    QString geminiModel(LLMTask task) const;
    // The cloud model a task gets when the settings name none.
    static QString defaultGeminiModel(LLMTask task);
    // The cloud backend for one request; null when this build has no cloud backend.
    static std::shared_ptr<LLMBackend> makeCloudBackend(const QString& model, const LLMSettings& settings);
    // The first usable backend of the chosen kind's order for a cloud model.
    std::shared_ptr<LLMBackend> resolvedBackend(const QString& model) const;
    // The backend of the user's choice for chat.
    std::shared_ptr<LLMBackend> currentBackend() const;
    // The backend that serves a task now; never null.
    std::shared_ptr<LLMBackend> backend(LLMTask task) override;
    std::shared_ptr<LLMBackend> chatBackend() override { return backend(LLMTask::chat); }
    std::shared_ptr<LLMBackend> resolvedChatBackend() override { return currentBackend(); }
    std::shared_ptr<LLMBackend> localAfterCloud() override;
    // The task's backend's reply, as it came (a local model's spontaneous line is cleaned up first).
    QCoro::Task<std::optional<QString>> generate(QString prompt, LLMTask task) override;

    // "Sonnet" or "Haiku", from the settings.
    QString claudeCLIModelLabel() const;
    // Writes the settings' coding-agent model into both instances.
    void syncClaudeModel(const LLMSettings& settings);
    // "sonnet" when the alias says so (trimmed, any case), else "haiku".
    static QString normalizedClaudeModel(const std::optional<QString>& alias);

    // Whether a backend handed out by a router is the zero brain.
    static bool isZeroBrain(const LLMBackend* backend);

    // When this router was made: the background ration starts counting from here.
    QDateTime launchedAt() const { return launchedAt_; }

    struct Shared;

private:
    // A fresh local server backend set to the user's local model.
    std::shared_ptr<LLMBackend> localBackend() const;
    bool appleAvailable() const;
    bool claudeFound() const;
    std::shared_ptr<LLMBackend> zeroCopy() const;
    std::shared_ptr<LLMBackend> cloud(const QString& model) const;
    std::shared_ptr<LLMBackend> rationedBackground();

    LLMRouterBackends backends_;
    Defaults& defaults_;
    const Clock& clock_;
    QDateTime launchedAt_;
    mutable std::mutex stateLock_;
    LLMSettings settings_;
    FallbackBrain zero_;
    std::once_flag rationedOnce_;
    std::shared_ptr<LLMBackend> claudeCLIRationed_;
    std::shared_ptr<Shared> shared_;
};
