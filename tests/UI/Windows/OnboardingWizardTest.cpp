/*
 * Drives the onboarding wizard's window through its pages and reads the outcome from its widgets,
 * the stored defaults and the calls a probe delegate records. The `onboarding.step` default picks
 * the opening page, so a test that needs a certain page sets it before the window is shown. The
 * hooks for the worker check and the machine's suitability are replaced on the window after it is
 * shown and before the page under test needs them. Closed windows are flushed before a new wizard
 * opens, and events are processed before reading anything that arrives through a callback or a
 * queued call.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "App/BrainHandlers.h"
#include "App/PlaceHandlers.h"
#include "Services/Calendar/CalendarService.h"
#include "UI/Windows/Onboarding/LocalModelSuitability.h"
#include "UI/Windows/Onboarding/OnboardingWizard.h"
#include "support/ScriptedPrompts.h"
#include "support/SettingsActionProbe.h"
#include "support/WorldFakes.h"

namespace {
// Windows closed by the previous steps are really gone before the next one opens.
void dropClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Opens a wizard whose answers don't depend on the machine running the tests: the worker is not
// installed and a local model does not suit. The hooks are set once show() has returned, so they
// cover only what the wizard asks from then on. The caller ends the window, by deleting or closing
// it.
OnboardingWizard* openWizard(World* world, QObject* appDel) {
    dropClosedWindows();
    auto* w = OnboardingWizard::show(world, appDel);
    w->checkWorker = [](std::function<void(OnboardingWizard::WorkerCheck)> done) {
        done({WorkerReadiness::notInstalled(), {}});
    };
    w->machineSuitsLocalModel = [] { return false; };
    return w;
}
}  // namespace

TEST(OnboardingWizard, StartsOnTheStoredPageClampedAndFinishesOnTheLast) {
    WorldHarness h;
    Defaults& d = h.home.defaults();
    struct Case {
        int stored;
        int index;
    };
    // There are six pages, indexed 0 to 5. A stored 9 clamps to 5 and a stored -3 to 0, while 2 is
    // kept. The label counts from one, so index 2 reads "Passo 3 di 6".
    for (const Case c : {Case{9, 5}, Case{-3, 0}, Case{2, 2}}) {
        d.setInt("onboarding.step", c.stored);
        OnboardingWizard* w = openWizard(&h.world(), nullptr);
        EXPECT_EQ(w->index(), c.index);
        EXPECT_EQ(w->progressLabel()->text(), QStringLiteral("Passo %1 di 6").arg(c.index + 1));
        EXPECT_EQ(w->backButton()->isHidden(), c.index == 0);
        EXPECT_EQ(w->skipButton()->isHidden(), c.index == 0 || c.index == 5);
        EXPECT_EQ(w->nextButton()->text(), c.index == 5 ? QStringLiteral("Inizia! 🎉") : QStringLiteral("Avanti ›"));
        delete w;
    }
    d.setInt("onboarding.step", 0);
    OnboardingWizard* w = openWizard(&h.world(), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Benvenuto in Tarbik"));
    // Five clicks lead from index 0 to index 5, each stored as the wizard goes. Reaching the last
    // page does not complete the onboarding; it takes the sixth click, which also sets the stored
    // page back to 0.
    for (int i = 0; i < 5; ++i) w->nextButton()->click();
    EXPECT_EQ(w->index(), 5);
    EXPECT_EQ(d.intValue("onboarding.step"), 5);
    EXPECT_FALSE(d.boolValue("onboarding.completed"));
    w->nextButton()->click();
    dropClosedWindows();
    EXPECT_TRUE(d.boolValue("onboarding.completed"));
    EXPECT_EQ(d.intValue("onboarding.step"), 0);
    EXPECT_EQ(OnboardingWizard::current(), nullptr);
}

// Closing early and finishing both set `onboarding.completed`, but only finishing resets the
// stored page. Here two steps forward from page 0 leave 2 stored after the close.
TEST(OnboardingWizard, ClosingKeepsThePageAndEndsTheAutomaticShowing) {
    WorldHarness h;
    Defaults& d = h.home.defaults();
    OnboardingWizard* w = openWizard(&h.world(), nullptr);
    w->goNext();
    w->goNext();
    w->close();
    dropClosedWindows();
    EXPECT_TRUE(d.boolValue("onboarding.completed"));
    EXPECT_EQ(d.intValue("onboarding.step"), 2);
}

TEST(OnboardingWizard, QuittingTheProgramLeavesItOnItsPageForTheNextStart) {
    WorldHarness h;
    Defaults& d = h.home.defaults();
    // The QPointer turns null when the window is destroyed, so the test can check that the window
    // is gone without touching a dangling pointer.
    QPointer<OnboardingWizard> w = openWizard(&h.world(), nullptr);
    w->goNext();
    w->goNext();
    // The program's own end (menu, signal or the session's end all quit the event loop) closes
    // every window on the way out.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    dropClosedWindows();
    EXPECT_TRUE(w.isNull());
    // This is what sets a quit apart from a user's close: the page is stored either way, but the
    // onboarding stays uncompleted.
    EXPECT_FALSE(d.boolValue("onboarding.completed"));
    EXPECT_EQ(d.intValue("onboarding.step"), 2);

    // The next start resumes there, and the user's own close (Esc) still ends the first start.
    w = openWizard(&h.world(), nullptr);
    EXPECT_EQ(w->index(), 2);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key straight to the wizard, so the result does not depend on which
    // window has the focus.
    QCoreApplication::sendEvent(w, &esc);
    dropClosedWindows();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(d.boolValue("onboarding.completed"));
    EXPECT_EQ(d.intValue("onboarding.step"), 2);
}

TEST(OnboardingWizard, BrainPageOffersZeroCloudAndLocalAndAsksTheDelegate) {
    WorldHarness h;
    SettingsActionProbe probe;
    h.home.defaults().setInt("onboarding.step", 2);
    OnboardingWizard* w = openWizard(&h.world(), &probe);
    QStringList ids;
    QRadioButton* cloud = nullptr;
    // The ids are gathered in the order findChildren returns them and compared as a whole list, so
    // a choice added, dropped or moved on the page makes the test fail.
    for (auto* r : w->findChildren<QRadioButton*>()) {
        ids << r->objectName();
        EXPECT_FALSE(r->isChecked()) << "the automatic brain checks none";
        if (r->objectName() == "gemini") cloud = r;
    }
    EXPECT_EQ(ids, QStringList({"zero", "gemini", "ollama"}));
    ASSERT_TRUE(cloud);
    cloud->click();
    // Lets queued calls run before the probe is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.calls, QStringList({"pickBackend gemini"}));
    delete w;
}

TEST(OnboardingWizard, WorkerPageChecksOnceAndSaysWhatItsInstallButtonDoes) {
    WorldHarness h;
    int checks = 0;
    std::function<void(OnboardingWizard::WorkerCheck)> pending;
    h.home.defaults().setInt("onboarding.step", 2);
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), nullptr);
    // Keeps the callback instead of answering, so the check is still under way while the page is
    // left and entered again. The second visit must not start another one, hence a count of 1.
    w->checkWorker = [&](std::function<void(OnboardingWizard::WorkerCheck)> done) {
        ++checks;
        pending = done;
    };
    w->goNext();
    w->goBack();
    w->goNext();
    EXPECT_EQ(checks, 1);
    // The answer arrives only now, after the page has been left and reopened, and must still reach
    // it.
    pending({WorkerReadiness::notInstalled(), {}});
    QCoreApplication::processEvents();
    // The main button opens the panel that shows the installer and runs it on "Installa ▶️"; the
    // hint under it says so, not what the manual button does.
    QStringList texts;
    for (auto* l : w->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Scarico l'installer ufficiale e te lo mostro: parte solo quando premi "
                                              "«Installa ▶️». Poi apro il browser per l'accesso Google. Niente Terminale.")))
        << texts.join(" | ").toStdString();
    for (const QString& t : texts) EXPECT_FALSE(t.contains(QStringLiteral("Lo copio e ti apro il Terminale"))) << t.toStdString();
    delete w;
}

// A permission asked for on its page reads granted there once the grant comes back: a disabled
// "Concesso ✓" and a ✅ after its name, without "↻ Verifica di nuovo".
TEST(OnboardingWizard, AGrantedPermissionReadsGrantedOnItsPage) {
    WorldHarness h;
    // The calendar service is shared by the whole process, so its root is moved into this test's
    // home and put back to nullopt at the end. Otherwise later tests would keep using this test's
    // directory.
    CalendarService::shared().setRootOverride(h.home.path() + "/calendario");
    // The grant comes back in a circle: the button calls the delegate, the probe runs
    // requestCalendarAccess() and waits for it to end, and the callback given here tells the
    // wizard that permissions changed, which updates the page.
    PlaceHandlers places(h.world(), std::make_shared<ScriptedPrompts>(), [] { OnboardingWizard::permissionsChanged(); });
    SettingsActionProbe probe;
    probe.onCalendarRequest = [&places] { QCoro::waitFor(places.requestCalendarAccess()); };
    h.home.defaults().setInt("onboarding.step", 1);
    OnboardingWizard* w = openWizard(&h.world(), &probe);
    // The calendar row's button, found by the row's name.
    const auto calendarButton = [w](const QString& name) -> QPushButton* {
        // isVisibleTo(w) leaves out labels on hidden pages. The button is then looked up under the
        // label's parent, the widget that holds the row.
        for (auto* l : w->findChildren<QLabel*>())
            if (l->text() == name && l->isVisibleTo(w)) return l->parentWidget()->findChild<QPushButton*>();
        return nullptr;
    };
    QPushButton* ask = calendarButton(QStringLiteral("📅  Calendario"));
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->text(), QStringLiteral("Concedi…"));
    ask->click();
    QCoreApplication::processEvents();
    dropClosedWindows();
    EXPECT_EQ(probe.calls, QStringList{"requestCalendarAccess"});
    // The row is searched for again because its name now ends in ✅ and the page may have replaced
    // its widgets. `ask` is not used after the click for the same reason.
    QPushButton* granted = calendarButton(QStringLiteral("📅  Calendario  ✅"));
    ASSERT_TRUE(granted);
    EXPECT_EQ(granted->text(), QStringLiteral("Concesso ✓"));
    EXPECT_FALSE(granted->isEnabled());
    CalendarService::shared().setRootOverride(std::nullopt);
    delete w;
}

// Memory and processors must both be enough, and neither makes up for the other: 8 GiB fails even
// with 16 CPUs, and 4 CPUs fail even with 32 GiB. 15 GiB passes, which matters because a 16 GB
// machine reports less than its nominal size: the 16303000 kB used in the CPU count test are about
// 15.5 GiB. Unknown memory counts as unsuitable.
TEST(LocalModelSuitability, NeedsMemoryAndProcessors) {
    const quint64 gib = 1024ull * 1024 * 1024;
    EXPECT_TRUE(LocalModelSuitability::suits(16 * gib, 8));
    EXPECT_TRUE(LocalModelSuitability::suits(15 * gib, 12));
    EXPECT_FALSE(LocalModelSuitability::suits(8 * gib, 16));
    EXPECT_FALSE(LocalModelSuitability::suits(32 * gib, 4));
    EXPECT_FALSE(LocalModelSuitability::suits(std::nullopt, 16));
}

#include <QTest>

#include "support/FakeOllamaServer.h"

TEST(OnboardingWizard, LocalModelPageDownloadsGemmaAndMakesItTheBrain) {
    WorldHarness h;
    SettingsActionProbe probe;
    FakeOllamaServer ollama;
    // With no model installed the page has to offer the download. The server's address is stored
    // before the wizard opens, so that its requests go to the fake server.
    ollama.installed = {};
    ollama.pullLines = FakeOllamaServer::successfulPull();
    h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    h.home.defaults().setInt("onboarding.step", 3);
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), &probe);
    w->checkWorker = [](std::function<void(OnboardingWizard::WorkerCheck)>) {};
    w->machineSuitsLocalModel = [] { return true; };
    // Moves from index 3 to the local model page at index 4, with the suitability hook already in
    // place.
    w->goNext();
    const auto buttonTitled = [&](const QString& title) -> QPushButton* {
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == title && b->isVisible()) return b;
        return nullptr;
    };
    const QString download = QStringLiteral("⬇️ Scarica gemma4 (≈9,6 GB)");
    // The button appears only after the server has answered, so the test waits for it for up to
    // five seconds instead of looking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonTitled(download) != nullptr; }, 5000)) << "the server answers: download offered";
    // The switch says its own line, as the real one does; the wizard's line is seen after it, for
    // its whole time.
    BrainHandlers brain(h.world(), {}, [](const LLMSettings&) {});
    // Connects the probe to the real handler, so the switch changes the backend and speaks its own
    // line as in the program. With a probe that only recorded the call, the order of the two lines
    // could not be tested.
    probe.onSetBackendOllama = [&brain] { brain.setBackendOllama(); };
    buttonTitled(download)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.calls.contains("setBackendOllama"); }, 5000));
    EXPECT_EQ(h.home.defaults().stringValue("Ollama.model"), QStringLiteral("gemma4"));
    EXPECT_FALSE(ollama.bodies("/api/pull").empty());
    QCoreApplication::processEvents();
    const QString ready = QStringLiteral("gemma4 è pronto: ora sono intelligentissimo 🧠");
    QStringList said;
    int readyFrames = 0;
    // Plays ten seconds at 60 frames a second by moving the harness clock by hand, so no real time
    // is spent waiting.
    for (int i = 0; i < 10 * 60; ++i) {
        h.clock.advance(1.0 / 60);
        h.world().pet.advanceBubble();
        const auto& b = h.world().pet.bubble;
        // Adds a text only when it differs from the last one, so a line shown for many frames is
        // listed once. A line that came back after another would be listed again and break the
        // comparison below.
        if (b && (said.isEmpty() || said.last() != b->text)) said << b->text;
        if (b && b->text == ready) ++readyFrames;
    }
    EXPECT_EQ(said, QStringList({"ora penso in locale", ready}));
    // The wizard's line must stay up for about four seconds: 4 * 60 = 240 frames, less two for
    // rounding at the edges, so at least 238.
    EXPECT_GE(readyFrames, 4 * 60 - 2);
    delete w;
}

TEST(OnboardingWizard, LocalModelPageAdvisesAgainstItOnASmallMachine) {
    WorldHarness h;
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), nullptr);
    w->machineSuitsLocalModel = [] { return false; };
    // Goes to the page only after the hook is set, so the advice is based on the stubbed answer
    // and not on the real machine.
    w->showStep(4);
    bool advised = false;
    for (auto* l : w->findChildren<QLabel*>()) advised |= l->text().contains(QStringLiteral("te lo sconsiglio"));
    EXPECT_TRUE(advised);
    delete w;
}

#include "support/FakeAgents.h"
#include "support/TempHome.h"
#include "Services/Worker/AgyLogin.h"

namespace {
// Collects the text of the labels on show. Labels of hidden pages are children of the window too,
// and isVisibleTo(w) filters them out whether or not the window itself is on screen.
QStringList wizardTexts(QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w)) out << l->text();
    return out;
}
// Finds a button on show by its exact title, or returns null, which tests also use to prove that a
// button is not offered.
QPushButton* wizardButton(QWidget* w, const QString& title) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == title && b->isVisibleTo(w)) return b;
    return nullptr;
}
}  // namespace

// Runs the wizard's own worker check against fake agents. For that reason it does not use
// openWizard(), whose stub would answer in place of the check.
TEST(OnboardingWizard, WorkerPageProvesTheLoginAndNamesEveryReadyEngine) {
    WorldHarness h;
    FakeAgents agents;
    agents.mode("ok");
    // Drops readiness remembered from earlier tests, so that the check has to ask the fake agents.
    // Antigravity's is dropped again at the end, so that the login proved here does not carry over
    // into later tests.
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    CLIWorkerSetup::invalidate(WorkerCLI::claude);
    // No local server answers here.
    h.home.defaults().setString("ollama.baseURL", "http://127.0.0.1:9");
    h.home.defaults().setInt("onboarding.step", 3);
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), nullptr);
    const QString ready = QStringLiteral("✅ Antigravity è pronto! Posso già mettermi al lavoro.");
    // The check runs in its own time, so the wait allows up to 20 seconds but ends as soon as the
    // text appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizardTexts(w).contains(ready); }, 20000));
    EXPECT_TRUE(CLIWorkerSetup::agyStrictRecentlyLoggedIn()) << "the strict check ran";
    EXPECT_TRUE(wizardTexts(w).contains(QStringLiteral("Motori pronti: Antigravity, Claude Code.")));
    EXPECT_TRUE(wizardTexts(w).contains(QStringLiteral("I tuoi «lavora: …» vanno ad Antigravity.")));
    delete w;
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
}

TEST(OnboardingWizard, WorkerPageOffersAReadyEngineWhenTheChosenOneIsMissing) {
    WorldHarness h;
    SettingsActionProbe probe;
    h.home.defaults().setInt("onboarding.step", 2);
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), &probe);
    std::function<void(OnboardingWizard::WorkerCheck)> answer;
    w->checkWorker = [&](std::function<void(OnboardingWizard::WorkerCheck)> done) { answer = done; };
    w->goNext();
    ASSERT_TRUE(answer);
    // The first value is the state of the chosen engine, and the list gives the others. Claude is
    // ready and gets a button to switch to it; Ollama is listed but not ready, so it must get
    // none.
    answer({WorkerReadiness::notInstalled(),
            {{WorkerCLI::claude, WorkerReadiness::ready("/usr/bin/claude")},
             {WorkerCLI::ollama, WorkerReadiness::notLoggedIn("ollama")}}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizardTexts(w).contains(QStringLiteral("Motore pronto: Claude Code.")));
    EXPECT_TRUE(wizardTexts(w).contains(QStringLiteral("⚠️ I tuoi «lavora: …» ora vanno ad Antigravity, che non è pronto.")));
    QPushButton* use = wizardButton(w, QStringLiteral("Usa Claude Code per i lavori"));
    ASSERT_TRUE(use);
    EXPECT_EQ(wizardButton(w, QStringLiteral("Usa Ollama (locale) per i lavori")), nullptr);
    use->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(probe.calls, QStringList({"pickWorkerCLI claude"}));
    // What the handler stores; the page follows it.
    h.home.defaults().setString("worker.cli", "claude");
    w->showStep(3);
    EXPECT_TRUE(wizardTexts(w).contains(QStringLiteral("I tuoi «lavora: …» vanno a Claude Code.")));
    EXPECT_EQ(wizardButton(w, QStringLiteral("Usa Claude Code per i lavori")), nullptr);
    // With nothing ready the page says a job cannot start yet.
    delete w;
    dropClosedWindows();
    h.home.defaults().setInt("onboarding.step", 2);
    w = OnboardingWizard::show(&h.world(), &probe);
    w->checkWorker = [](std::function<void(OnboardingWizard::WorkerCheck)> done) {
        // The chosen engine is installed but not logged in. That does not count as ready, yet the
        // page can still offer the way forward, so the login button has to be there.
        done({WorkerReadiness::notLoggedIn("/x/agy"), {{WorkerCLI::claude, WorkerReadiness::notInstalled()}}});
    };
    w->goNext();
    QCoreApplication::processEvents();
    bool none = false;
    for (const QString& t : wizardTexts(w)) none |= t.startsWith(QStringLiteral("Per ora nessun motore di lavoro è pronto"));
    EXPECT_TRUE(none);
    EXPECT_TRUE(wizardButton(w, QStringLiteral("🔓 Accedi con Google")));
    delete w;
}

TEST(OnboardingWizard, LastPagePromisesOnlyTheSkinsThereAreAndTheSettingsOfThisDesktop) {
    WorldHarness h;
    h.home.defaults().setInt("onboarding.step", 5);
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), nullptr);
    // Joins all the visible texts, so that each name or shortcut is searched for once over the
    // whole page.
    const QString all = wizardTexts(w).join('\n');
    for (const char* famous : {"Goku", "Pikachu", "Spider-Man"}) EXPECT_FALSE(all.contains(QString::fromUtf8(famous)));
    EXPECT_TRUE(all.contains(QStringLiteral("Ctrl+Alt+P"))) << all.toStdString();
    // The offscreen desktop has no notification area: no icon is named.
    EXPECT_FALSE(all.contains(QStringLiteral("icona di Tarbik")));
    delete w;
}

#include <QApplication>

// Goes through every page and compares the room each visible label has with the room its text
// needs once wrapped, so a longer text that would be cut off fails here with its step and wording.
TEST(OnboardingWizard, EveryTextOfEveryPageFitsItsLabel) {
    WorldHarness h;
    FakeAgents agents;
    agents.mode("ok");  // the brain page offers the Claude choice too
    dropClosedWindows();
    auto* w = OnboardingWizard::show(&h.world(), nullptr);
    w->checkWorker = [](std::function<void(OnboardingWizard::WorkerCheck)> done) {
        done({WorkerReadiness::notInstalled(), {{WorkerCLI::claude, WorkerReadiness::ready("/usr/bin/claude")}}});
    };
    w->machineSuitsLocalModel = [] { return false; };
    for (int step = 0; step < int(w->steps().size()); ++step) {
        w->showStep(step);
        QCoreApplication::processEvents();
        // Widgets discarded by the page change may still wait for deletion. Running the deferred
        // deletes keeps findChildren from returning labels that are on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QImage shot(w->size(), QImage::Format_ARGB32);
        w->render(&shot);  // lays every page widget out at its real size
        int checked = 0;
        for (auto* l : w->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(w) || l->text().isEmpty()) continue;
            // Measures the text wrapped to the label's own width. A greater height means that
            // lines are cut off; a greater width means that a single word is longer than the line,
            // which wrapping cannot help.
            const QRect needed = l->fontMetrics().boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap,
                                                               l->text());
            EXPECT_LE(needed.height(), l->contentsRect().height()) << "step " << step << ": " << l->text().toStdString();
            EXPECT_LE(needed.width(), l->contentsRect().width()) << "step " << step << ": " << l->text().toStdString();
            ++checked;
        }
        // Guards against an empty pass: if a page showed hardly any labels, the loop above would
        // have nothing to fail on.
        EXPECT_GT(checked, 2) << step;
    }
    delete w;
}

#include <QScrollArea>
#include <QScrollBar>

// At its default size every page shows whole: nothing hides behind the page's edge, no scroll bar.
TEST(OnboardingWizard, EveryPageFitsTheWindowAtItsDefaultSize) {
    WorldHarness h;
    FakeAgents agents;
    agents.mode("ok");  // the brain page offers the Claude choice too
    struct Variant {
        const char* name;
        OnboardingWizard::WorkerCheck worker;
    };
    // The worker page changes with the state of the engines, so the whole tour is repeated for
    // each of these answers; a page that fits in one state may overflow in another.
    const Variant variants[] = {
        {"nothing installed", {WorkerReadiness::notInstalled(), {}}},
        {"not logged in", {WorkerReadiness::notLoggedIn("/usr/bin/agy"), {}}},
        {"another engine ready", {WorkerReadiness::notInstalled(), {{WorkerCLI::claude, WorkerReadiness::ready("/usr/bin/claude")}}}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // Each variant starts again from page 0, so its worker hook is in place before the worker
        // page is reached.
        h.home.defaults().setInt("onboarding.step", 0);
        dropClosedWindows();
        auto* w = OnboardingWizard::show(&h.world(), nullptr);
        w->checkWorker = [&v](std::function<void(OnboardingWizard::WorkerCheck)> done) { done(v.worker); };
        w->machineSuitsLocalModel = [] { return false; };
        // Taken before any page change. The check in the loop then makes sure that no page fits
        // merely by making the window grow.
        const QSize defaultSize = w->size();
        for (int step = 0; step < int(w->steps().size()); ++step) {
            w->showStep(step);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QImage shot(w->size(), QImage::Format_ARGB32);
            w->render(&shot);
            EXPECT_EQ(w->size(), defaultSize);
            int pages = 0;
            for (auto* scroll : w->findChildren<QScrollArea*>()) {
                // Skips scroll areas on hidden pages and those without content, which have nothing
                // to measure.
                if (!scroll->isVisibleTo(w) || !scroll->widget()) continue;
                ++pages;
                // The minimum size hint is the least height the content can be laid out in. If it
                // is more than the viewport offers, part of the page is hidden; a scroll bar
                // maximum of 0 confirms that there is nothing to scroll to.
                const int needed = scroll->widget()->minimumSizeHint().height();
                EXPECT_LE(needed, scroll->viewport()->height()) << "step " << step;
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "step " << step;
            }
            EXPECT_GE(pages, 2) << "step " << step;  // the window's and the page's own
        }
        delete w;
    }
}
