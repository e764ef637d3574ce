#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QCoro/QCoroTimer>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Platform/SharedLibrary.h"
#include "Storage/VectorMemoryStore.h"
#include "UI/Windows/Introspection/MemoryPickerWindow.h"
#include "support/FakeGeminiServer.h"
#include "support/FakeOllamaServer.h"
#include "support/ProbedLocalRouter.h"
#include "support/WholeText.h"
#include "support/WorldFakes.h"

namespace {
using Model = Embeddings::EmbeddingModel;

Embedding memoryPickerAxis(int axis) {
    Embedding e(768, 0.0f);
    e[axis] = 1.0f;
    return e;
}

// The query's vector arrives after a delay that depends on the query: lets a slow first search end
// after a quicker second one.
QCoro::Task<std::optional<Embedding>> memoryPickerSlowEmbed(QString text, Model) {
    QTimer t;
    t.setSingleShot(true);
    t.start(text == "gatto" ? 300 : 10);
    co_await t;
    co_return memoryPickerAxis(text == "gatto" ? 0 : 1);
}

// The query's vector comes only when the test opens the gate: an embedding as slow as the test needs.
struct EmbedGate {
    QTimer* waiting = nullptr;  // the pending embedding's timer while one waits
    void open() {
        if (waiting) waiting->start(0);
    }
};
QCoro::Task<std::optional<Embedding>> memoryPickerGatedEmbed(QString, Model, EmbedGate* gate) {
    QTimer t;
    t.setSingleShot(true);
    t.start(3'600'000);
    gate->waiting = &t;
    co_await t;
    gate->waiting = nullptr;
    co_return memoryPickerAxis(1);
}

struct PickerFixture {
    WorldHarness h;
    QTemporaryDir dir;
    VectorMemoryStore store{dir.path() + "/mem.sqlite", &h.home.defaults()};
    std::optional<Model> model = Model::gemini;
    QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);

    MemoryPickerWindow::Sources sources() {
        MemoryPickerWindow::Sources s;
        s.store = &store;
        s.chooseModel = [this] { return model; };
        s.embed = memoryPickerSlowEmbed;
        s.now = [this] { return now; };
        return s;
    }
};
}  // namespace

TEST(MemoryPicker, TimesKindsAndCosineColours) {
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    const std::vector<std::pair<qint64, QString>> cases = {
        {30, "ora"},         {59 * 60, "59 min"},         {23 * 3600 + 59 * 60, "23 ore"}, {36 * 3600, "ieri"},
        {6 * 86400, "6 giorni"}, {28 * 86400, "4 sett"}, {60 * 86400, "2 mesi"},         {-500, "ora"}};
    for (const auto& [ago, text] : cases) EXPECT_EQ(MemoryPickerWindow::relativeIT(now.addSecs(-ago), now), text) << ago;
    EXPECT_EQ(MemoryPickerWindow::iconForKind("user_chat"), "👤 tu");
    EXPECT_EQ(MemoryPickerWindow::iconForKind("food"), "🍴 cibo");
    EXPECT_EQ(MemoryPickerWindow::iconForKind("dream"), "  dream");
    EXPECT_EQ(MemoryPickerWindow::colorForCosine(0.80f), QColor(0x34, 0xc7, 0x59));
    EXPECT_EQ(MemoryPickerWindow::colorForCosine(0.65f), QColor(0x00, 0x7a, 0xff));
    EXPECT_EQ(MemoryPickerWindow::colorForCosine(0.50f), QColor(0x30, 0xb0, 0xc7));
    EXPECT_EQ(MemoryPickerWindow::colorForCosine(0.49f), QApplication::palette().color(QPalette::PlaceholderText));
}

