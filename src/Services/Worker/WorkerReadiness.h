#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QCoro/QCoroTask>

#include "Services/Worker/WorkerCLI.h"

// Whether an engine can take a job, and what stands in the way.
struct WorkerReadiness {
    enum class Kind { ready, notLoggedIn, needsNode, notInstalled };
    Kind kind = Kind::notInstalled;
    // The program's path as found ("ollama" for the local server); empty for notInstalled.
    QString binary;

    static WorkerReadiness ready(QString b) { return {Kind::ready, std::move(b)}; }
    static WorkerReadiness notLoggedIn(QString b) { return {Kind::notLoggedIn, std::move(b)}; }
    static WorkerReadiness needsNode(QString b) { return {Kind::needsNode, std::move(b)}; }
    static WorkerReadiness notInstalled() { return {Kind::notInstalled, {}}; }
    bool isReady() const { return kind == Kind::ready; }
    // "ready(/usr/bin/claude)" and the like, for diagnostics.
    QString describe() const;
    bool operator==(const WorkerReadiness& o) const {
        return kind == o.kind && (kind == Kind::notInstalled || binary == o.binary);
    }
};

// Readiness of the worker's engines, with a 15-minute memory of engines found logged in.
namespace CLIWorkerSetup {

// Blocking (login probes may take a minute): never on the main thread.
WorkerReadiness detect(WorkerCLI cli, bool useCache);
// The same off the caller's thread; for the local server it asks the server itself (starting it
// when it is down) and refreshes the shared list of installed models.
QCoro::Task<WorkerReadiness> detectAsync(WorkerCLI cli, bool useCache);
// Fills the readiness cache in the background; returns at once.
void prewarm(const std::vector<WorkerCLI>& clis);
// Forgets a cached login (and, for agy, the last strict login check).
void invalidate(WorkerCLI cli);
// The line that tells the user where the engine stands and what to do.
QString guidance(WorkerCLI cli, const WorkerReadiness& readiness);

// The login verdict of `claude auth status` output: true, false, or none when it names neither.
std::optional<bool> claudeLoginMarker(const QString& output);
// Time of the last successful strict login check of agy (0 when none), under the cache lock.
double lastAgyStrictLogin();
void setLastAgyStrictLogin(double monotonicSeconds);

}  // namespace CLIWorkerSetup

namespace CLIWorkerSetup {
// Monotonic seconds used by the readiness cache; tests may move it by hand (null restores it).
void setReadinessClockForTests(std::function<double()> now);
}  // namespace CLIWorkerSetup
