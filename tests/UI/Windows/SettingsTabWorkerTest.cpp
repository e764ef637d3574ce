/*
 * Builds the settings section that picks the worker engine and reads its menus, radio buttons and
 * hints back through findChildren. The first two tests make the tab alone with
 * SettingsTabs::makeTabWorker; the last goes through a whole SettingsWindow and a fake server on a
 * local port. What is shown depends on state each test prepares beforehand: the harness's
 * defaults, the cached list of installed Ollama models, and what
 * WorkerModelCatalog::refreshInBackground finds. The cache and the catalogue are reached through
 * static calls, so they belong to no harness and carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QScrollArea>

#include "Brain/Ollama/OllamaBackend.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsTabs.h"
#include "support/FakeAgents.h"
#include "support/SettingsActionProbe.h"
#include "support/WorldFakes.h"

namespace {

// Owns one freshly built tab. The pointers in popUps are borrowed from the widget tree under view
// and die with it, and the tests index them by position, so the order in which findChildren meets
// the three menus matters.
struct WorkerTab {
    std::unique_ptr<QScrollArea> view;
    std::vector<PopUpRow*> popUps;  // antigravity, claude, local
    explicit WorkerTab(World& world, QObject* appDel) {
        SettingsTabContext ctx{&world, appDel};
        view.reset(SettingsTabs::makeTabWorker(ctx));
        for (auto* p : view->findChildren<PopUpRow*>()) popUps.push_back(p);
    }
    static QStringList titles(const PopUpRow* p) {
        QStringList out;
        for (int i = 0; i < p->count(); ++i) out << p->itemText(i);
        return out;
    }
    // A WrappingButtonRow can hold another kind of button, so the cast keeps just the rows built
    // around a radio button. The titles come back in tree order, which the tests index.
    QStringList engineTitles() const {
        QStringList out;
        for (auto* row : view->findChildren<WrappingButtonRow*>())
            if (qobject_cast<QRadioButton*>(row->button())) out << row->titleLabel()->text();
        return out;
    }
    // The engine's identifier is the radio button's objectName, not its visible title; an empty
    // string means none is checked.
    QString checkedEngine() const {
        for (auto* r : view->findChildren<QRadioButton*>())
            if (r->isChecked()) return r->objectName();
        return {};
    }
    // Compares the whole text, so a hint that differs by one character counts as absent.
    bool hasHint(const QString& text) const {
        for (auto* l : view->findChildren<HintLabel*>())
            if (l->text() == text) return true;
        return false;
    }
};

}  // namespace

TEST(SettingsTabWorker, MenusComeFromTheCatalogueAndShowTheModelAJobWouldGet) {
    WorldHarness h;
    SettingsActionProbe probe;
    Defaults& d = h.home.defaults();
    d.setString("worker.cli", "gemini");
    d.setString("worker.model.claude", "claude-opus-4");
    // The stored list supplies the menu's entries after the automatic one: two names here give
    // three titles, and the pinned model selects the last of them.
    d.setStringList("worker.models.antigravity", {"Gemini 3.8 Flash (Medium)", "Claude Sonnet 5.5 (High)"});
    d.setString("worker.model.antigravity", "Claude Sonnet 5.5 (High)");
    d.setString("worker.model.ollama", "gemma4");
    OllamaBackend::setCachedInstalledModels({"gemma4:latest"});
    {
        WorkerTab tab(h.world(), &probe);
        // Fatal on purpose, since the lines below index popUps up to 2.
        ASSERT_EQ(tab.popUps.size(), 3u);
        EXPECT_EQ(tab.checkedEngine(), QStringLiteral("antigravity"));  // "gemini" reads as antigravity
        EXPECT_EQ(WorkerTab::titles(tab.popUps[0]),
                  QStringList({"Automatico (lo sceglie Antigravity) — consigliato", "Gemini 3.8 Flash (Medium)",
                               "Claude Sonnet 5.5 (High)"}));
        EXPECT_EQ(tab.popUps[0]->currentText(), QStringLiteral("Claude Sonnet 5.5 (High)"));
        EXPECT_TRUE(tab.hasHint(QStringLiteral("I modelli che il tuo Antigravity mette a disposizione. Automatico va "
                                               "bene quasi sempre; Flash è veloce, Pro è più forte.")));
        // A pinned model outside the fixed list is listed last and selected.
        EXPECT_EQ(WorkerTab::titles(tab.popUps[1]).size(), 5);
        // Five titles put the custom entry at index 4, after the automatic choice and the fixed
        // models.
        EXPECT_EQ(tab.popUps[1]->currentIndex(), 4);
        EXPECT_EQ(tab.popUps[1]->currentText(), QStringLiteral("⚙️ claude-opus-4 (custom)"));
        // "gemma4" is installed as "gemma4:latest": chosen, installed, nothing to download.
        EXPECT_EQ(WorkerTab::titles(tab.popUps[2]), QStringList({"gemma4:latest (installato)", "⚙️ Custom…"}));
        // The item's data carries the model's full name with its tag, although the setting holds
        // the bare "gemma4".
        EXPECT_EQ(tab.popUps[2]->currentData().toString(), QStringLiteral("gemma4:latest"));
    }
    // Automatic Claude shows as automatic; a retired agy model falls back to automatic; nothing
    // installed offers the download.
    d.setString("worker.model.claude", "");
    d.setString("worker.model.antigravity", "Gemini 3.5 Flash (Medium)");
    d.remove("worker.models.antigravity");
    d.remove("worker.model.antigravity");
    OllamaBackend::setCachedInstalledModels({});
    // The first tab was destroyed with its block, so this one is built from the changed defaults
    // and the emptied model cache.
    WorkerTab tab(h.world(), &probe);
    EXPECT_EQ(tab.popUps[1]->currentText(), QStringLiteral("Automatico (quello del tuo account)"));
    EXPECT_EQ(WorkerTab::titles(tab.popUps[0]), QStringList({"Automatico (lo sceglie Antigravity) — consigliato"}));
    EXPECT_TRUE(tab.hasHint(QStringLiteral("Automatico: sceglie Antigravity. La lista dei modelli compare qui quando "
                                           "Antigravity è installato e hai fatto l'accesso.")));
    EXPECT_EQ(WorkerTab::titles(tab.popUps[2]),
              QStringList({"⬇️ gemma4 — consigliato, da scaricare", "⚙️ Custom…"}));
    EXPECT_EQ(tab.popUps[2]->currentData().toString(), QStringLiteral("gemma4"));
    EXPECT_TRUE(tab.hasHint(QStringLiteral(
        "Nessun modello locale installato. Scegli gemma4 qui sotto e Tarbik lo scarica (serve Ollama).")));
}

TEST(SettingsTabWorker, AnEngineTheCatalogueDidNotFindIsMarkedAndStaysChoosable) {
    WorldHarness h;
    FakeAgents agents;
    agents.remove("claude");
    // Removing the fake agent does not hide a claude program that the machine itself has, and with
    // one found the "non installato" title could not appear.
    if (CLIWorkerSetup::findBinary("claude")) GTEST_SKIP() << "a real claude is installed";
    SettingsActionProbe probe;
    bool changed = false;
    WorkerModelCatalog::refreshInBackground([&changed] { changed = true; });
    // The refresh reports through its callback while events are being processed, so the loop keeps
    // pumping them. The 15 s limit ends the wait if the callback does not come.
    QElapsedTimer t;
    t.start();
    while (!changed && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(WorkerModelCatalog::installed(WorkerCLI::claude), false);
    WorkerTab tab(h.world(), &probe);
    const QStringList engines = tab.engineTitles();
    ASSERT_EQ(engines.size(), 3);
    EXPECT_EQ(engines[0], QStringLiteral("🚀 Antigravity (consigliato)"));
    EXPECT_EQ(engines[1], QStringLiteral("🔵 Claude Code (abbonamento) — non installato"));
    // A missing engine is marked in its title alone: its radio button stays enabled like the
    // others.
    for (auto* r : tab.view->findChildren<QRadioButton*>()) EXPECT_TRUE(r->isEnabled());
}

#include <QTcpServer>
#include <QTest>

#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/FakeOllamaServer.h"

namespace {

// Matches by prefix, so it finds the row with or without the " — non installato" ending and
// returns the full title for comparison. The content is fetched anew on each call, which lets a
// waiting loop see a section rebuilt in the meantime. With no such row the result is empty.
QString localEngineTitle(SettingsWindow& w) {
    for (auto* row : w.currentContent()->findChildren<WrappingButtonRow*>())
        if (row->titleLabel()->text().startsWith(QStringLiteral("🦙 Locale (offline, solo testo)")))
            return row->titleLabel()->text();
    return {};
}

}  // namespace

// The local engine is installed when the local server answers with models. Opening the section asks
// the server again: nothing answering (after the engines were looked for) reads "non installato";
// once the server answers with five models, coming back to the section shows the engine installed
// and its models, without the user pressing a button.
TEST(SettingsTabWorker, TheLocalEngineIsInstalledWhenTheLocalServerAnswersWithModels) {
    // Listening on port 0 makes the system pick a free port. The block then closes the probe, so
    // at first nothing answers there and the fake server can take the same port later.
    quint16 port = 0;
    {
        QTcpServer probeFree;
        ASSERT_TRUE(probeFree.listen(QHostAddress::LocalHost, 0));
        port = probeFree.serverPort();
    }
    WorldHarness h;
    FakeAgents agents;
    h.home.defaults().setString("ollama.baseURL", QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Kept to be put back at the end, because the cache is shared by the whole test process.
    const QStringList saved = OllamaBackend::cachedInstalledModels();
    OllamaBackend::setCachedInstalledModels({});
    // The engines looked for, as 20 s after start and each time the window opens.
    bool looked = false;
    WorkerModelCatalog::refreshInBackground([&looked] { looked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return looked; }, 15000));
    SettingsActionProbe probe;

    SettingsWindow w(&h.world(), &probe);
    // Qualified because SettingsWindow has its own static show, which hides the one inherited from
    // QWidget.
    w.QWidget::show();
    w.selectSection(2);
    const QString off = QStringLiteral("🦙 Locale (offline, solo testo) — non installato");
    EXPECT_TRUE(QTest::qWaitFor([&] { return localEngineTitle(w) == off; }, 10000)) << localEngineTitle(w).toStdString();

    FakeOllamaServer server(port);
    ASSERT_TRUE(server.http.listening());
    server.installed = {"llama3.2:1b", "qwen2.5:0.5b", "qwen2.5:1.5b", "gemma4:latest", "mistral:7b"};
    // Leaving for section 0 first makes the next selection a real return to section 2, the worker
    // section.
    w.selectSection(0);
    w.selectSection(2);  // the user comes back to the section
    EXPECT_TRUE(QTest::qWaitFor([&] { return localEngineTitle(w) == QStringLiteral("🦙 Locale (offline, solo testo)"); },
                                10000))
        << localEngineTitle(w).toStdString();
    // The local menu is recognised by its "__custom__" item, so the test does not depend on its
    // position among the pop-ups.
    PopUpRow* local = nullptr;
    for (auto* p : w.currentContent()->findChildren<PopUpRow*>())
        if (p->findData(QStringLiteral("__custom__")) >= 0) local = p;
    ASSERT_TRUE(local);
    // Each match adds 1, so the five models the server lists must give exactly 5, whatever other
    // entries the menu holds.
    int installed = 0;
    for (int i = 0; i < local->count(); ++i) installed += local->itemText(i).endsWith(QStringLiteral(" (installato)"));
    EXPECT_EQ(installed, 5);
    EXPECT_TRUE(probe.calls.isEmpty()) << probe.calls.join(", ").toStdString();  // no button pressed

    // The server now answers with no models: the engine is no longer installed.
    server.installed.clear();
    OllamaBackend::setCachedInstalledModels({});
    w.selectSection(0);
    w.selectSection(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return localEngineTitle(w) == off; }, 10000)) << localEngineTitle(w).toStdString();
    OllamaBackend::setCachedInstalledModels(saved);
}
