#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Core/Pages/GalaxyPage.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"
#include "Services/Pages/PagesHost.h"
#include "UI/Windows/Introspection/BrainExplorerWindow.h"
#include "UI/Windows/Wrapped/TarbikWrappedWindow.h"
#include "support/ChatFakes.h"
#include "support/FakeGeminiServer.h"
#include "support/FakeOllamaServer.h"
#include "support/FakePrograms.h"
#include "support/ProbedLocalRouter.h"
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
// A pages program that greets and sends back every message it gets as {"type": "echo", "msg": …};
// {"type": "as-window", "line": …} it answers with the line itself, as its windows would speak.
const QByteArray kEchoPages = R"(exec python3 - "$@" <<'PY'
import json, os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[sys.argv.index("--socket") + 1])
s.sendall(json.dumps({"type": "hello", "token": os.environ["TARBIK_PAGES_TOKEN"]}).encode() + b"\n")
for line in s.makefile("rb"):
    m = json.loads(line)
    out = m["line"] if m.get("type") == "as-window" else {"type": "echo", "msg": m}
    s.sendall(json.dumps(out).encode() + b"\n")
PY
)";
// Every process below this one, read from /proc.
std::set<int> descendants() {
    std::multimap<int, int> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // The name may hold spaces and parentheses: the fields start after its last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) children.emplace(fields[1].toInt(), pid);
    }
    std::set<int> found;
    std::vector<int> todo{int(::getpid())};
    while (!todo.empty()) {
        const int parent = todo.back();
        todo.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it)
            if (found.insert(it->second).second) todo.push_back(it->second);
    }
    return found;
}
}  // namespace

// A view that reloads (the explorer's DNA tab does, every two seconds) keeps the engine's processes
// it has: starting one per load costs a process launch each time and, on a busy machine, held every
// other page up for half a minute.
TEST(PagesProgram, ReloadingAViewStartsNoNewProcess) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tarbik-pages";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "tarbik-pages is not built here";
    WorldHarness h;
    PagesHost host(program);
    BrainExplorerWindow explorer(&h.world(), host);
    int diaryLoads = 0;
    std::set<QString> loadedViews;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() != "loaded" || !m.value("ok").toBool()) return;
        loadedViews.insert(m.value("view").toString());
        if (m.value("view").toString() == "diary") ++diaryLoads;
    });
    explorer.open();
    // Every view holds its own page, and the first load of each starts the process it keeps: the DNA
    // view's comes from the open window's timer, which on a slow machine would fire among the reloads.
    explorer.refreshDNA();
    const std::set<QString> views{"map", "galaxy", "timeline", "dna", "diary", "personality"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::includes(loadedViews.begin(), loadedViews.end(), views.begin(), views.end()); }, 90000));
    ASSERT_EQ(diaryLoads, 1);
    for (int n = 1; n <= 2; ++n) {  // the view's first reload may still settle its process
        host.send({{"type", "load"}, {"window", "explorer"}, {"view", "diary"}, {"html", QStringLiteral("<p>%1</p>").arg(n)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return diaryLoads == 1 + n; }, 30000));
    }
    const std::set<int> before = descendants();
    for (int n = 3; n <= 7; ++n) {
        host.send({{"type", "load"}, {"window", "explorer"}, {"view", "diary"}, {"html", QStringLiteral("<p>%1</p>").arg(n)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return diaryLoads == 1 + n; }, 30000));
    }
    EXPECT_EQ(pagesProbe(host, "diary", "document.body.textContent"), "7");
    std::vector<int> started;
    for (int pid : descendants())
        if (!before.count(pid)) started.push_back(pid);
    QStringList names;
    for (int pid : started) {
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmd.open(QIODevice::ReadOnly)) names << QString::fromLocal8Bit(cmd.readAll().replace('\0', ' ')).left(300);
    }
    EXPECT_TRUE(started.empty()) << started.size() << " processes started for five loads of one view: "
                                 << names.join(" | ").toStdString();
}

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
    explorer.open();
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
        // It settles after a number of frames, and a page drawn in software on a busy machine
        // draws only a few of them a second: the page's own frames are counted, so "never" means
        // many frames, not many seconds. Where the machine draws too few to tell in the time the
        // test has, settling is not judged.
        EXPECT_EQ(pagesProbe(host, "page",
                             "window.framesSeen = 0; (function count() { window.framesSeen++; "
                             "requestAnimationFrame(count); })(); 'counting'",
                             "galaxy-shown"),
                  "counting");
        constexpr int kFramesToSettle = 3000;  // the pull fades out over about 300
        QElapsedTimer waited;
        waited.start();
        bool settled = false;
        int frames = 0;
        while (!settled && frames < kFramesToSettle && waited.elapsed() < 60000) {
            settled = pagesProbe(host, "page", "String(window.galaxyIsRunning())", "galaxy-shown") == "false";
            frames = pagesProbe(host, "page", "String(window.framesSeen)", "galaxy-shown").toInt();
            if (!settled) QTest::qWait(200);
        }
        if (!settled && frames < kFramesToSettle) {
            EXPECT_GT(frames, 0) << "the shown galaxy never drew a frame";
            std::cerr << "the machine drew only " << frames << " frames in a minute: settling not judged\n";
        } else
            EXPECT_TRUE(settled) << "the simulation never settled in " << frames << " frames";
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