TEST(MemoryPicker, RecentListWordSearchAndCopy) {
    PickerFixture f;
    f.h.world();
    ASSERT_TRUE(f.store.store("il mio gatto si chiama Pepe", "user_chat", f.now.addSecs(-120), memoryPickerAxis(0),
                              Model::gemini, std::nullopt));
    ASSERT_TRUE(f.store.store("il viaggio in Sicilia era bello", "pet_chat", f.now.addSecs(-60), memoryPickerAxis(1),
                              Model::nomic, std::nullopt));
    MemoryPickerWindow win(&f.h.world(), f.sources());
    ASSERT_EQ(win.displayed.size(), 1u);
    EXPECT_EQ(win.tableView->item(0, 0)->text(), "2 min");
    EXPECT_EQ(win.tableView->item(0, 3)->text(), "–");
    EXPECT_EQ(win.statusLabel->text(), "ultime 1 · totale ricordi: 1 · modello: gemini-embedding-001 (cloud)");

    // No model: the recent list is empty and typing searches the words of both models.
    f.model.reset();
    win.loadRecent();
    EXPECT_TRUE(win.displayed.empty());
    EXPECT_TRUE(win.statusLabel->text().startsWith("🥕 Serve il cervello acceso per ricordare"));
    win.searchField->setText("IL ");
    win.searchChanged();
    ASSERT_EQ(win.displayed.size(), 2u);
    EXPECT_EQ(win.displayed[0].model, "gemini");
    EXPECT_TRUE(win.statusLabel->text().startsWith("🥕 Cervello spento — cerco solo per parole (2 hit)"));

    win.rowDoubleClicked(1);
    EXPECT_EQ(QApplication::clipboard()->text(), "il viaggio in Sicilia era bello");
    EXPECT_EQ(win.statusLabel->text(), "📋 copiato negli appunti: «il viaggio in Sicilia era bello…»");
    win.rowDoubleClicked(7);  // outside the rows: nothing
    EXPECT_EQ(QApplication::clipboard()->text(), "il viaggio in Sicilia era bello");
}

TEST(MemoryPicker, WithoutSqliteTheWindowSaysWhy) {
    SharedLibrary::setUnavailableForTests({"libsqlite3.so.0"});
    {
        PickerFixture f;
        EXPECT_FALSE(f.store.isOpen());
        MemoryPickerWindow win(&f.h.world(), f.sources());
        win.loadRecent();
        EXPECT_EQ(win.statusLabel->text(), "🥕 Memoria semantica spenta: su questo computer manca la libreria SQLite "
                                           "(libsqlite3). La chat e il diario restano.");
        EXPECT_EQ(win.tableView->rowCount(), 0);
    }
    SharedLibrary::setUnavailableForTests({});
}

TEST(MemoryPicker, OnlyTheLatestSemanticSearchLands) {
    PickerFixture f;
    f.h.world();
    ASSERT_TRUE(f.store.store("il mio gatto si chiama Pepe", "user_chat", f.now.addSecs(-120), memoryPickerAxis(0),
                              Model::gemini, std::nullopt));
    ASSERT_TRUE(f.store.store("il viaggio in Sicilia era bello", "pet_chat", f.now.addSecs(-60), memoryPickerAxis(1),
                              Model::gemini, std::nullopt));
    MemoryPickerWindow win(&f.h.world(), f.sources());
    win.searchField->setText("gatto");
    win.searchChanged();
    EXPECT_EQ(win.statusLabel->text(), "embeddando query «gatto»…");
    win.searchField->setText("gatto in viaggio");
    win.searchChanged();
    QTRY_VERIFY_WITH_TIMEOUT(win.statusLabel->text().startsWith("semantic"), 3000);
    QTest::qWait(400);  // the slow first search ends now and must be dropped
    ASSERT_FALSE(win.displayed.empty());
    EXPECT_EQ(win.displayed[0].text, "il viaggio in Sicilia era bello");
    EXPECT_TRUE(win.statusLabel->text().startsWith("semantic «gatto in viaggio» · "));
    EXPECT_TRUE(win.semanticMode);
    const QString score = win.tableView->item(0, 3)->text();
    EXPECT_EQ(score, "1.00");
    // Drawn: the relevance of the best hit shows in green.
    win.QWidget::show();
    QCoreApplication::processEvents();
    const QImage img = win.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int green = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - 0x34) < 30 && std::abs(c.green() - 0xc7) < 30 && std::abs(c.blue() - 0x59) < 30) ++green;
        }
    EXPECT_GT(green, 10);
}

