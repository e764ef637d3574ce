#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Core/Pages/GalaxyPage.h"
#include "Services/Pages/PagesHost.h"
#include "UI/Windows/Introspection/BrainExplorerWindow.h"
#include "UI/Windows/Wrapped/TarbikWrappedWindow.h"
#include "support/FakeGeminiServer.h"
#include "support/WorldFakes.h"

namespace {
// Asks the pages program to evaluate a script in a view and waits for its text answer.
QString pagesProbe(PagesHost& host, const QString& view, const QString& js, const QString& window = "explorer") {
    static int serial = 0;
    const QString id = QString::number(++serial);
    QString answer;
    bool got = false;
    const auto c = QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "probed" && m.value("id").toString() == id) {
            answer = m.value("result").toString();
            got = true;
        }
    });
    host.send({{"type", "probe"}, {"window", window}, {"view", view}, {"id", id}, {"js", js}});
    if (!QTest::qWaitFor([&] { return got; }, 20000)) answer = QStringLiteral("(no answer)");
    QObject::disconnect(c);
    return answer;
}
}  // namespace

// The explorer's pages in the real pages program under a headless web engine: the pet sends the
// pages, the pages post back through the message handlers, and the pet answers.
TEST(PagesProgram, GalaxyAndTimelineTalkBothWays) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tarbik-pages";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "tarbik-pages is not built here";
    WorldHarness h;
    PagesHost host(program);
    BrainExplorerWindow explorer(&h.world(), host);
    QStringList loaded;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "loaded" && m.value("ok").toBool()) loaded << m.value("view").toString();
    });
    explorer.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("galaxy") && loaded.contains("timeline"); }, 90000))
        << loaded.join(",").toStdString();
    // The brain map's own script built its sidebar (seven grown-line kinds and the overview at least)
    // and searches literally.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("map"); }, 30000));
    EXPECT_GE(pagesProbe(host, "map", "String(document.querySelectorAll('.cat-item').length)").toInt(), 8);
    EXPECT_EQ(pagesProbe(host, "map", "doSearch('(.'); String(document.getElementById('searchResults').textContent.startsWith('Nessun risultato per \"(.\"'))"),
              "true");
    // The window is open: the live timers run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return explorer.timersRunning(); }, 10000));

    // Page → pet: the galaxy's own button posts {action: "compute"}; with no embedding source the pet
    // answers in the page with its notice.
    host.send({{"type", "eval"}, {"window", "explorer"}, {"view", "galaxy"},
               {"js", "window.webkit.messageHandlers.galaxy.postMessage({action: 'compute'})"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.galaxyMessages == 1; }, 20000));
    EXPECT_FALSE(explorer.galaxyComputeInProgress());
    const QString label = pagesProbe(host, "galaxy", "(document.getElementById('progressLabel') || {}).textContent || ''");
    EXPECT_TRUE(label.contains("serve il cervello")) << label.toStdString();

    // The timeline posts a name that leaves the snapshot folder: refused, nothing opened.
    int opened = 0;
    explorer.onSnapshotOpened = [&](const QString&) { ++opened; };
    host.send({{"type", "eval"}, {"window", "explorer"}, {"view", "timeline"}, {"js", "openSnap('../../../etc/passwd')"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.timelineMessages == 1; }, 20000));
    EXPECT_EQ(explorer.refusedSnapshotNames, 1);
    EXPECT_EQ(opened, 0);

    // A full galaxy in its hidden tab: the simulation does not run while it cannot be seen.
    GalaxyPage::Data d;
    d.nodes = {{"a", "system", 3}, {"b", "weather", 2}};
    d.edges = {{"a", "b", 0.8}};
    d.planets = GalaxyPage::planetsFor({0.3, 0.2});
    loaded.clear();
    host.send({{"type", "load"}, {"window", "explorer"}, {"view", "galaxy"}, {"html", GalaxyPage::build(d, false)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("galaxy"); }, 30000));
    EXPECT_EQ(pagesProbe(host, "galaxy", "String(document.hidden)"), "true");
    EXPECT_EQ(pagesProbe(host, "galaxy", "String(window.galaxyIsRunning())"), "false");
    EXPECT_EQ(pagesProbe(host, "galaxy", "document.getElementById('dbg').style.display"), "none");  // no script error

    // Shown in a window of its own, the galaxy settles and its simulation stops; new DNA wakes it.
    {
        QStringList pageLoads;
        const auto c2 = QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
            if (m.value("type").toString() == "loaded" && m.value("window").toString() == "galaxy-shown") pageLoads << "x";
        });
        host.send({{"type", "page"}, {"window", "galaxy-shown"}, {"title", "galaxy"}, {"size", QJsonArray{600, 400}},
                   {"html", GalaxyPage::build(d, true)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pageLoads.isEmpty(); }, 30000));
        QObject::disconnect(c2);
        EXPECT_EQ(pagesProbe(host, "page", "String(document.hidden)", "galaxy-shown"), "false");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return pagesProbe(host, "page", "String(nodes[0].x > 0)", "galaxy-shown") == "true"; }, 20000))
            << "the galaxy was never laid out";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return pagesProbe(host, "page", "String(window.galaxyIsRunning())", "galaxy-shown") == "false"; }, 60000))
            << "the simulation never settled";
        const QString woke = pagesProbe(
            host, "page", "try { updateDNA([0.9," + QString("0,").repeated(15) + "0], 'sage', 0); String(galaxyIsRunning()) } catch (e) { 'E:' + e }",
            "galaxy-shown");
        EXPECT_EQ(woke, "true") << woke.toStdString();
    }

    // The life-story window shows the page the pet renders.
    TarbikWrappedWindow wrapped(host);
    wrapped.reloadProvider = [] { return QStringLiteral("<!doctype html><title>w</title><h1 id=t>Wrapped</h1>"); };
    loaded.clear();
    QStringList loadedWindows;
    const auto c = QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "loaded") loadedWindows << m.value("window").toString();
    });
    wrapped.showPage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loadedWindows.contains("wrapped"); }, 30000));
    QObject::disconnect(c);

    // The program ends: the timers stop with it.
    host.stop();
    EXPECT_FALSE(explorer.timersRunning());
}