// The explorer's contents sent with no explorer window (closed, or never opened) open none; the
// pet's open does.
TEST(PagesProgram, ARefreshOpensNoExplorer) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tarbik-pages";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "tarbik-pages is not built here";
    WorldHarness h;
    PagesHost host(program);
    BrainExplorerWindow explorer(&h.world(), host);
    QStringList loaded;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "loaded") loaded << m.value("window").toString() + "/" + m.value("view").toString();
    });
    // Another window keeps the program running.
    host.open({{"type", "page"}, {"window", "other"}, {"title", "altro"}, {"size", QJsonArray{300, 200}}, {"html", "<p>altro</p>"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("other/page"); }, 60000));
    QJsonObject contents = explorer.explorerPayload();
    contents.insert("type", "explorer");
    host.send(contents);
    EXPECT_EQ(pagesProbe(host, "galaxy", "'here'"), "") << "a refresh made an explorer window";
    explorer.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.contains("explorer/galaxy"); }, 60000));
    EXPECT_EQ(pagesProbe(host, "galaxy", "'here'"), "here");
    host.stop();
}

// Every colour the galaxy draws is one the canvas reads: the short grey of "terminal" and "unknown",
// a category missing from the table, a kind whose realm has no planet, a pool.
TEST(PagesProgram, GalaxyDrawsEveryBodyInAColourTheCanvasReads) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tarbik-pages";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "tarbik-pages is not built here";
    WorldHarness h;
    PagesHost host(program);
    GalaxyPage::Data d;
    d.nodes = {{"shell", "terminal", 3}, {"boh", "unknown", 2}, {"nuovo", "nuovaCategoria", 2}, {"ora", "system", 4}};
    d.edges = {{"shell", "ora", 0.7}};
    d.kinds = {{"orfano", "Senza pianeta", 40, 3}};
    d.kindEdges = {{"orfano", "nuovo", 0.6}};
    d.pools = {{"p1", "Saluti", "canned", 1, 4}};
    d.planets = GalaxyPage::planetsFor({0.3, 0.2});
    d.dnaEdges = {{"shell", 0}, {"ora", 1}};
    bool shown = false;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "loaded" && m.value("window").toString() == "galaxy-colours") shown = true;
    });
    host.open({{"type", "page"}, {"window", "galaxy-colours"}, {"title", "galaxy"}, {"size", QJsonArray{600, 400}},
               {"html", GalaxyPage::build(d, true)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pagesProbe(host, "page", "String(nodes[0].x > 0)", "galaxy-colours") == "true"; }, 30000))
        << "the galaxy was never laid out";
    // Every colour given to the canvas is noted when the canvas cannot read it; then the page draws
    // with the pools shown and hidden again.
    const QString bad = pagesProbe(host, "page", R"JS((() => {
        const bad = [];
        const P = CanvasRenderingContext2D.prototype;
        const scratch = document.createElement('canvas').getContext('2d');
        const fill = Object.getOwnPropertyDescriptor(P, 'fillStyle');
        const reads = c => ['#010203', '#040506'].some(was => {
          fill.set.call(scratch, was); fill.set.call(scratch, c); return fill.get.call(scratch) !== was; });
        for (const name of ['fillStyle', 'strokeStyle', 'shadowColor']) {
          const own = Object.getOwnPropertyDescriptor(P, name);
          Object.defineProperty(P, name, { configurable: true, get: own.get, set(v) {
            if (typeof v === 'string' && !reads(v)) bad.push(name + ' ' + v);
            own.set.call(this, v); } });
        }
        const addStop = CanvasGradient.prototype.addColorStop;
        CanvasGradient.prototype.addColorStop = function (at, c) {
          try { addStop.call(this, at, c); } catch (e) { bad.push('addColorStop ' + c); } };
        try { toggleLayer('pool'); toggleLayer('pool'); } catch (e) { bad.push('thrown ' + e.message); }
        return JSON.stringify(bad);
      })())JS", "galaxy-colours");
    EXPECT_EQ(bad, "[]");
    // Nor did the page's own frames stop on a colour.
    EXPECT_EQ(pagesProbe(host, "page", "document.getElementById('dbg').style.display", "galaxy-colours"), "none")
        << pagesProbe(host, "page", "document.getElementById('dbg').textContent", "galaxy-colours").toStdString();
    host.stop();
}

