/*
 * Decides whether a job may go on, trying the cheapest proof first: a recent login, then the
 * strict check, then the user's answer in the login panel.
 */
#include "UI/Windows/AgyLogin/AgyAuthGate.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include "Core/World/World.h"
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"

namespace AgyAuthGate {

Checks& checks() {
    static Checks c;
    return c;
}

QCoro::Task<bool> ensureLoggedIn(World* world) {
    QPointer<World> w(world);
    const Checks c = checks();
    if (c.recentlyProven && c.recentlyProven()) co_return true;
    // Both checks block, so they run on a pool thread with their own copy of the functions.
    if (c.findAgy && c.strictCheck) {
        // Awaited tasks and futures are held in named variables for the whole wait.
        auto strict = QtConcurrent::run([c] {
            const std::optional<QString> agy = c.findAgy();
            return agy && c.strictCheck(*agy);
        });
        const bool proven = co_await strict;
        if (proven) co_return true;
    }
    if (AgyLoginPanel* open = AgyLoginPanel::current()) {
        open->comeForward();
        co_return false;
    }
    AgyAuthGateSignal relay;
    // The relay lives in this coroutine's frame; the guarded pointer turns a late answer into a
    // no-op.
    QPointer<AgyAuthGateSignal> alive(&relay);
    AgyLoginPanel::present(w.data(), [alive](bool ok) {
        if (alive) emit alive->answered(ok);
    });
    auto answered = qCoro(&relay, &AgyAuthGateSignal::answered);
    const bool answer = co_await answered;
    co_return answer;
}

}  // namespace AgyAuthGate
