#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

class World;

// The gate in front of every Antigravity worker job: true when the program is logged in, proven by
// a recent login or by the strict check; otherwise the access panel opens and the gate answers
// what it achieved (false at once when a panel is already open, which only comes to the front).
namespace AgyAuthGate {

struct Checks {
    // A login proven a short while ago (no program run).
    std::function<bool()> recentlyProven;
    // The program's path, or nothing. Blocking: run off the main thread.
    std::function<std::optional<QString>()> findAgy;
    // The strict login check of the program at that path. Blocking: run off the main thread.
    std::function<bool(const QString&)> strictCheck;
};

// What the gate uses; the worker connects its own checks here. Unset checks count as "no".
Checks& checks();

QCoro::Task<bool> ensureLoggedIn(World* world);

}  // namespace AgyAuthGate

// Carries the access panel's answer to the waiting gate.
class AgyAuthGateSignal : public QObject {
    Q_OBJECT
signals:
    void answered(bool loggedIn);
};
