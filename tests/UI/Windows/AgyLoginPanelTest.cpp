#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "Core/World/World.h"

#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "support/WorldFakes.h"

namespace {

// A login attempt scripted by the test.
struct FakeAgyLogin : AgyLoginDriver {
    struct Log {
        int starts = 0, cancels = 0;
        QStringList codes;
        QString binary;
        std::function<void(Outcome)> outcome;
        bool refuseStart = false;
    };
    explicit FakeAgyLogin(std::shared_ptr<Log> log) : log(std::move(log)) {}
    bool start(const QString& agy, std::function<void(Outcome)> onOutcome) override {
        ++log->starts;
        log->binary = agy;
        log->outcome = std::move(onOutcome);
        return !log->refuseStart;
    }
    void submitCode(const QString& code) override { log->codes << code; }
    std::optional<QString> authURL() const override { return std::nullopt; }
    void cancel() override { ++log->cancels; }
    std::shared_ptr<Log> log;
};

struct AgyPanelFixture {
    WorldHarness h;
    std::shared_ptr<FakeAgyLogin::Log> log = std::make_shared<FakeAgyLogin::Log>();
    std::optional<QString> agy = QStringLiteral("/usr/local/bin/agy");
    std::vector<bool> results;
    AgyLoginPanel* panel = nullptr;
    AgyPanelFixture() {
        AgyLoginDriver::factory() = [l = log] { return std::make_unique<FakeAgyLogin>(l); };
        panel = new AgyLoginPanel(&h.world(), [this](bool ok) { results.push_back(ok); });
        panel->findAgy = [this](std::function<void(std::optional<QString>)> done) { done(agy); };
    }
    ~AgyPanelFixture() {
        delete panel;
        AgyLoginDriver::factory() = {};
    }
    QString said() { return h.world().pet.bubbleQueue.empty() ? QString() : h.world().pet.bubbleQueue.back().text; }
};

}  // namespace

TEST(AgyLoginPanel, ACodeGoesToTheLoginAndSuccessClosesWithTrueOnce) {
    AgyPanelFixture f;
    f.panel->startLogin();
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Accedi col tuo Google"));
    EXPECT_EQ(f.log->binary, QStringLiteral("/usr/local/bin/agy"));
    f.panel->submitCode();
    EXPECT_EQ(f.said(), QStringLiteral("incolla prima il codice che ti dà Google 🙏"));
    EXPECT_TRUE(f.log->codes.isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("  4/ABC-123\n"));
    f.panel->pasteCode();
    EXPECT_EQ(f.panel->codeField()->text(), QStringLiteral("4/ABC-123"));
    f.panel->submitCode();
    EXPECT_EQ(f.log->codes, QStringList({"4/ABC-123"}));
    f.panel->reopenBrowser();
    EXPECT_EQ(f.said(), QStringLiteral("un attimo, sto ancora preparando il link… 🙏"));
    f.log->outcome({true, {}});
    EXPECT_EQ(f.results, std::vector<bool>({true}));
    EXPECT_EQ(f.said(), QStringLiteral("accesso fatto! ora posso lavorare sui tuoi file 🛠️"));
    f.panel->cancel();  // already finished: nothing more
    EXPECT_EQ(f.results.size(), 1u);
}

TEST(AgyLoginPanel, FailuresShowTheirOwnSentenceAndClosingDeliversFalse) {
    AgyPanelFixture f;
    f.panel->startLogin();
    f.log->outcome({false, QStringLiteral("tempo scaduto")});
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Non ci sei riuscito"));
    f.log->refuseStart = true;
    f.panel->startLogin();  // "Riprova"
    EXPECT_EQ(f.log->starts, 2);
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Non ci sei riuscito"));
    f.agy.reset();
    f.panel->startLogin();
    EXPECT_EQ(f.log->starts, 2) << "no login without the program";
    f.panel->startInstall();
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Installa Antigravity"));
    f.panel->close();
    EXPECT_EQ(f.results, std::vector<bool>({false}));
}

TEST(AgyLoginPanel, WithoutTheWorkersLoginItSaysItCannotStart) {
    AgyPanelFixture f;
    AgyLoginDriver::factory() = {};
    f.panel->startLogin();
    bool told = false;
    for (auto* l : f.panel->findChildren<QLabel*>())
        told |= l->text() == QStringLiteral("non riesco ad avviare l'accesso — prova dal Terminale");
    EXPECT_TRUE(told);
    EXPECT_TRUE(AgyLoginPanel::installCommand().startsWith(QStringLiteral("curl -fsSL https://")));
}

#include <QTimer>
#include <QCoro/QCoroTask>

#include "UI/Windows/AgyLogin/AgyAuthGate.h"

namespace {
// Runs the gate to its answer, letting the test act on the panel it may open meanwhile.
std::optional<bool> runGate(World* world, const std::function<void()>& whileWaiting = {}) {
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [whileWaiting] {
        if (whileWaiting && AgyLoginPanel::current()) whileWaiting();
    });
    poke.start(20);
    return QCoro::waitFor(AgyAuthGate::ensureLoggedIn(world));
}
}  // namespace

TEST(AgyAuthGate, AnswersFromTheChecksOrFromTheAccessPanel) {
    WorldHarness h;
    int strictRuns = 0;
    AgyAuthGate::Checks& c = AgyAuthGate::checks();
    c.recentlyProven = [] { return true; };
    c.findAgy = [] { return std::optional<QString>(QStringLiteral("/usr/local/bin/agy")); };
    c.strictCheck = [&strictRuns](const QString&) { ++strictRuns; return true; };
    EXPECT_EQ(runGate(&h.world()), true);
    EXPECT_EQ(strictRuns, 0) << "a recent proof runs nothing";
    c.recentlyProven = {};
    EXPECT_EQ(runGate(&h.world()), true);
    EXPECT_EQ(strictRuns, 1);
    EXPECT_EQ(AgyLoginPanel::current(), nullptr);
    // Not logged in: the panel opens; closing it answers false.
    c.strictCheck = [](const QString&) { return false; };
    EXPECT_EQ(runGate(&h.world(), [] { AgyLoginPanel::current()->cancel(); }), false);
    // A panel already open: false at once, and it stays open.
    auto* open = new AgyLoginPanel(&h.world(), {});
    open->findAgy = [](std::function<void(std::optional<QString>)> done) { done(std::nullopt); };
    AgyLoginPanel::present(&h.world(), {});
    AgyLoginPanel* shown = AgyLoginPanel::current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(runGate(&h.world()), false);
    EXPECT_EQ(AgyLoginPanel::current(), shown);
    delete shown;
    delete open;
    c = {};
}
