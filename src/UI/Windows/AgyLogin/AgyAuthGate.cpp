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
    if (c.findAgy && c.strictCheck) {
        const bool proven = co_await QtConcurrent::run([c] {
            const std::optional<QString> agy = c.findAgy();
            return agy && c.strictCheck(*agy);
        });
        if (proven) co_return true;
    }
    if (AgyLoginPanel* open = AgyLoginPanel::current()) {
        open->raise();
        open->activateWindow();
        co_return false;
    }
    AgyAuthGateSignal relay;
    QPointer<AgyAuthGateSignal> alive(&relay);
    AgyLoginPanel::present(w.data(), [alive](bool ok) {
        if (alive) emit alive->answered(ok);
    });
    const auto answer = co_await qCoro(&relay, &AgyAuthGateSignal::answered);
    co_return answer;
}

}  // namespace AgyAuthGate
