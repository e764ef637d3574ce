#include "App/AgyLoginWiring.h"

#include <memory>

#include <QPointer>

#include "Core/World/World.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/AgyLoginSession.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "UI/Windows/AgyLogin/AgyAuthGate.h"
#include "UI/Windows/AgyLogin/AgyLoginDriver.h"

namespace {

// The panel's view of one login attempt: the pseudo-terminal session of the worker.
class AgySessionDriver : public AgyLoginDriver {
public:
    bool start(const QString& agyBinary, std::function<void(Outcome)> onOutcome) override {
        session_ = std::make_unique<AgyLoginSession>([onOutcome](AgyLoginSession::Outcome o) {
            if (onOutcome) onOutcome(Outcome{o.success, o.message});
        });
        return session_->start(agyBinary);
    }
    void submitCode(const QString& code) override {
        if (session_) session_->submitCode(code);
    }
    std::optional<QString> authURL() const override { return session_ ? session_->authURL() : std::nullopt; }
    void cancel() override {
        if (session_) session_->cancel();
    }

private:
    std::unique_ptr<AgyLoginSession> session_;
};

QPointer<World>& agyWiringWorld() {
    static QPointer<World> world;
    return world;
}

QCoro::Task<bool> agyWiringPanel() {
    // The worker has just found the login unproven: the gate goes straight to the panel.
    auto answer = AgyAuthGate::ensureLoggedIn(agyWiringWorld().data());
    const bool ok = co_await answer;
    co_return ok;
}

}  // namespace

namespace AgyLoginWiring {

void install(World* world) {
    agyWiringWorld() = world;
    AgyLoginDriver::factory() = [] { return std::unique_ptr<AgyLoginDriver>(new AgySessionDriver()); };
    // Only the recent proof: a job reaches the gate after the worker's own strict check has failed,
    // and the strict check can take a minute.
    AgyAuthGate::checks().recentlyProven = [] { return CLIWorkerSetup::agyStrictRecentlyLoggedIn(); };
    AgyLogin::setLoginPanel([] { return agyWiringPanel(); });
}

}  // namespace AgyLoginWiring
