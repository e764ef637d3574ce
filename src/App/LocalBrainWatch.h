#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QCoro/QCoroTask>

class World;

// Keeps the pet's view of the local model server current: a probe at start-up followed by the
// warm-up of the chat brain, the same every minute (a server started after the pet is found), and
// a single bubble when the server answers without the local brain's model, saying how to get it.
// While nothing the user chose uses the server, it is never asked.
class LocalBrainWatch : public QObject {
    Q_OBJECT
public:
    explicit LocalBrainWatch(World& world, QObject* parent = nullptr, int intervalMs = kProbeIntervalMs);

    static constexpr int kProbeIntervalMs = 60'000;

    // Probes now; the chat brain is warmed up when it changed (or `warm`), and a missing local
    // model is told once. Returns at once; the returned task ends when all is done.
    QCoro::Task<void> probe(bool warm);

    // The user has just chosen the local brain: probed now with a warm-up, and a missing model is
    // told again even when it was told before.
    void localBrainChosen();

    // The line that tells the user the local model is missing and how to get it.
    static QString missingModelLine(const QString& model);

private:
    QPointer<World> world_;
    QTimer timer_;
    bool localWasUsable_ = false;
    bool probing_ = false;
    QSet<QString> told_;
};
