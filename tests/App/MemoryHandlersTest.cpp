#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QCoro/QCoroTask>

#include "App/MemoryHandlers.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Model/ClipboardEntry.h"
#include "Model/PetMemory.h"
#include "Platform/Paths.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Storage/BrainSnapshot.h"
#include "Storage/VectorMemoryStore.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/FakeOllamaServer.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace {

struct MemoryFixture {
    WorldHarness h;
    FakeOllamaServer ollama;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    VectorMemoryStore store{Paths::dataFile("vector-memory.sqlite"), &h.home.defaults()};
    int refreshes = 0;
    QStringList opened;
    std::unique_ptr<MemoryHandlers> handlers;

    MemoryFixture() {
        h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
        MemoryHandlers::Hooks hooks;
        hooks.refreshPanel = [this] { ++refreshes; };
        hooks.openFolder = [this](const QString& dir) {
            opened << dir;
            return true;
        };
        handlers = std::make_unique<MemoryHandlers>(h.world(), prompts, hooks, &store);
        quiet();
    }
    void quiet() {
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
    }
    QStringList bubbles() {
        QStringList out;
        const Pet& pet = h.world().pet;
        if (pet.bubble) out << pet.bubble->text;
        for (const auto& b : pet.bubbleQueue) out << b.text;
        return out;
    }
    Defaults& d() { return h.home.defaults(); }
    void writeBrainFile(const QString& name, const QByteArray& body) {
        QDir().mkpath(QFileInfo(Paths::dataFile(name)).path());
        QFile f(Paths::dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
    }
    QByteArray readBrainFile(const QString& name) {
        QFile f(Paths::dataFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

TEST(MemoryHandlers, PullProgressLineKeepsWithinZeroAndHundred) {
    struct Case {
        std::optional<qint64> total, completed;
        const char* line;
    };
    const Case cases[] = {{100, 37, "nomic… 37%"}, {300, 299, "nomic… 99%"}, {100, 250, "nomic… 100%"},
                          {100, -5, "nomic… 0%"},  {std::nullopt, 10, nullptr}, {0, 0, nullptr},
                          {100, std::nullopt, nullptr}};
    for (const Case& c : cases) {
        const auto line = MemoryHandlers::pullPercentLine({QStringLiteral("pulling"), c.total, c.completed});
        if (c.line) EXPECT_EQ(line, QString::fromUtf8(c.line));
        else EXPECT_FALSE(line);
    }
}

TEST(MemoryHandlers, LocalEmbeddingsSwitchChecksDownloadsAndReports) {
    MemoryFixture f;
    // Installed under its ":latest" tag: on at once, without a dialog.
    f.ollama.installed = {"nomic-embed-text:latest"};
    QCoro::waitFor(f.handlers->toggleF4Local());
    EXPECT_TRUE(f.d().boolValue("f4.localEnabled", false));
    EXPECT_TRUE(f.prompts->asked.empty());
    EXPECT_EQ(f.bubbles(), QStringList{"memoria semantica locale: ATTIVA 🧠"});

    f.quiet();
    QCoro::waitFor(f.handlers->toggleF4Local());
    EXPECT_FALSE(f.d().boolValue("f4.localEnabled", true));
    EXPECT_EQ(f.bubbles(), QStringList{"memoria semantica locale: spenta"});

    // Missing and declined: nothing is downloaded.
    f.ollama.installed = {};
    f.quiet();
    f.prompts->press(1);
    QCoro::waitFor(f.handlers->toggleF4Local());
    ASSERT_EQ(f.prompts->asked.size(), 1u);
    EXPECT_EQ(f.prompts->asked[0].buttons, QStringList({"Scarica", "Annulla"}));
    EXPECT_FALSE(f.d().boolValue("f4.localEnabled", false));
    EXPECT_TRUE(f.ollama.bodies("/api/pull").empty());
    EXPECT_TRUE(f.bubbles().isEmpty());

    // Missing and accepted: progress by whole percentages, then on.
    f.ollama.pullLines = {"{\"status\":\"pulling manifest\"}\n",
                          "{\"status\":\"pulling a\",\"total\":1000,\"completed\":120}\n",
                          "{\"status\":\"pulling a\",\"total\":1000,\"completed\":125}\n",
                          "{\"status\":\"pulling a\",\"total\":1000,\"completed\":1000}\n", "{\"status\":\"success\"}\n"};
    f.prompts->press(0);
    QCoro::waitFor(f.handlers->toggleF4Local());
    EXPECT_TRUE(f.d().boolValue("f4.localEnabled", false));
    // Each step of the download takes the place of the one before.
    EXPECT_EQ(f.bubbles(), QStringList{"nomic pronto! memoria locale ATTIVA 🧠"});
    ASSERT_EQ(f.ollama.bodies("/api/pull").size(), 1u);

    // A broken download leaves the switch off.
    f.ollama.installed.removeAll("nomic-embed-text:latest");
    f.d().setBool("f4.localEnabled", false);
    f.quiet();
    f.ollama.pullLines = {"{\"status\":\"pulling a\",\"total\":100,\"completed\":10}\n"};
    f.ollama.pullCutShort = true;
    f.prompts->press(0);
    QCoro::waitFor(f.handlers->toggleF4Local());
    EXPECT_FALSE(f.d().boolValue("f4.localEnabled", false));
    EXPECT_EQ(f.bubbles().back(), "non sono riuscito a scaricare nomic 😢");
}

// The box the user ticks in the open settings shows the switch as the answer left it: off when the
// download is declined or breaks.
TEST(MemoryHandlers, TheLocalMemoryBoxShowsTheSwitchOffAfterADeclineOrABrokenDownload) {
    MemoryFixture f;
    MemoryHandlers::Hooks hooks;
    hooks.refreshPanel = [] { SettingsWindow::reloadCurrent(); };
    MemoryHandlers handlers(f.h.world(), f.prompts, hooks, &f.store);
    SettingsWindow* window = SettingsWindow::show(&f.h.world(), nullptr);
    const std::unique_ptr<SettingsWindow> closing(window);
    window->selectSection(6);  // "Memoria"
    const auto box = [&]() -> WrappingCheckbox* {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto* b : window->currentContent()->findChildren<WrappingCheckbox*>())
            if (b->titleLabel()->text() == QStringLiteral("Memoria semantica con cervello locale (nomic-embed-text)")) return b;
        return nullptr;
    };
    f.ollama.pullLines = {"{\"status\":\"pulling a\",\"total\":100,\"completed\":10}\n"};
    f.ollama.pullCutShort = true;
    struct Case {
        const char* what;
        int button;
    };
    for (const Case c : {Case{"declined", 1}, Case{"download broken", 0}}) {
        ASSERT_TRUE(box());
        box()->click();
        ASSERT_TRUE(box()->isChecked());
        f.prompts->press(c.button);
        QCoro::waitFor(handlers.toggleF4Local());
        EXPECT_FALSE(f.d().boolValue("f4.localEnabled", false)) << c.what;
        ASSERT_TRUE(box());
        EXPECT_FALSE(box()->isChecked()) << c.what;
    }
}

TEST(MemoryHandlers, WipeAsksFirstAndForgetsTheIndexingFlags) {
    MemoryFixture f;
    Embedding axis(kEmbeddingDims, 0.0f);
    axis[0] = 1.0f;
    ASSERT_TRUE(f.store.store("una memoria da custodire", "user_chat", QDateTime::currentDateTimeUtc(), axis,
                              Embeddings::EmbeddingModel::gemini, std::nullopt));
    f.d().setBool("f4.migrated.gemini", true);
    f.d().setBool("f4.migrated.nomic", true);

    f.prompts->press(1);  // "Annulla"
    f.handlers->wipeVectorMemory();
    EXPECT_EQ(f.store.countTotal(), 1);
    EXPECT_TRUE(f.d().boolValue("f4.migrated.gemini", false));
    EXPECT_TRUE(f.bubbles().isEmpty());

    f.prompts->press(0);  // "Cancella"
    f.handlers->wipeVectorMemory();
    EXPECT_EQ(f.prompts->asked.back().message, "Cancellare tutti i ricordi semantici?");
    EXPECT_EQ(f.store.countTotal(), 0);
    EXPECT_FALSE(f.d().contains("f4.migrated.gemini"));
    EXPECT_FALSE(f.d().contains("f4.migrated.nomic"));
    EXPECT_EQ(f.bubbles(), QStringList{"ricordi semantici cancellati 🧹"});

    // Indexing with no embedding model reachable adds nothing and still reports the total.
    f.quiet();
    QCoro::waitFor(f.handlers->migrateVectorMemory());
    EXPECT_EQ(f.bubbles(), QStringList{"ricordi semantici: 0 ora"});
}

TEST(MemoryHandlers, RetrievalSwitchMakesOneSafetySnapshot) {
    MemoryFixture f;
    f.writeBrainFile("personality.json", "{}");
    f.handlers->toggleZeroRetrieval(true);
    EXPECT_TRUE(f.d().boolValue("zero.retrievalEnabled", false));
    ASSERT_EQ(BrainSnapshot::list().size(), 1u);
    EXPECT_EQ(BrainSnapshot::list()[0].reason, "auto-pre-retrieval");
    EXPECT_EQ(f.bubbles(), QStringList{"retrieval ON — snapshot di sicurezza creato 📦"});

    f.quiet();
    f.handlers->toggleZeroRetrieval(false);
    EXPECT_EQ(f.bubbles(), QStringList{"retrieval OFF"});
    f.handlers->toggleZeroRetrieval(true);
    EXPECT_EQ(BrainSnapshot::list().size(), 1u);
    EXPECT_EQ(f.bubbles(), QStringList{"retrieval ON"});
    EXPECT_EQ(f.refreshes, 3);
}

TEST(MemoryHandlers, SnapshotsAreMadeRestoredAndOpened) {
    MemoryFixture f;
    // Nothing to restore: one alert with its single button, nothing changes.
    f.handlers->restoreLastBrainSnapshot();
    ASSERT_EQ(f.prompts->asked.size(), 1u);
    EXPECT_EQ(f.prompts->asked[0].message, "Nessuno snapshot disponibile");
    EXPECT_EQ(f.prompts->asked[0].buttons.size(), 1);
    EXPECT_TRUE(f.bubbles().isEmpty());

    f.writeBrainFile("tarbik.md", "# Chi sono\nun coniglio\n");
    f.handlers->createBrainSnapshotNow();
    const auto made = BrainSnapshot::list();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(f.bubbles(), QStringList{"snapshot creato 📦 (" + made[0].timestamp + ")"});

    // Cancelled: the live file stays.
    f.writeBrainFile("tarbik.md", "# Chi sono\ncambiato\n");
    f.prompts->press(2);
    f.handlers->restoreLastBrainSnapshot();
    EXPECT_EQ(f.prompts->asked.back().buttons,
              QStringList({"🔁 Ripristina", "📦 Crea snapshot prima di restore", "Annulla"}));
    EXPECT_TRUE(f.prompts->asked.back().informative.contains("Reason: manual\nFile: "));
    EXPECT_EQ(f.readBrainFile("tarbik.md"), "# Chi sono\ncambiato\n");

    // With a safety copy first: the copy holds the current file, the live one is the backup's.
    f.quiet();
    f.prompts->press(1);
    f.handlers->restoreLastBrainSnapshot();
    EXPECT_EQ(f.readBrainFile("tarbik.md"), "# Chi sono\nun coniglio\n");
    const auto after = BrainSnapshot::list();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].reason, "pre-restore-safety");
    EXPECT_EQ(f.bubbles(), QStringList{"cervello ripristinato 🔁 riavvia tarbik"});

    f.handlers->openBrainBackupsDir();
    EXPECT_EQ(f.opened, QStringList{BrainSnapshot::backupsDir()});
}

TEST(MemoryHandlers, PromptForTextTrimsAndReturnsNothingForBlanks) {
    ScriptedPrompts p;
    p.press(0, "   \n ");
    EXPECT_FALSE(p.promptForText("Nome", "es. Pippo", "Tarbik"));
    EXPECT_EQ(p.asked[0].field, QString("Tarbik"));
    EXPECT_EQ(p.asked[0].buttons, QStringList({"Salva", "Annulla"}));
    p.press(1, "Pippo");
    EXPECT_FALSE(p.promptForText("Nome", "", ""));
    p.press(0, "  Pippo \n");
    EXPECT_EQ(p.promptForText("Nome", "", ""), QString("Pippo"));
}

TEST(MemoryHandlers, DesktopPromptAcceptsThePrefilledValueWithReturn) {
    auto prompts = HandlerPrompts::desktop();
    QTimer::singleShot(50, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* field = dialog->findChild<QLineEdit*>("handlerPromptField");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholderText(), "es. Pippo");
        QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_EQ(prompts->promptForText("Come si chiama?", "es. Pippo", "Tarbik"), QString("Tarbik"));

    // Escape cancels.
    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(prompts->promptForText("Come si chiama?", "", "Tarbik"));
}

TEST(MemoryHandlers, BrainExpansionNeedsTheCloudBrain) {
    MemoryFixture f;
    f.handlers->expandBrainViaGemini();
    EXPECT_EQ(f.bubbles(), QStringList{"manca il cervello cloud, non posso espandermi!"});
}

TEST(MemoryHandlers, RecentMemoriesTellTheLastThreeOfEachKind) {
    const auto chat = [](bool user, const char* text) { return ChatMessage{QDateTime(), user, text, std::nullopt}; };
    const auto food = [](const char* name) { return FoodEvent{QDateTime(), name, {}, true}; };
    struct Case {
        std::vector<ChatMessage> chats;
        std::vector<FoodEvent> foods;
        std::optional<QString> want;
    };
    const std::vector<Case> cases = {
        {{}, {}, std::nullopt},
        {{chat(true, "ciao")}, {}, QString("chat: tu: \"ciao\"")},
        {{chat(true, "a"), chat(false, "b"), chat(true, "c"), chat(false, "d")},
         {},
         QString("chat: io: \"b\" | tu: \"c\" | io: \"d\"")},
        {{}, {food("x.log"), food("y.txt")}, QString("file recenti: x.log, y.txt")},
        {{chat(false, "eccomi")},
         {food("1"), food("2"), food("3"), food("4")},
         QString("chat: io: \"eccomi\"\nfile recenti: 2, 3, 4")},
    };
    for (const Case& c : cases) {
        PetMemory m;
        m.chat = c.chats;
        m.food = c.foods;
        EXPECT_EQ(MemoryHandlers::recentMemoriesText(m), c.want);
    }
}

TEST(MemoryHandlers, RecentMemoriesAreShownAndSpokenOnlyWhenTheVoiceMay) {
    MemoryFixture f;
    f.handlers->showRecentMemories();
    ASSERT_TRUE(f.h.world().pet.bubble);
    EXPECT_EQ(f.h.world().pet.bubble->text, "non ricordo niente ancora");
    EXPECT_DOUBLE_EQ(f.h.world().pet.bubble->duration, 3.0);
    EXPECT_EQ(f.h.voice->spoken, QStringList{"non ricordo niente ancora"});

    f.quiet();
    f.h.world().memory.addChat(ChatMessage{QDateTime(), true, "come stai?", std::nullopt}, PetMemory::chatLimit);
    f.h.voice->busy = true;
    f.handlers->showRecentMemories();
    ASSERT_TRUE(f.h.world().pet.bubble);
    EXPECT_EQ(f.h.world().pet.bubble->text, "chat: tu: \"come stai?\"");
    EXPECT_DOUBLE_EQ(f.h.world().pet.bubble->duration, 8.0);
    EXPECT_FALSE(f.h.world().pet.bubble->isSpontaneous);
    EXPECT_EQ(f.h.voice->spoken.size(), 1);  // busy: shown, not spoken

    f.quiet();
    f.h.voice->busy = false;
    f.h.voice->on = false;
    f.handlers->showRecentMemories();
    EXPECT_EQ(f.h.voice->spoken.size(), 1);
}

TEST(MemoryHandlers, ClearingTheClipboardHistoryEmptiesFileWorldAndVisiblePicker) {
    MemoryFixture f;
    ClipboardHistoryStore::add("prima");
    f.h.world().clipboard.clipboardHistory = ClipboardHistoryStore::add("seconda");
    ASSERT_EQ(ClipboardHistoryStore::load().size(), 2u);
    int pickerRefreshes = 0;
    MemoryHandlers::Hooks hooks;
    hooks.refreshVisibleClipboardPicker = [&] { ++pickerRefreshes; };
    MemoryHandlers handlers(f.h.world(), f.prompts, hooks, &f.store);

    handlers.clearClipboardHistory();
    EXPECT_TRUE(ClipboardHistoryStore::load().empty());
    EXPECT_TRUE(QFileInfo::exists(ClipboardHistoryStore::url()));
    EXPECT_TRUE(f.h.world().clipboard.clipboardHistory.empty());
    EXPECT_EQ(pickerRefreshes, 1);
    EXPECT_EQ(f.bubbles(), QStringList{"dimenticati tutti gli appunti"});
}
