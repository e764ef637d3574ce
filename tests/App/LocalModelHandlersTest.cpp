#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QScrollArea>

#include "App/LocalModelHandlers.h"
#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Brain/Router/LLMRouter.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/FakeOllamaServer.h"
#include "support/WorldFakes.h"

namespace {
struct LocalFixture {
    WorldHarness h;
    FakeOllamaServer ollama;
    int installHelp = 0;
    LocalModelHandlers handlers{h.world(), [] {}, [this] { ++installHelp; }};
    LocalFixture() {
        h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
    }
    // The line shown last (current, or queued behind it).
    QString bubble() {
        const Pet& pet = h.world().pet;
        if (!pet.bubbleQueue.empty()) return pet.bubbleQueue.back().text;
        return pet.bubble ? pet.bubble->text : QString();
    }
};
}  // namespace

TEST(LocalModelHandlers, ProgressShowsOneLinePerCrossedFiveStep) {
    int last = -1;
    QStringList shown;
    for (int pct : {3, 4, 5, 9, 10, 37, 38})
        if (auto line = LocalModelHandlers::progressLine("m", 100 * 1048576, qint64(pct) * 1048576, last)) shown << *line;
    EXPECT_EQ(shown, QStringList({"scarico m: 5% • 5/100 MB", "scarico m: 10% • 10/100 MB", "scarico m: 37% • 37/100 MB"}));
    EXPECT_FALSE(LocalModelHandlers::progressLine("m", 0, 0, last));
}

TEST(LocalModelHandlers, ReadyModelNeedsNoDownload) {
    LocalFixture f;
    EXPECT_TRUE(QCoro::waitFor(f.handlers.ensureOllamaModel("gemma4")));  // "gemma4:latest" is installed
    EXPECT_EQ(f.bubble(), "controllo se ho il modello gemma4…");
    EXPECT_TRUE(f.h.log->texts("ollama-pull").isEmpty());
    EXPECT_TRUE(f.h.log->texts("ollama-setup").isEmpty());
}

TEST(LocalModelHandlers, MissingModelIsPulledWithProgressAndLogged) {
    LocalFixture f;
    f.ollama.pullLines = {"{\"status\":\"pulling manifest\"}\n",
                          "{\"status\":\"pulling a\",\"total\":104857600,\"completed\":4194304}\n",
                          "{\"status\":\"pulling a\",\"total\":104857600,\"completed\":38797312}\n",
                          "{\"status\":\"success\"}\n"};
    EXPECT_TRUE(QCoro::waitFor(f.handlers.ensureOllamaModel("qwen2.5:0.5b")));
    EXPECT_EQ(f.h.log->texts("ollama-pull"), QStringList({"starting pull for qwen2.5:0.5b", "completed for qwen2.5:0.5b"}));
    EXPECT_EQ(f.bubble(), "qwen2.5:0.5b: success…");

    // A broken pull is reported with the manual command.
    f.ollama.pullLines = {"{\"status\":\"pulling a\",\"total\":100,\"completed\":10}\n"};
    f.ollama.pullCutShort = true;
    EXPECT_FALSE(QCoro::waitFor(f.handlers.ensureOllamaModel("llama3.2:1b")));
    EXPECT_EQ(f.bubble(), "download fallito 😢 prova manualmente: ollama pull llama3.2:1b");
    EXPECT_EQ(f.h.log->texts("ollama-pull").back(), "FAILED for llama3.2:1b");
}

TEST(LocalModelHandlers, SwitchingAnnouncesTheSizeClassChange) {
    LocalFixture f;
    World& w = f.h.world();
    f.h.home.defaults().setString("Ollama.model", "gemma3:270m");
    QCoro::waitFor(f.handlers.switchOllamaModel("gemma4"));
    const QStringList up = {"evviva, torno all'italiano!", "finalmente un cervello vero ✨",
                            "ah, mi mancavano le parole italiane!"};
    EXPECT_TRUE(up.contains(f.bubble())) << f.bubble().toStdString();
    EXPECT_EQ(w.defaults().stringValue("Ollama.model"), "gemma4");

    f.h.home.defaults().setBool("LLMRouter.localEnabled", false);
    QCoro::waitFor(f.handlers.switchOllamaModel("qwen2.5:7b"));
    EXPECT_EQ(f.bubble(), "salvato qwen2.5:7b, ma il cervello locale è SPENTO");

    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
    f.handlers.pickOllamaModelInSettings("gemma4");
    EXPECT_EQ(f.bubble(), "modello locale: 🦁 gemma4");
}

