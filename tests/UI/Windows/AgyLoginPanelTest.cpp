/*
 * Checks the login panel and the gate that opens it on real Qt widgets, with the login attempt
 * scripted, the program look-up controlled by the fixtures and the installer served from a
 * loopback host. A test drives the panel by method calls, clicks or key presses, then reads its
 * screen title, its child widgets, the pet's last bubble and the answers passed to its callback.
 * The scripted login keeps its record in a shared log, through which the test also ends the
 * attempt. The driver factory and the gate's checks are process-wide, so each fixture fills them
 * when built and empties them when destroyed. Steps that depend on a download, a script or the
 * gate need the event loop, so those tests wait in it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "Core/World/World.h"

#include "Services/Worker/AgyInstaller.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "support/FakeAgents.h"
#include "support/FakeHttpServer.h"
#include "support/WorldFakes.h"

namespace {

// A login attempt scripted by the test.
struct FakeAgyLogin : AgyLoginDriver {
    // Held by shared pointer because the panel gets each driver from the factory as its own
    // unique_ptr. The log outlives a driver, adds up over several attempts and lets the test set
    // flags before the next driver exists.
    struct Log {
        int starts = 0, cancels = 0;
        QStringList codes;
        QString binary;
        // Empty until start() has run; calling it earlier would throw std::bad_function_call.
        std::function<void(Outcome)> outcome;
        bool refuseStart = false;
    };
    explicit FakeAgyLogin(std::shared_ptr<Log> log) : log(std::move(log)) {}
    // A refused start is still counted and still stores the callback, so starts means attempts
    // made, not attempts that got going.
    bool start(const QString& agy, std::function<void(Outcome)> onOutcome) override {
        ++log->starts;
        log->binary = agy;
        log->outcome = std::move(onOutcome);
        return !log->refuseStart;
    }
    void submitCode(const QString& code) override { log->codes << code; }
    // With no address to open, reopenBrowser() has to answer with its "still preparing the link"
    // sentence.
    std::optional<QString> authURL() const override { return std::nullopt; }
    void cancel() override { ++log->cancels; }
    std::shared_ptr<Log> log;
};

struct AgyPanelFixture {
    WorldHarness h;
    std::shared_ptr<FakeAgyLogin::Log> log = std::make_shared<FakeAgyLogin::Log>();
    // Read afresh at each look-up, so a test can reset it halfway and the next startLogin() finds
    // no program.
    std::optional<QString> agy = QStringLiteral("/usr/local/bin/agy");
    std::vector<bool> results;
    QPointer<AgyLoginPanel> panel;  // a closed panel deletes itself once events run
    AgyPanelFixture() {
        AgyLoginDriver::factory() = [l = log] { return std::make_unique<FakeAgyLogin>(l); };
        panel = new AgyLoginPanel(&h.world(), [this](bool ok) { results.push_back(ok); });
        // Answers within the call itself, which lets a test read the new screen right after
        // startLogin() without running events.
        panel->findAgy = [this](std::function<void(std::optional<QString>)> done) { done(agy); };
    }
    ~AgyPanelFixture() {
        // Runs before the members are destroyed, so the panel goes while the world it points to
        // still exists. If the panel has already deleted itself the QPointer is null, and deleting
        // null does nothing.
        delete panel.data();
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
    // The spaces and the newline around the code imitate a careless copy; the field must hold the
    // trimmed text.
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
    // No events have been run since the outcome, so the closed panel has not been deleted yet and
    // can still be called.
    f.panel->cancel();  // already finished: nothing more
    EXPECT_EQ(f.results.size(), 1u);
}

TEST(AgyLoginPanel, FailuresShowTheirOwnSentenceAndClosingDeliversFalse) {
    AgyPanelFixture f;
    f.panel->startLogin();
    f.log->outcome({false, QStringLiteral("tempo scaduto")});
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Non ci sei riuscito"));
    // The flag sits in the shared log, so it reaches the new driver that the retry creates.
    f.log->refuseStart = true;
    f.panel->startLogin();  // "Riprova"
    EXPECT_EQ(f.log->starts, 2);
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Non ci sei riuscito"));
    f.agy.reset();
    f.panel->startLogin();
    EXPECT_EQ(f.log->starts, 2) << "no login without the program";
    f.panel->close();
    // Exactly one entry: the failed attempt, the refused one and the missing program reported
    // nothing themselves, and only closing gave the answer.
    EXPECT_EQ(f.results, std::vector<bool>({false}));
}

TEST(AgyLoginPanel, WithoutTheWorkersLoginItSaysItCannotStart) {
    AgyPanelFixture f;
    // The panel already exists when the factory is emptied, so this passes only if the factory is
    // consulted at login time.
    AgyLoginDriver::factory() = {};
    f.panel->startLogin();
    bool told = false;
    for (auto* l : f.panel->findChildren<QLabel*>())
        told |= l->text() == QStringLiteral("non riesco ad avviare l'accesso — prova dal Terminale");
    EXPECT_TRUE(told);
    EXPECT_TRUE(AgyLoginPanel::installCommand().startsWith(QStringLiteral("curl -fsSL https://")));
}

namespace {

// Waits for the panel to reach a screen, letting its downloads and the installer run.
bool reaches(AgyLoginPanel* panel, const QString& title, int ms = 15000) {
    // Returns as soon as the title matches, or false after ms milliseconds. The lambda keeps a raw
    // pointer, so the panel must stay alive for the whole wait.
    return QTest::qWaitFor([&] { return panel->screenTitle() == title; }, ms);
}

// Takes the base fixture's panel and swaps its fixed answer for the real look-up, so a program
// written by the installer script can be found afterwards.
struct AgyInstallFixture : AgyPanelFixture {
    FakeAgents agents;
    FakeHttpServer server;
    // The script prints 100 characters, more than the 80 the panel shows, so the cut can be seen.
    // The sleep keeps the script running for a while after that line, before it writes a small agy
    // into the home directory.
    QByteArray script = "#!/bin/bash\necho " + QByteArray(100, 'x') + "\nsleep 0.4\nmkdir -p \"$HOME/.local/bin\"\n"
                        "printf '#!/bin/sh\\necho ok\\n' > \"$HOME/.local/bin/agy\"\nchmod +x \"$HOME/.local/bin/agy\"\n";
    // Like the script, read when a request arrives, so a test can change the host's answer between
    // two downloads.
    int status = 200;
    AgyInstallFixture() {
        agents.remove("agy");
        server.setHandler([this](const FakeHttpServer::Request&) {
            FakeHttpServer::Response r;
            r.status = status;
            r.body = script;
            r.contentType = "text/x-sh";
            return r;
        });
        // A long address without spaces: the command shown must still fit whole.
        h.home.defaults().setString("worker.agyInstallURL",
                                    server.baseUrl() + "/cli/" + QString(70, QLatin1Char('a')) + "/install.sh");
        panel->findAgy = [](std::function<void(std::optional<QString>)> done) {
            done(CLIWorkerSetup::findBinary(QStringLiteral("agy")));
        };
    }
    // Must name the same file the script creates under $HOME.
    QString installed() const { return h.home.path() + "/.local/bin/agy"; }
};

// The text box shows its whole text: its end lies inside what is drawn, and is drawn.
void expectWhole(QTextEdit* box, const QString& text) {
    // An ASSERT in a helper leaves only the helper; the calling test goes on.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), text);
    EXPECT_TRUE(box->textInteractionFlags() & Qt::TextSelectableByMouse);
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    // The caret's place after the last character, in viewport coordinates. Text that is cut off or
    // needs scrolling puts it outside the viewport rectangle.
    const QRect last = box->cursorRect(end);
    EXPECT_TRUE(box->viewport()->rect().contains(last)) << "the end of the text is cut";
    const QWidget* window = box->window();
    EXPECT_TRUE(window->rect().contains(QRect(box->mapTo(window, QPoint(0, 0)), box->size())));
    // Ink just before the end: the last characters are drawn, not only laid out.
    const QImage shot = box->viewport()->grab().toImage();
    // The background is sampled near the bottom right corner, which has to be free of text.
    const QColor paper = shot.pixelColor(shot.width() - 2, shot.height() - 2);
    // Counts pixels in the 14 columns left of the caret whose lightness, on a scale of 0 to 255,
    // differs from the background by more than 60. Faint smoothing at the glyph edges is left out.
    int ink = 0;
    for (int y = last.top(); y <= last.bottom(); ++y)
        for (int x = std::max(0, last.left() - 14); x < last.left(); ++x)
            ink += std::abs(shot.pixelColor(x, y).lightness() - paper.lightness()) > 60;
    EXPECT_GT(ink, 3) << "no text drawn at the end of the box";
}

}  // namespace

TEST(AgyLoginPanel, InstallsOnlyTheScriptTheUserSawStreamingItsOutputThenLogsIn) {
    AgyInstallFixture f;
    // The look-up can also find a program outside the fake home, and then the path checked at the
    // end would be a different one.
    if (CLIWorkerSetup::findBinary("agy")) GTEST_SKIP() << "a real agy is installed";
    f.panel->show();
    f.panel->startInstall();
    EXPECT_EQ(f.panel->screenTitle(), QStringLiteral("Sto installando Antigravity…"));
    ASSERT_TRUE(reaches(f.panel, QStringLiteral("Ecco l'installer di Antigravity")));
    // Compared as whole bytes, trailing newline included: what the user reads must be exactly what
    // the host sent.
    EXPECT_EQ(f.panel->scriptView()->toPlainText().toUtf8(), f.script);
    expectWhole(f.panel->commandView(), AgyInstaller::officialCommand());
    // The keyboard is on "Installa ▶️": Return or space presses it, as in any dialog.
    auto* focused = qobject_cast<QPushButton*>(f.panel->focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), QStringLiteral("Installa ▶️"));
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(f.installed())) << "nothing runs before the user says so";

    f.panel->confirmInstall();
    EXPECT_EQ(f.said(), QStringLiteral("sto installando Antigravity da solo, un attimo… 🛠️"));
    // Its output reaches the panel, each line cut to 80 characters.
    const bool streamed = QTest::qWaitFor(
        [&] {
            // The label may not exist yet, hence the null test first. Zero-width spaces give an
            // unbroken run of letters places to wrap; they are taken out so that the 100 printed
            // characters compare as exactly 80.
            QLabel* line = f.panel->installLineLabel();
            // Shown whole: it wraps within the window rather than running out of it.
            return line && line->text().remove(QChar(0x200B)) == QString(80, QLatin1Char('x')) &&
                   line->heightForWidth(line->width()) <= line->height();
        },
        10000);
    EXPECT_TRUE(streamed);
    ASSERT_TRUE(reaches(f.panel, QStringLiteral("Accedi col tuo Google")));
    // The path proves that the login uses the program the script has just written, found by a new
    // look-up.
    EXPECT_EQ(f.log->binary, f.installed());
}

TEST(AgyLoginPanel, AnInstallerTheUserTurnsDownNeverRunsAndAFailedDownloadSaysSo) {
    AgyInstallFixture f;
    if (CLIWorkerSetup::findBinary("agy")) GTEST_SKIP() << "a real agy is installed";
    f.panel->startInstall();
    ASSERT_TRUE(reaches(f.panel, QStringLiteral("Ecco l'installer di Antigravity")));
    f.panel->cancel();
    EXPECT_EQ(f.results, std::vector<bool>({false}));
    // Longer than the script's own 0.4 second sleep, so a script started by mistake would have
    // written its file by now.
    QTest::qWait(600);
    EXPECT_FALSE(QFile::exists(f.installed()));
    // The downloaded script went with the panel.
    QDirIterator it(f.h.home.path(), {"install.sh"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The streamed message is evaluated only when the check fails, so next() is called only if
    // there is a file to name.
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();

    f.status = 404;
    // The cancelled panel had the wait above to delete itself, so the pointer can take a new one,
    // which the fixture then deletes. This panel has no result callback.
    f.panel = new AgyLoginPanel(&f.h.world(), {});
    f.panel->startInstall();
    ASSERT_TRUE(reaches(f.panel, QStringLiteral("Non ci sei riuscito")));
    bool told = false;
    for (auto* l : f.panel->findChildren<QLabel*>()) {
        told |= l->text().startsWith(QStringLiteral("installazione non riuscita — riprova o fallo dal Terminale"));
        // Nothing was opened in a browser: the hint speaks of the download.
        EXPECT_FALSE(l->text().contains(QStringLiteral("browser"))) << l->text().toStdString();
    }
    EXPECT_TRUE(told);
    bool hint = false;
    for (auto* l : f.panel->findChildren<QLabel*>())
        hint |= l->text() == QStringLiteral("Non sono riuscito a scaricare l'installer. Premi «Riprova ⟳» e lo scarico di nuovo.");
    EXPECT_TRUE(hint);
    // "Riprova ⟳" does what the hint says: the host answers now, and the script arrives to be read.
    f.status = 200;
    QPushButton* retry = nullptr;
    // The panel keeps buttons that belong to other states, so hidden ones are passed over.
    // isVisible() would also require the window to be on screen, which this test does not ask for.
    for (auto* b : f.panel->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Riprova ⟳") && !b->isHidden()) retry = b;
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(reaches(f.panel, QStringLiteral("Ecco l'installer di Antigravity")));
    EXPECT_EQ(f.panel->scriptView()->toPlainText().toUtf8(), f.script);
}

#include <QTimer>
#include <QCoro/QCoroTask>

#include "UI/Windows/AgyLogin/AgyAuthGate.h"

namespace {
// Runs the gate to its answer, letting the test act on the panel it may open meanwhile.
std::optional<bool> runGate(World* world, const std::function<void()>& whileWaiting = {}) {
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [whileWaiting] {
        // Callbacks run only while a panel is open, so they can use current() without a null
        // check.
        if (whileWaiting && AgyLoginPanel::current()) whileWaiting();
    });
    // waitFor() blocks this function but keeps the event loop turning, so the timer can act on the
    // panel every 20 ms. The timer is local and stops on return, before the references held by the
    // caller's callback go out of scope.
    poke.start(20);
    return QCoro::waitFor(AgyAuthGate::ensureLoggedIn(world));
}
}  // namespace

namespace {

// The gate as the program connects it: the program found by the worker's own look-up (the fake
// agents, or none), its installer on a loopback host, login attempts scripted by the test.
struct AgyGateFixture {
    WorldHarness h;
    FakeAgents agents;
    FakeHttpServer server;
    std::shared_ptr<FakeAgyLogin::Log> log = std::make_shared<FakeAgyLogin::Log>();
    // Read each time the strict check runs, so a test can set it after the fixture is built.
    bool strictPasses = false;
    int strictRuns = 0;
    AgyGateFixture() {
        server.setHandler([](const FakeHttpServer::Request&) {
            FakeHttpServer::Response r;
            r.body = "#!/bin/bash\necho installer\n";
            return r;
        });
        h.home.defaults().setString("worker.agyInstallURL", server.baseUrl() + "/cli/install.sh");
        AgyLoginDriver::factory() = [l = log] { return std::make_unique<FakeAgyLogin>(l); };
        AgyAuthGate::Checks& c = AgyAuthGate::checks();
        // Left empty so that the gate goes on to its other checks; a test that wants a recent
        // proof sets it after building the fixture.
        c.recentlyProven = {};
        c.findAgy = [] { return CLIWorkerSetup::findBinary(QStringLiteral("agy")); };
        c.strictCheck = [this](const QString&) {
            ++strictRuns;
            return strictPasses;
        };
    }
    ~AgyGateFixture() {
        // The strict check holds a pointer to this fixture and must not stay behind in the
        // process-wide table.
        AgyAuthGate::checks() = {};
        AgyLoginDriver::factory() = {};
    }
};

}  // namespace

TEST(AgyAuthGate, AnswersFromTheChecksOrFromTheAccessPanel) {
    enum class Then { nothing, close, logIn };
    struct Row {
        const char* name;
        bool recent, installed, strictPasses;
        QString screen;  // the panel's screen the user meets, empty for no panel
        Then then;
        bool answer;
        int strictRuns;
    };
    const QString login = QStringLiteral("Accedi col tuo Google");
    const QString install = QStringLiteral("Ecco l'installer di Antigravity");
    // The last number tells which checks ran. In the first row the strict check would fail, yet
    // the answer is true with 0 runs, so the recent proof alone decided. In the last row 0 runs
    // show that a missing program leads to the installer without a strict check.
    const Row rows[] = {
        {"a recent proof runs nothing", true, true, false, {}, Then::nothing, true, 0},
        {"logged in", false, true, true, {}, Then::nothing, true, 1},
        {"not logged in, panel closed", false, true, false, login, Then::close, false, 1},
        {"not logged in, login done", false, true, false, login, Then::logIn, true, 1},
        {"missing: the install screen, closed", false, false, false, install, Then::close, false, 0},
    };
    // A new fixture for each row sets the counters back to zero and clears hooks left by the row
    // before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AgyGateFixture f;
        if (!row.installed) f.agents.remove("agy");
        // Also covers the opposite case, a program expected but not found. The skip ends the whole
        // test, not just this row.
        if (bool(CLIWorkerSetup::findBinary(QStringLiteral("agy"))) != row.installed)
            GTEST_SKIP() << "a real agy is installed";
        f.strictPasses = row.strictPasses;
        if (row.recent) AgyAuthGate::checks().recentlyProven = [] { return true; };
        QStringList screens;
        const std::optional<bool> answer = runGate(&f.h.world(), [&] {
            AgyLoginPanel* open = AgyLoginPanel::current();
            // Notes a title only when it changes. Polling can miss a short-lived screen, so the
            // check below looks at the last one only.
            if (screens.isEmpty() || screens.last() != open->screenTitle()) screens << open->screenTitle();
            // Screens on the way, such as the one shown during the download, are left alone until
            // the expected one appears.
            if (open->screenTitle() != row.screen) return;
            // The login screen means that start() has run, so the outcome callback is set.
            if (row.then == Then::logIn) f.log->outcome({true, {}});
            else open->cancel();
        });
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(f.strictRuns, row.strictRuns);
        if (row.screen.isEmpty()) EXPECT_TRUE(screens.isEmpty()) << screens.join(" | ").toStdString();
        else EXPECT_EQ(screens.last(), row.screen) << screens.join(" | ").toStdString();
        EXPECT_EQ(AgyLoginPanel::current(), nullptr);
    }
}

TEST(AgyAuthGate, APanelAlreadyOpenComesToTheFrontAndTheGateAnswersFalseAtOnce) {
    AgyGateFixture f;
    AgyLoginPanel* wizards = AgyLoginPanel::present(&f.h.world(), {});
    ASSERT_EQ(AgyLoginPanel::current(), wizards);
    // Nothing here closes the panel, so a gate that waited for it would never return.
    EXPECT_EQ(runGate(&f.h.world()), false);
    EXPECT_EQ(AgyLoginPanel::current(), wizards);
    EXPECT_TRUE(wizards->isVisible());
    // current() names one panel at most, so a second one would show up only among the top-level
    // widgets.
    int panels = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) panels += qobject_cast<AgyLoginPanel*>(w) && w->isVisible();
    EXPECT_EQ(panels, 1) << "a second panel opened";
    // Opened by the test and not owned by the fixture, so it is deleted here while the world is
    // still alive.
    delete wizards;
}

// Escape closes the access panel as its close button does, whatever has the keyboard: the gate that
// opened it answers false.
TEST(AgyAuthGate, EscapeClosesThePanelAndTheGateAnswersFalse) {
    struct Row {
        const char* name;
        bool installed;
        QString screen;
    };
    for (const Row& row : {Row{"the code screen", true, QStringLiteral("Accedi col tuo Google")},
                           Row{"the installer screen", false, QStringLiteral("Ecco l'installer di Antigravity")}}) {
        SCOPED_TRACE(row.name);
        AgyGateFixture f;
        if (!row.installed) f.agents.remove("agy");
        if (bool(CLIWorkerSetup::findBinary(QStringLiteral("agy"))) != row.installed)
            GTEST_SKIP() << "a real agy is installed";
        // Stays empty unless the expected screen was reached, so a false answer given for another
        // reason cannot pass the test.
        QString seen;
        const std::optional<bool> answer = runGate(&f.h.world(), [&] {
            AgyLoginPanel* open = AgyLoginPanel::current();
            if (open->screenTitle() != row.screen) return;
            seen = open->screenTitle();
            // The key goes straight to the child that has the focus, such as a text field or
            // button, and to the panel itself when none has it.
            QWidget* keyboard = open->focusWidget() ? open->focusWidget() : open;
            QTest::keyClick(keyboard, Qt::Key_Escape);
        });
        EXPECT_EQ(seen, row.screen);
        EXPECT_EQ(answer, false);
        EXPECT_EQ(AgyLoginPanel::current(), nullptr);
    }
}

// The panel's hints are quiet but readable: drawn, their text stands out from the window as body
// text must (a contrast of at least 4.5 to 1).
TEST(AgyLoginPanel, HintsAreReadable) {
    // Relative luminance from the web accessibility guidelines: each sRGB channel is made linear,
    // then weighted, giving 0 for black and 1 for white.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    AgyPanelFixture f;
    f.panel->show();
    f.panel->startLogin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.panel));
    QLabel* hint = nullptr;
    for (auto* l : f.panel->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Sto aspettando il codice"))) hint = l;
    ASSERT_NE(hint, nullptr);
    const QImage shot = f.panel->grab(QRect(hint->mapTo(f.panel.data(), QPoint(0, 0)), hint->size())).toImage();
    const QColor paper = f.panel->palette().color(QPalette::Window);
    const double lp = luminance(paper);
    // Starts at 1, the ratio of two equal colours. The best pixel counts, because smoothed glyph
    // edges blend into the background and would drag an average down.
    double best = 1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const double li = luminance(shot.pixelColor(x, y));
            // Putting the lighter value on top makes the ratio work for light and dark windows
            // alike. Black on white gives 1.05 / 0.05 = 21.
            best = std::max(best, (std::max(li, lp) + 0.05) / (std::min(li, lp) + 0.05));
        }
    EXPECT_GE(best, 4.5);
}

// While it waits for the code the panel shows it is waiting: a busy bar right under "Conferma il
// codice", above the hint, drawn (not a blank strip of window).
TEST(AgyLoginPanel, WaitingForTheCodeShowsABusyBarBetweenTheButtonAndTheHint) {
    AgyPanelFixture f;
    f.panel->show();
    f.panel->startLogin();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.panel));
    // Deletes widgets already marked with deleteLater(), which findChildren() would otherwise
    // still return along with those of the current screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPushButton* confirm = nullptr;
    for (auto* b : f.panel->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Conferma il codice") && b->isVisible()) confirm = b;
    QLabel* hint = nullptr;
    for (auto* l : f.panel->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Sto aspettando il codice")) && l->isVisible()) hint = l;
    std::vector<QProgressBar*> bars;
    for (auto* b : f.panel->findChildren<QProgressBar*>())
        if (b->isVisible()) bars.push_back(b);
    ASSERT_TRUE(confirm && hint);
    ASSERT_EQ(bars.size(), 1u);
    QProgressBar* bar = bars.front();
    EXPECT_EQ(bar->minimum(), 0);
    // In Qt a progress bar whose minimum and maximum are both 0 shows a moving busy indicator
    // instead of a percentage.
    EXPECT_EQ(bar->maximum(), 0) << "a busy bar has no measure";
    // Positions are mapped to the panel so that widgets with different parents can be compared.
    const auto top = [&](QWidget* w) { return w->mapTo(f.panel.data(), QPoint(0, 0)).y(); };
    // The added 1 lets the edges touch: a button from 100 to 130 allows a bar that starts at 130,
    // since 130 < 131, but not one at 129.
    EXPECT_LT(top(confirm) + confirm->height(), top(bar) + 1);
    EXPECT_LT(top(bar) + bar->height(), top(hint) + 1);
    // Nothing of the screen's layout sits between them.
    QLayout* root = bar->parentWidget()->layout();
    ASSERT_TRUE(root);
    // Spacers and nested layouts take up an index too, so neighbouring indexes mean that nothing
    // at all lies between. With the bar at 3, the button must be at 2 and the hint at 4.
    const int at = root->indexOf(bar);
    EXPECT_EQ(root->indexOf(confirm), at - 1);
    EXPECT_EQ(root->indexOf(hint), at + 1);

    const QImage shot = f.panel->grab(QRect(bar->mapTo(f.panel.data(), QPoint(0, 0)), bar->size())).toImage();
    const QColor paper = f.panel->palette().color(QPalette::Window);
    int drawn = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) != paper) ++drawn;
    // More than one full row of pixels must differ from the window colour, so a single thin line
    // across the strip is not enough.
    EXPECT_GT(drawn, shot.width()) << "the bar is not drawn";
}
