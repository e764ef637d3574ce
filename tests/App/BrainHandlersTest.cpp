#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QCoro/QCoroTask>

#include "App/BrainHandlers.h"
#include "Brain/Router/LLMRouter.h"
#include "support/FakeGeminiServer.h"
#include "support/WorldFakes.h"

namespace {

struct BrainFixture {
    WorldHarness h;
    int refreshes = 0;
    std::vector<LLMSettings> saved;
    BrainHandlers handlers{h.world(), [this] { ++refreshes; }, [this](const LLMSettings& s) { saved.push_back(s); }};
    BrainFixture() {
        handlers.keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::keyring, {}}; };
    }
    LLMRouter& router() { return *handlers.router(); }
    // The line shown last (current, or queued behind it).
    QString bubble() {
        const Pet& pet = h.world().pet;
        if (!pet.bubbleQueue.empty()) return pet.bubbleQueue.back().text;
        return pet.bubble ? pet.bubble->text : QString();
    }
    // No line on show or queued: the next one shows at once.
    void quiet() {
        h.world().pet.bubble.reset();
        h.world().pet.bubbleQueue.clear();
    }
    void setKey(const QString& key) {
        LLMSettings s = router().settings();
        s.geminiApiKey = key;
        router().setSettings(s);
    }
};

}  // namespace

TEST(BrainHandlers, SwitchesStoreSaveRefreshAndConfirm) {
    BrainFixture f;
    f.handlers.setBackendZero();
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::zero);
    EXPECT_EQ(f.bubble(), "ora uso il cervello Zero (gratis, semplice)");
    EXPECT_EQ(f.refreshes, 1);
    ASSERT_EQ(f.saved.size(), 1u);

    f.handlers.setBackendOllama();
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::ollama);
    EXPECT_EQ(f.bubble(), "ora penso in locale");

    // Nothing reachable: auto is stored and the pet says it will use the zero brain.
    f.handlers.setBackendAuto();
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::auto_);
    EXPECT_EQ(f.bubble(), "uso il cervello Zero");

    // Checks that fail change nothing and save nothing.
    const size_t saves = f.saved.size();
    f.handlers.setBackendGemini();
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::auto_);
    EXPECT_TRUE(f.bubble().contains("portachiavi"));
    // Without a keyring the key would go to the private file: the pet does not promise a keyring.
    f.handlers.keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::privateFile, "~/.config/Tarbik/credentials.json"}; };
    f.handlers.setBackendGemini();
    EXPECT_FALSE(f.bubble().contains("portachiavi"));
    EXPECT_TRUE(f.bubble().contains("file privato")) << f.bubble().toStdString();
    f.handlers.setBackendApple();
    EXPECT_EQ(f.bubble(), "Apple Intelligence non c'è: Questa versione di Tarbik non include il cervello Apple Intelligence.");
    EXPECT_EQ(f.saved.size(), saves);

    // With a key of the user's own the cloud can be chosen, and auto says it uses the cloud.
    f.setKey("k");
    f.handlers.setBackendGemini();
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::gemini);
    EXPECT_EQ(f.bubble(), "ora penso nel cloud 🥕");
    f.handlers.setBackendAuto();
    EXPECT_EQ(f.bubble(), "uso il cloud 🥕");

    // The radio buttons' identifiers are the raw values, exactly.
    f.handlers.pickBackend("zero");
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::zero);
    f.handlers.pickBackend("Auto");
    f.handlers.pickBackend("");
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::zero);
}

TEST(BrainHandlers, BackgroundSwitchTellsTheStateNowInForce) {
    BrainFixture f;
    f.handlers.toggleAIForBackground();
    EXPECT_EQ(f.bubble(), "spontanee con AI: SPENTE (cervello zero)");
    f.handlers.toggleAIForBackground();
    EXPECT_EQ(f.bubble(), "spontanee con AI: ATTIVE");
}