// A search the user abandons never lands: "viaggio" typed, and the field cleared while its slow
// embedding is still on its way, shows the recent list and keeps it once that search ends.
TEST(MemoryPicker, AClearedSearchNeverLandsUnderTheEmptyField) {
    PickerFixture f;
    f.h.world();
    ASSERT_TRUE(f.store.store("il mio gatto si chiama Pepe", "user_chat", f.now.addSecs(-120), memoryPickerAxis(0),
                              Model::gemini, std::nullopt));
    ASSERT_TRUE(f.store.store("il viaggio in Sicilia era bello", "pet_chat", f.now.addSecs(-60), memoryPickerAxis(1),
                              Model::gemini, std::nullopt));
    EmbedGate gate;
    MemoryPickerWindow::Sources sources = f.sources();
    sources.embed = [&gate](QString text, Model model) { return memoryPickerGatedEmbed(text, model, &gate); };
    MemoryPickerWindow win(&f.h.world(), sources);
    const QString recent = "ultime 2 · totale ricordi: 2 · modello: gemini-embedding-001 (cloud)";
    ASSERT_EQ(win.statusLabel->text(), recent);

    QTest::keyClicks(win.searchField, "viaggio");
    QTRY_COMPARE_WITH_TIMEOUT(win.statusLabel->text(), QString("embeddando query «viaggio»…"), 10000);
    ASSERT_TRUE(gate.waiting);
    win.searchField->clear();
    QTRY_COMPARE_WITH_TIMEOUT(win.statusLabel->text(), recent, 10000);

    // The embedding comes back, the store is searched off the main thread, and the answer is handed back.
    gate.open();
    QTRY_VERIFY_WITH_TIMEOUT(!gate.waiting, 10000);
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    EXPECT_EQ(win.searchField->text(), "");
    EXPECT_EQ(win.statusLabel->text(), recent);
    EXPECT_FALSE(win.semanticMode);
    ASSERT_EQ(win.displayed.size(), 2u);
    EXPECT_EQ(win.displayed[0].text, "il viaggio in Sicilia era bello");
    EXPECT_EQ(win.displayed[1].text, "il mio gatto si chiama Pepe");
    EXPECT_EQ(win.tableView->item(0, 3)->text(), "–");
}

// Offline, the query cannot be embedded: the window says so instead of waiting for good, keeps its
// rows, and the next search, once the cloud answers again, works.
TEST(MemoryPicker, AFailedSearchSaysSoAndTheNextOneWorks) {
    PickerFixture f;
    f.h.world();
    FakeGeminiServer server;
    server.embeddingDims = 768;
    EmbeddingService::setCredentialsProvider([] { return Embeddings::EmbedCredentials{QStringLiteral("test-key")}; });
    ASSERT_TRUE(f.store.store("Luca viene a cena stasera", "user_chat", f.now.addSecs(-120), memoryPickerAxis(0),
                              Model::gemini, std::nullopt));
    MemoryPickerWindow::Sources sources = MemoryPickerWindow::defaultSources(&f.h.world());
    sources.store = &f.store;
    sources.chooseModel = [] { return std::optional<Model>(Model::gemini); };
    sources.now = [&f] { return f.now; };
    MemoryPickerWindow win(&f.h.world(), sources);
    ASSERT_EQ(win.displayed.size(), 1u);

    f.h.home.defaults().setString("gemini.baseURL", "http://127.0.0.1:1");  // nobody listens there
    win.searchField->setText("Luca");
    win.searchChanged();
    EXPECT_EQ(win.statusLabel->text(), "embeddando query «Luca»…");
    QTRY_COMPARE_WITH_TIMEOUT(win.statusLabel->text(),
                              QString("🥕 Non riesco a cercare «Luca»: il cloud non risponde, sei connesso? Riprova tra poco."),
                              20000);
    EXPECT_EQ(win.displayed.size(), 1u);
    EXPECT_FALSE(win.semanticMode);
    EXPECT_EQ(win.tableView->item(0, 3)->text(), "–");

    f.h.home.defaults().setString("gemini.baseURL", server.baseUrl());
    win.searchChanged();
    QTRY_VERIFY_WITH_TIMEOUT(win.statusLabel->text().startsWith("semantic «Luca» · "), 20000);
    EXPECT_TRUE(win.semanticMode);
    EmbeddingService::setCredentialsProvider({});
}

