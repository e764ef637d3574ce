#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

class World;

// Making a model of the local model server ready (start the server, download the model with
// progress in the pet's bubble), switching the local model and freeing its memory.
class LocalModelHandlers : public QObject {
    Q_OBJECT
public:
    LocalModelHandlers(World& world, std::function<void()> refreshPanel, std::function<void()> presentInstallHelp);

    // True when the server answers and holds the model at the end.
    QCoro::Task<bool> ensureOllamaModel(QString model);
    QCoro::Task<void> downloadGemma4FromSettings();
    QCoro::Task<void> refreshOllamaModels();
    QCoro::Task<void> switchOllamaModel(QString model);
    void pickOllamaModelInSettings(const QString& model);
    void toggleLocalBrain();
    void unloadOllamaNow();
    bool gemma4Downloading() const { return gemma4Downloading_; }

    // The progress line for a pull event, or nothing when it shows no new 5 % step; updates `last`.
    static std::optional<QString> progressLine(const QString& model, qint64 total, qint64 completed, int& last);

private:
    // Reads the server's models into the cached list and shows them; the count read.
    QCoro::Task<qsizetype> relistInstalled();
    void say(const QString& text, double seconds, bool replace);
    // Removes the current line unless it is an answer, and the waiting lines still queued.
    void dropWaiting();
    // Removes the waiting lines still queued, never shown: the wait they spoke of is over.
    void dropQueuedWaiting();
    void announceTierChange(int oldTier, int newTier, const QString& modelId);
    void warmUp();
    void unloadInBackground();
    QString storedModel() const;

    QPointer<World> world_;
    std::function<void()> refreshPanel_;
    std::function<void()> presentInstallHelp_;
    bool gemma4Downloading_ = false;
    // The long waiting lines shown since the last outcome.
    QStringList waitingLines_;
};