TEST(BrainHandlers, KeyDialogOutcomesAndModelChoice) {
    BrainFixture f;
    f.handlers.setBackendOllama();
    f.handlers.saveGeminiKey("  AIza-secret \n");
    EXPECT_EQ(f.router().settings().geminiApiKey, "AIza-secret");
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::auto_);
    EXPECT_EQ(f.bubble(), "API key salvata!");

    f.handlers.setBackendGemini();
    f.handlers.saveGeminiKey("   ");  // an empty field removes the key but keeps the brain
    EXPECT_FALSE(f.router().settings().geminiApiKey);
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::gemini);
    EXPECT_EQ(f.bubble(), "nessuna API key salvata");

    // Nowhere to keep it: the key is used, and the pet never says it was saved.
    f.handlers.keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::nowhere, {}}; };
    f.handlers.saveGeminiKey("AIza-altro");
    EXPECT_EQ(f.router().settings().geminiApiKey, "AIza-altro");
    EXPECT_EQ(f.bubble(), "API key in uso, ma non riesco a salvarla da nessuna parte: al prossimo avvio dovrai rimetterla");
    f.handlers.keyPlace = [] { return KeyPlace::Place{KeyPlace::Kind::keyring, {}}; };

    f.setKey("k");
    f.handlers.removeGeminiKey();
    EXPECT_FALSE(f.router().settings().geminiApiKey);
    EXPECT_EQ(f.router().settings().backend, LLMBackendKind::auto_);
    EXPECT_EQ(f.bubble(), "API key rimossa");

    const int refreshes = f.refreshes;
    f.handlers.pickGeminiModelInSettings("gemini-3.6-flash");
    EXPECT_EQ(f.router().settings().geminiModel, "gemini-3.6-flash");
    EXPECT_EQ(f.refreshes, refreshes);  // the settings window shows it; the panel is not rebuilt
    f.handlers.pickGeminiModelInSettings("auto");
    EXPECT_FALSE(f.router().settings().geminiModel);
    EXPECT_EQ(f.bubble(), "modello: auto");
}

TEST(BrainHandlers, ModelListParsingAndPick) {
    const auto ids = BrainHandlers::generatingModels(R"({"models":[
        {"name":"models/gemini-embedding-001","supportedGenerationMethods":["embedContent"]},
        {"name":"models/gemini-3.6-flash","supportedGenerationMethods":["generateContent"]},
        {"name":"models/other","supportedGenerationMethods":["countTokens","generateContent"]},
        {"name":"models/gemini-3.1-flash-lite","supportedGenerationMethods":["generateContent"]}]})");
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, QStringList({"gemini-3.6-flash", "other", "gemini-3.1-flash-lite"}));
    EXPECT_EQ(BrainHandlers::pickGeminiModel(*ids), "gemini-3.1-flash-lite");
    EXPECT_EQ(BrainHandlers::pickGeminiModel({"pro", "a-flash-1", "b-flash-2"}), "a-flash-1");
    EXPECT_EQ(BrainHandlers::pickGeminiModel({"pro", "ultra"}), "pro");
    EXPECT_EQ(BrainHandlers::pickGeminiModel({}), std::nullopt);
    EXPECT_EQ(BrainHandlers::generatingModels(R"({})"), QStringList());
    EXPECT_EQ(BrainHandlers::generatingModels(R"({"models":[{"supportedGenerationMethods":[]}]})"), std::nullopt);
    EXPECT_EQ(BrainHandlers::generatingModels("not json"), std::nullopt);
}

TEST(BrainHandlers, AutoPickAgainstTheCloudModelsList) {
    BrainFixture f;
    FakeGeminiServer gemini;
    f.h.home.defaults().setString("gemini.baseURL", gemini.baseUrl());

    f.quiet();
    QCoro::waitFor(f.handlers.autoPickGeminiModel());
    EXPECT_EQ(f.bubble(), "prima inserisci la API key");
    EXPECT_TRUE(gemini.http.requests().empty());

    QGuiApplication::clipboard()->setText("prima");
    f.setKey("wrong-key");  // the service refuses it
    f.quiet();
    QCoro::waitFor(f.handlers.autoPickGeminiModel());
    EXPECT_EQ(f.bubble(), "non riesco a contattare Google (HTTP 403)");
    EXPECT_FALSE(f.router().settings().geminiModel);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "prima");
    // The key is never part of the address.
    ASSERT_FALSE(gemini.http.requests().empty());
    EXPECT_FALSE(gemini.http.requests().back().query.contains("wrong-key"));

    f.setKey(gemini.key);
    f.quiet();
    QCoro::waitFor(f.handlers.autoPickGeminiModel());
    EXPECT_EQ(f.bubble(), "uso gemini-3.1-flash-lite (lista negli appunti)");
    EXPECT_EQ(f.router().settings().geminiModel, "gemini-3.1-flash-lite");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "gemini-3.6-flash\ngemini-3.7-flash\ngemini-3.1-flash-lite");

    // A key that may use no generating model.
    gemini.models = {"gemini-embedding-001"};
    f.quiet();
    QCoro::waitFor(f.handlers.autoPickGeminiModel());
    EXPECT_EQ(f.bubble(), "nessun modello disponibile per la tua key");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}