// The settings pop-up only chooses the model: nothing is asked of the server, nothing unloaded or
// downloaded. A listing asked after the pick is the only request the server sees.
TEST(LocalModelHandlers, PickingInSettingsStoresTheModelAndContactsNoServer) {
    LocalFixture f;
    f.h.home.defaults().setString("Ollama.model", "qwen2.5:1.5b");
    f.ollama.loaded = {"qwen2.5:1.5b"};
    const struct {
        const char* model;
        const char* line;
    } picks[] = {{"gemma4", "modello locale: 🦁 gemma4"},
                 {"qwen2.5:7b", "modello locale: 🦁 qwen2.5:7b"},
                 {"gemma3:270m", "modello locale: 🐭 gemma3:270m"}};
    for (const auto& p : picks) {
        f.handlers.pickOllamaModelInSettings(p.model);
        EXPECT_EQ(f.h.home.defaults().stringValue("Ollama.model"), p.model);
        EXPECT_EQ(f.bubble(), QString::fromUtf8(p.line));
    }
    EXPECT_EQ(QCoro::waitFor(OllamaSetup::listInstalledModels()), QStringList{"gemma4:latest"});
    ASSERT_EQ(f.ollama.http.requests().size(), 1u);
    EXPECT_EQ(f.ollama.http.requests()[0].path, "/api/tags");
    EXPECT_EQ(f.ollama.loaded, QStringList{"qwen2.5:1.5b"});
}

// The server holds the old model; after the switch it must hold it no more, and the new one must
// not have been dropped in its place.
TEST(LocalModelHandlers, SwitchingUnloadsTheOldModelNotTheNewOne) {
    WorldHarness h;
    FakeOllamaServer ollama;
    ollama.installed = {"gemma3:270m", "gemma4:latest"};
    ollama.loaded = {"gemma3:270m"};
    h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    h.home.defaults().setString("Ollama.model", "gemma3:270m");
    LLMRouterBackends backends;
    backends.unloadLocal = LLMRouterBackends::standard().unloadLocal;
    h.router = std::make_shared<LLMRouter>(LLMSettings{}, backends, &h.home.defaults(), &h.clock);
    LocalModelHandlers handlers(h.world(), [] {}, [] {});
    QCoro::waitFor(handlers.switchOllamaModel("gemma4"));
    const auto unloads = [&] {
        QStringList models;
        for (const auto& body : ollama.bodies("/api/generate"))
            if (body.value("keep_alive", -1) == 0) models << QString::fromStdString(body.value("model", std::string()));
        return models;
    };
    for (int i = 0; i < 200 && unloads().isEmpty(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(unloads(), QStringList({"gemma3:270m"}));
    EXPECT_FALSE(ollama.loaded.contains("gemma3:270m"));
    EXPECT_EQ(h.home.defaults().stringValue("Ollama.model"), "gemma4");

    // Switching to the model already in use drops nothing.
    QCoro::waitFor(handlers.switchOllamaModel("gemma4"));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(unloads(), QStringList({"gemma3:270m"}));
}

TEST(LocalModelHandlers, RefreshCountsTheModels) {
    LocalFixture f;
    f.ollama.installed = {"a", "b"};
    QCoro::waitFor(f.handlers.refreshOllamaModels());
    EXPECT_EQ(f.bubble(), "trovati 2 modelli in locale");
}

// A model downloaded from the open "Cervello" section reads installed there as soon as the
// download ends: chosen in the local models' list, or with the gemma4 button.
TEST(LocalModelHandlers, ADownloadedModelShowsInstalledInTheOpenSettings) {
    WorldHarness h;
    FakeOllamaServer ollama;
    ollama.installed = {"llama3.2:1b"};
    h.home.defaults().setString("ollama.baseURL", ollama.baseUrl());
    h.home.defaults().setString("Ollama.model", "llama3.2:1b");
    OllamaBackend::setCachedInstalledModels({"llama3.2:1b"});
    LocalModelHandlers handlers(h.world(), [] { SettingsWindow::reloadCurrent(); }, [] {});
    SettingsWindow* window = SettingsWindow::show(&h.world(), nullptr);
    window->selectSection(1);
    // The local models' list item of `id`, and whether the section says gemma4 is ready.
    const auto itemOf = [&](const QString& id) {
        for (auto* combo : window->currentContent()->findChildren<QComboBox*>())
            if (const int i = combo->findData(id); i >= 0 && combo->count() > 5) return combo->itemText(i);
        return QString();
    };
    const auto gemmaReady = [&] {
        for (auto* l : window->currentContent()->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("✓ gemma4 è installato e pronto.")) return true;
        return false;
    };
    ASSERT_TRUE(itemOf("qwen2.5:0.5b").endsWith("— non installato)")) << itemOf("qwen2.5:0.5b").toStdString();
    ASSERT_FALSE(gemmaReady());

    QCoro::waitFor(handlers.switchOllamaModel("qwen2.5:0.5b"));
    EXPECT_EQ(ollama.bodies("/api/pull").size(), 1u);
    EXPECT_TRUE(itemOf("qwen2.5:0.5b").endsWith("(installato)")) << itemOf("qwen2.5:0.5b").toStdString();

    QCoro::waitFor(handlers.downloadGemma4FromSettings());
    EXPECT_EQ(ollama.bodies("/api/pull").size(), 2u);
    EXPECT_TRUE(gemmaReady());
    delete window;
    OllamaBackend::setCachedInstalledModels({});
}