// The galaxy computed on the local model server, as a user does it: the empty page's button, the
// progress coming back into the page, the full galaxy afterwards with its info line and button both
// in view; then a computation that gets nothing back says so in the page and saves no snapshot.
TEST(PagesProgram, GalaxyComputedOnTheLocalServer) {
    const QString program = QCoreApplication::applicationDirPath() + "/../tarbik-pages";
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "tarbik-pages is not built here";
    WorldHarness h;
    auto router = std::make_shared<ScriptedModelRouter>();
    router->ollama = true;
    h.router = router;
    FakeOllamaServer ollama;
    ollama.installed = {"nomic-embed-text:latest"};
    ollama.embedDelayMs = 1500;  // time enough to see the first pass's progress in the page
    h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    h.home.defaults().setBool("f4.localEnabled", true);
    // A small intent table of the pet's own kind, put back as it was afterwards.
    const QList<Intent> tableBefore = IntentRegistry::shared().intents();
    const auto restore = qScopeGuard([&] { IntentRegistry::shared().registerIntents(tableBefore); });
    QList<Intent> table;
    for (const char* id : {"weather.today", "system.time", "chitchat.hello"}) {
        Intent i;
        i.id = id;
        i.category = IntentCategory::system;
        i.examples = {QStringLiteral("frase per ") + id};
        table << i;
    }
    IntentRegistry::shared().registerIntents(table);
    PagesHost host(program);
    BrainExplorerWindow explorer(&h.world(), host);
    int galaxyLoads = 0;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "loaded" && m.value("view").toString() == "galaxy" && m.value("ok").toBool())
            ++galaxyLoads;
    });
    explorer.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return galaxyLoads == 1; }, 90000));
    ASSERT_EQ(pagesProbe(host, "galaxy", "String(!!document.getElementById('go'))"), "true");

    const size_t snapshots = GalaxyTimelineStore::shared().entries().size();
    host.send({{"type", "eval"}, {"window", "explorer"}, {"view", "galaxy"}, {"js", "compute()"}});
    const QRegularExpression progress("^Calcolo embedding… (\\d+) / (\\d+)$");
    QString label;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            label = pagesProbe(host, "galaxy", "(document.getElementById('progressLabel') || {}).textContent || ''");
            return progress.match(label).hasMatch() || galaxyLoads > 1;
        },
        30000))
        << label.toStdString();
    const auto m = progress.match(label);
    ASSERT_TRUE(m.hasMatch()) << "no progress reached the page: " << label.toStdString();
    EXPECT_GT(m.captured(1).toInt(), 0) << label.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.galaxyComputeInProgress() && galaxyLoads == 2; }, 60000));
    EXPECT_EQ(GalaxyTimelineStore::shared().entries().size(), std::min<size_t>(snapshots + 1, GalaxyTimelineStore::maxSnapshots));
    EXPECT_GT(pagesProbe(host, "galaxy", "String(typeof nodes === 'undefined' ? -1 : nodes.length)").toInt(), 0)
        << label.toStdString() << " / " << pagesProbe(host, "galaxy", "document.body.innerText.slice(0, 300)").toStdString();

    // The live page in a window of the explorer's size: info line, layer toggles and button all show.
    {
        GalaxyPage::Data d;
        d.nodes = {{"a", "system", 3}};
        d.planets = GalaxyPage::planetsFor({0.3});
        d.info = "🧠 64 intent · 47 pool · 7 cresciute · 120 connessioni · embedding nomic · 14 dic 2026, 22:13";
        bool shown = false;
        const auto c = QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& msg) {
            if (msg.value("type").toString() == "loaded" && msg.value("window").toString() == "galaxy-live") shown = true;
        });
        host.send({{"type", "page"}, {"window", "galaxy-live"}, {"title", "galaxy"}, {"size", QJsonArray{736, 480}},
                   {"html", GalaxyPage::build(d, false)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 30000));
        QObject::disconnect(c);
        const QString apart = pagesProbe(host, "page",
                                         "(function(){function r(q){return document.querySelector(q).getBoundingClientRect();}"
                                         "function apart(a,b){return a.right<=b.left||b.right<=a.left||a.bottom<=b.top||b.bottom<=a.top;}"
                                         "var i=r('.info'),b=r('#recompute'),t=r('.tgbar');"
                                         "return [apart(i,b),apart(t,b),apart(i,t),b.right<=innerWidth,b.width>0,i.width>0].join(',');})()",
                                         "galaxy-live");
        EXPECT_EQ(apart, "true,true,true,true,true,true");
    }

    // Nothing comes back: the full page says so under its button, and no snapshot is saved.
    ollama.installed.clear();
    ollama.embedDelayMs = 0;
    host.send({{"type", "eval"}, {"window", "explorer"}, {"view", "galaxy"}, {"js", "document.getElementById('recompute').click()"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer.galaxyMessages == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.galaxyComputeInProgress(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return pagesProbe(host, "galaxy",
                              "document.getElementById('progress').className + '|' + document.getElementById('progressLabel').textContent") ==
                   "progress show|Il cervello non ha risposto: nessun embedding calcolato. Riprova tra poco.";
        },
        10000));
    EXPECT_EQ(GalaxyTimelineStore::shared().entries().size(), std::min<size_t>(snapshots + 1, GalaxyTimelineStore::maxSnapshots));
    host.stop();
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
    explorer.open();
    EXPECT_EQ(failure, "le pagine non sono installate (manca tarbik-pages)");
    EXPECT_FALSE(host.isRunning());
}

