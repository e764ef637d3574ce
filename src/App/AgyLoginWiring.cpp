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

QCoro::Task<bool> agyWiringGate() {
    QCoro::Task<bool> answer = AgyAuthGate::ensureLoggedIn(agyWiringWorld().data());
    const bool ok = co_await std::move(answer);
    co_return ok;
}

}  // namespace

namespace AgyLoginWiring {

void install(World* world) {
    agyWiringWorld() = world;
    AgyLoginDriver::factory() = [] { return std::unique_ptr<AgyLoginDriver>(new AgySessionDriver()); };
    AgyAuthGate::Checks& checks = AgyAuthGate::checks();
    checks.recentlyProven = [] { return CLIWorkerSetup::agyStrictRecentlyLoggedIn(); };
    checks.findAgy = [] { return CLIWorkerSetup::findBinary(QStringLiteral("agy")); };
    checks.strictCheck = [](const QString& agy) { return CLIWorkerSetup::isAgyLoggedInStrict(agy); };
    AgyLogin::setGate([] { return agyWiringGate(); });
}

}  // namespace AgyLoginWiring