// No cloud key. When the local server answers and has the embedding model, only the Memoria tab's
// switch keeps memory off, and both the recent list and the word search name that switch; without
// the model, or with the server gone since it last had it, the window asks for a brain.
TEST(MemoryPicker, NamesTheMemorySwitchWhenItAloneKeepsTheLocalModelOut) {
    const QString kSwitch = "«Memoria semantica con cervello locale» in Impostazioni → Memoria";
    struct Case {
        const char* name;
        QStringList installed;
        bool serverUp;
        bool switchOn;
        QString recent, words;
    };
    const std::vector<Case> cases = {
        {"model held back by the switch", {"gemma4:latest", "nomic-embed-text:latest"}, true, false,
         "🥕 Memoria semantica spenta: accendi " + kSwitch + ".",
         "🥕 Memoria semantica spenta — cerco solo per parole (1 hit) · accendi " + kSwitch},
        {"no local embedding model", {"gemma4:latest"}, true, false, "🥕 Serve il cervello acceso per ricordare",
         "🥕 Cervello spento — cerco solo per parole (1 hit)"},
        {"server gone since it had the model", {"nomic-embed-text:latest"}, false, false,
         "🥕 Serve il cervello acceso per ricordare", "🥕 Cervello spento — cerco solo per parole (1 hit)"},
        {"switch on", {"nomic-embed-text"}, true, true, "ultime 0 · totale ricordi: 0 · modello: nomic-embed-text (locale)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickerFixture f;
        FakeOllamaServer server;
        server.installed = c.installed;
        // The server's list is learnt while it is up; a server that then goes away leaves it behind.
        auto router = probedLocalRouter(f.h, server.baseUrl());
        ASSERT_TRUE(router->ollamaAvailable());
        if (!c.serverUp) {
            router = probedLocalRouter(f.h, "http://127.0.0.1:9");
            ASSERT_FALSE(router->ollamaAvailable());
        }
        f.h.home.defaults().setBool("f4.localEnabled", c.switchOn);
        ASSERT_TRUE(f.store.store("il mio gatto si chiama Pepe", "user_chat", f.now.addSecs(-60), memoryPickerAxis(0),
                                  Model::gemini, std::nullopt));
        MemoryPickerWindow::Sources sources = MemoryPickerWindow::defaultSources(&f.h.world());
        sources.store = &f.store;
        MemoryPickerWindow win(&f.h.world(), sources);
        EXPECT_TRUE(win.statusLabel->text().startsWith(c.recent)) << win.statusLabel->text().toStdString();
        if (c.words.isEmpty()) continue;
        win.searchField->setText("gatto");
        win.searchChanged();
        EXPECT_TRUE(win.statusLabel->text().startsWith(c.words)) << win.statusLabel->text().toStdString();
        EXPECT_EQ(win.displayed.size(), 1u);
    }
}

// The status line's longest sentences (the switch to turn on, with and without a word search) are
// read whole at the window's default size and at its smallest.
TEST(MemoryPicker, TheStatusLineShowsWholeAtTheDefaultSize) {
    PickerFixture f;
    f.model.reset();
    MemoryPickerWindow::Sources sources = f.sources();
    sources.localSwitchIsWhy = [] { return true; };
    MemoryPickerWindow win(&f.h.world(), sources);
    win.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    for (const QSize size : {QSize(700, 520), QSize(500, 360)}) {
        SCOPED_TRACE(size.width());
        win.resize(size);
        for (const QString query : {QString(), QStringLiteral("gatto")}) {
            win.searchField->setText(query);
            win.searchChanged();
            QCoreApplication::processEvents();
            ASSERT_GT(win.statusLabel->text().size(), 90) << "a long sentence";
            EXPECT_TRUE(showsWholeText(win.statusLabel)) << win.statusLabel->text().toStdString();
            EXPECT_TRUE(win.rect().contains(win.statusLabel->geometry()));
            EXPECT_GT(win.tableView->height(), 100) << "the table keeps its room";
        }
    }
}