// The pet builds its intent table, and reads the grown phrasings from disk with it, when the table is
// first used: opening the explorer may be that first use. Its summary and rows count the phrasings
// the map shows from the first opening on.
TEST(BrainExplorer, FirstOpeningCountsTheGrownPhrasingsTheMapShows) {
    WorldHarness h;
    const QList<Intent> tableBefore = IntentRegistry::shared().intents();
    const QString id = IntentSeeds::allIntents().first().id;
    const auto restore = qScopeGuard([&] {
        QFile::remove(GeneratedPhrasingsStore::filePath());
        GeneratedPhrasingsStore::shared().load();
        IntentRegistry::shared().registerIntents(tableBefore);
    });
    QFile::remove(GeneratedPhrasingsStore::filePath());
    GeneratedPhrasingsStore::shared().load();
    QFile file(GeneratedPhrasingsStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{id, QJsonArray{"frase zibaldone uno", "frase zibaldone due", "frase zibaldone tre",
                                                         "frase zibaldone quattro"}}})
                   .toJson());
    file.close();
    // As at start-up: the table waits for its first use.
    IntentRegistry::shared().registerIntents({});
    IntentSeeds::registerOnFirstUse();

    PagesHost host(QStringLiteral("/nonexistent/tarbik-pages"));
    BrainExplorerWindow explorer(&h.world(), host);
    const QJsonObject p = explorer.explorerPayload();
    EXPECT_TRUE(p.value("pages").toObject().value("map").toString().contains("frase zibaldone quattro"));
    EXPECT_TRUE(p.value("summary").toString().contains(" + 4 Gemini = ")) << p.value("summary").toString().toStdString();
    int gen = -1;
    for (const QJsonValue& row : p.value("intents").toArray())
        if (row.toObject().value("id").toString() == id) gen = row.toObject().value("gen").toInt();
    EXPECT_EQ(gen, 4);
}