TEST(BrainExplorer, TablesSummaryAndPagesSent) {
    WorldHarness h;
    PagesHost host(QStringLiteral("/nonexistent/tarbik-pages"));
    BrainExplorerWindow explorer(&h.world(), host);
    const QJsonObject p = explorer.explorerPayload();
    const QJsonArray canned = p.value("canned").toArray();
    ASSERT_EQ(canned.size(), 7);
    EXPECT_EQ(canned[0].toObject().value("label").toString(), "🌟 Desideri");
    EXPECT_EQ(canned[6].toObject().value("label").toString(), "🧙 Saggezza Sage");
    EXPECT_TRUE(QRegularExpression("^🧠 \\d+ intent · \\d+ seeds \\+ \\d+ Gemini = \\d+ phrasings · 🌱 \\d+ frasi cresciute$")
                    .match(p.value("summary").toString())
                    .hasMatch())
        << p.value("summary").toString().toStdString();
    const QJsonObject pages = p.value("pages").toObject();
    for (const char* page : {"map", "galaxy", "timeline", "diary", "personality"}) EXPECT_TRUE(pages.contains(page)) << page;
    EXPECT_TRUE(pages.value("diary").toString().contains("<title>Diario</title>"));
    // Without the pages program the pet says so instead of pretending.
    QString failure;
    QObject::connect(&host, &PagesHost::failed, [&](const QString& why) { failure = why; });
    explorer.refresh();
    EXPECT_EQ(failure, "le pagine non sono installate (manca tarbik-pages)");
    EXPECT_FALSE(host.isRunning());
}

TEST(BrainExplorer, GalaxyComputationSavesASnapshotAndRefreshes) {
    WorldHarness h;
    FakeGeminiServer server;
    h.home.defaults().setString("gemini.baseURL", server.baseUrl());
    EmbeddingService::setCredentialsProvider([] { return Embeddings::EmbedCredentials{QStringLiteral("test-key")}; });
    PagesHost host(QStringLiteral("/nonexistent/tarbik-pages"));
    BrainExplorerWindow explorer(&h.world(), host);
    const size_t before = GalaxyTimelineStore::shared().entries().size();
    explorer.runGalaxyCompute();
    EXPECT_TRUE(explorer.galaxyComputeInProgress());
    explorer.runGalaxyCompute();  // a second request while one runs changes nothing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer.galaxyComputeInProgress(); }, 30000));
    EXPECT_EQ(GalaxyTimelineStore::shared().entries().size(), std::min<size_t>(before + 1, GalaxyTimelineStore::maxSnapshots));
    EmbeddingService::setCredentialsProvider({});
}
