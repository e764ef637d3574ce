#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QCoro/QCoroTask>

class HandlerPrompts;
class World;

// The work assistant's commands of the settings: the switches of the worker, transcription and the
// ambient copilot, the worker's engine and the model of each engine, a readiness check of every
// engine with what to do next, and the jobs folder. Also the worker's start-up work (readiness
// pre-warm, the model catalogue's refresh). Main thread only.
class WorkerHandlers : public QObject {
public:
    struct Hooks {
        std::function<void()> refreshPanel;
        // Hides the ambient idea panel and drops the pending idea (the copilot's, when it exists).
        std::function<void()> hideAmbientPanel;
        // Opens a folder in the file manager; false when nothing could open it.
        std::function<bool(const QString& dir)> openFolder;
        // Starts the local server if needed and downloads the model with progress bubbles.
        std::function<QCoro::Task<bool>(QString model)> ensureOllamaModel;
        // Rebuilds the settings' worker section when it is on screen (new engines or models, a
        // typed model, a model just downloaded).
        std::function<void()> reloadWorkerTab;
    };
    WorkerHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks);

    // Pre-warms the readiness of the offered engines (when the worker is on) and refreshes the
    // model catalogue 20 s later.
    void startUp();

    // A checkbox's state.
    void toggleWorkerEnabled(bool on);
    void toggleTranscribe(bool on);
    void toggleAmbient(bool on);
    void toggleAmbientDeepWorker(bool on);
    // A radio button's identifier: the engine's raw value; empty does nothing.
    void pickWorkerCLI(const QString& identifier);
    // A pop-up's represented object: a model id, "" for automatic, "__custom__" to type one.
    void pickWorkerClaudeModel(const QVariant& represented);
    void pickWorkerGeminiModel(const QVariant& represented);
    void pickWorkerAntigravityModel(const QVariant& represented);
    void pickWorkerOllamaModel(const QVariant& represented);
    // Asks every offered engine in turn and shows the "Stato CLI worker" alert.
    QCoro::Task<void> checkWorkerReadiness();
    void openLavoriFolder();

private:
    void applyWorkerModel(const QVariant& represented, const QString& cli, const QString& dialogTitle,
                          const QString& placeholder);
    void say(const QString& text, double seconds) const;

    QPointer<World> world_;
    std::shared_ptr<HandlerPrompts> prompts_;
    Hooks hooks_;
};