// Shown again while it is open, the window comes forward as the user left it (its tab, a page
// scrolled, the galaxy laid out): the pages program is asked to raise it, not sent it afresh. Closed
// by the user just as the pet asked, it is not there to raise, and the pet shows it afresh.
TEST(BrainExplorer, ASecondShowOnlyBringsTheOpenWindowForward) {
    WorldHarness h;
    FakePrograms programs;
    PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kEchoPages));
    BrainExplorerWindow explorer(&h.world(), host);
    QStringList heard;  // the messages the pages program got: their type, and "+show" when they show
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() != "echo") return;
        const QJsonObject msg = m.value("msg").toObject();
        if (msg.value("type").toString() == "as-window") return;
        heard << msg.value("type").toString() + (msg.value("show").toBool() ? "+show" : "");
    });
    explorer.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 1; }, 40000));
    explorer.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 20000));
    EXPECT_EQ(heard, (QStringList{"explorer+show", "raise"}));
    EXPECT_TRUE(explorer.isOpen());

    host.send({{"type", "as-window"}, {"line", QJsonObject{{"type", "closed"}, {"window", "explorer"}}}});
    host.send({{"type", "as-window"}, {"line", QJsonObject{{"type", "missing"}, {"window", "explorer"}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 3; }, 20000));
    EXPECT_EQ(heard.last(), "explorer+show");
    EXPECT_TRUE(explorer.isOpen());
    host.stop();
}

TEST(BrainExplorer, GalaxyComputationSavesASnapshotAndRefreshes) {
    WorldHarness h;
    FakeGeminiServer server;
    server.embeddingDims = 768;
    h.home.defaults().setString("gemini.baseURL", server.baseUrl());
    EmbeddingService::setCredentialsProvider([] { return Embeddings::EmbedCredentials{QStringLiteral("test-key")}; });
    const auto restore = qScopeGuard([] { EmbeddingService::setCredentialsProvider({}); });
    FakePrograms programs;
    PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kEchoPages));
    BrainExplorerWindow explorer(&h.world(), host);
    QList<QJsonObject> heard;
    QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
        if (m.value("type").toString() == "echo") heard << m.value("msg").toObject();
    });
    const auto heardExplorer = [&]() -> std::optional<QJsonObject> {
        for (const QJsonObject& m : heard)
            if (m.value("type").toString() == "explorer") return m;
        return std::nullopt;
    };
    explorer.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardExplorer().has_value(); }, 40000));
    EXPECT_TRUE(heardExplorer()->value("show").toBool());
    heard.clear();
    const size_t before = GalaxyTimelineStore::shared().entries().size();
    explorer.runGalaxyCompute();
    EXPECT_TRUE(explorer.galaxyComputeInProgress());
    explorer.runGalaxyCompute();  // a second request while one runs changes nothing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !explorer.galaxyComputeInProgress(); }, 30000));
    EXPECT_EQ(GalaxyTimelineStore::shared().entries().size(), std::min<size_t>(before + 1, GalaxyTimelineStore::maxSnapshots));
    // The open window is filled afresh, and not brought to the front for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardExplorer().has_value(); }, 20000));
    EXPECT_FALSE(heardExplorer()->contains("show"));
    host.stop();
}

// The window closed while the galaxy is computed on a slow local server, the computation ending well
// or getting nothing back: from the close on the pet sends the pages nothing (no progress, no
// refresh, no notice) and saves no snapshot; the embeddings that came back are kept, and the
// computation is over, so a window opened again can start another.
TEST(BrainExplorer, AWindowClosedDuringTheGalaxyComputationHearsNothingMore) {
    // Two intents, so both passes ask the server; the table is put back as it was afterwards.
    const QList<Intent> tableBefore = IntentRegistry::shared().intents();
    const auto restore = qScopeGuard([&] { IntentRegistry::shared().registerIntents(tableBefore); });
    QList<Intent> table;
    for (const char* id : {"weather.today", "system.time"}) {
        Intent i;
        i.id = id;
        i.category = IntentCategory::system;
        i.examples = {QStringLiteral("frase per ") + id};
        table << i;
    }
    IntentRegistry::shared().registerIntents(table);
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        WorldHarness h;
        auto router = std::make_shared<ScriptedModelRouter>();
        router->ollama = true;
        h.router = router;
        FakeOllamaServer ollama;
        ollama.installed = {"nomic-embed-text:latest"};
        ollama.embedDelayMs = 3000;  // the window closes while the server holds the first request
        ollama.embedStatus = status;
        h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
        h.home.defaults().setBool("f4.localEnabled", true);
        FakePrograms programs;
        PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kEchoPages));
        BrainExplorerWindow explorer(&h.world(), host);
        QStringList heard;  // the types of the messages the pages program got
        QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
            if (m.value("type").toString() == "echo") heard << m.value("msg").toObject().value("type").toString();
        });
        explorer.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.contains("explorer"); }, 40000));
        const size_t snapshots = GalaxyTimelineStore::shared().entries().size();
        const auto embeddings = IntentEmbeddingStore::shared().byIntent();
        const auto embedAsked = [&] {
            const auto& r = ollama.http.requests();
            return std::any_of(r.begin(), r.end(), [](const FakeHttpServer::Request& q) { return q.path == "/api/embed"; });
        };

        explorer.runGalaxyCompute();
        ASSERT_TRUE(explorer.galaxyComputeInProgress());
        ASSERT_TRUE(QTest::qWaitFor(embedAsked, 20000));
        host.send({{"type", "as-window"}, {"line", QJsonObject{{"type", "closed"}, {"window", "explorer"}}}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.isOpen(); }, 20000));
        ASSERT_FALSE(heard.contains("eval")) << "the first pass ended before the close: the server's delay is too short here";
        heard.clear();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.galaxyComputeInProgress(); }, 60000));
        // A last word, echoed after everything sent before it.
        host.send({{"type", "last"}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return heard.contains("last"); }, 20000));
        EXPECT_EQ(heard, QStringList{"last"});
        EXPECT_EQ(GalaxyTimelineStore::shared().entries().size(), snapshots);
        if (status == 200) {
            ASSERT_TRUE(IntentEmbeddingStore::shared().byIntent());
            EXPECT_NE(IntentEmbeddingStore::shared().byIntent(), embeddings) << "the new embeddings were not kept";
            EXPECT_FALSE(IntentEmbeddingStore::shared().byIntent()->empty());
        } else {
            EXPECT_EQ(IntentEmbeddingStore::shared().byIntent(), embeddings);
        }
        host.stop();
    }
}

// No cloud key. "Calcola embedding" with the local model there but the Memoria tab's switch off
// names that switch under the button; without the model the notice asks for a brain.
TEST(BrainExplorer, GalaxyNoticeNamesTheMemorySwitchWhenItAloneIsOff) {
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"gemma4:latest", "nomic-embed-text:latest"},
         "Il modello locale c'è, ma la memoria semantica è spenta: per accendere la mappa accendi «Memoria semantica "
         "con cervello locale» in Impostazioni → Memoria."},
        {{"gemma4:latest"}, "Per accendere la mappa serve il cervello: la chiave cloud oppure il modello locale nomic-embed-text."},
    };
    for (const auto& [installed, notice] : cases) {
        SCOPED_TRACE(installed.join(',').toStdString());
        WorldHarness h;
        FakeOllamaServer server;
        server.installed = installed;
        ASSERT_TRUE(probedLocalRouter(h, server.baseUrl())->ollamaAvailable());
        h.home.defaults().setBool("f4.localEnabled", false);
        FakePrograms programs;
        PagesHost host(programs.add(QStringLiteral("tarbik-pages"), kEchoPages));
        BrainExplorerWindow explorer(&h.world(), host);
        QString shown, failure;
        QObject::connect(&host, &PagesHost::messageReceived, [&](const QJsonObject& m) {
            const QJsonObject sent = m.value("msg").toObject();
            if (sent.value("type").toString() == "eval" && sent.value("view").toString() == "galaxy")
                shown = sent.value("js").toString();
        });
        QObject::connect(&host, &PagesHost::failed, [&](const QString& why) { failure = why; });
        explorer.open();
        explorer.runGalaxyCompute();
        // The notice reaches the page once the pages program has started and greeted; on a busy machine
        // starting even this stand-in takes seconds, and a program that never greets is said by the
        // host after its own start-up time-out (30 s).
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() || !failure.isEmpty(); }, 40000));
        ASSERT_EQ(failure, QString());
        EXPECT_EQ(shown, GalaxyPage::noticeScript(notice));
        EXPECT_FALSE(explorer.galaxyComputeInProgress());
        host.stop();
    }
}
