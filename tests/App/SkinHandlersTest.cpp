/*
 * Exercises the skin and accessory handlers through a fixture whose hooks count refreshes and
 * answer the choosers with preset values. Most tests call a handler, then compare the defaults,
 * the last bubble and the scripted alerts. Imports are asynchronous: a test starts one, waits for
 * it to settle while the event loop runs, and only then reads the alert. The last test builds its
 * handlers without the fixture, because it has to destroy them while an import is running.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "App/SkinHandlers.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace {

// Member order matters. The handlers are built from the world and the prompts, so they are
// declared after both, and being last they are also destroyed first, while the counters that their
// hooks write to still exist.
struct SkinHandlersFixture {
    WorldHarness h;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    int redraws = 0, panels = 0, reloads = 0;
    std::optional<QString> chosenPath;
    std::optional<int> chosenRow;
    QStringList listTitles;
    SkinHandlers handlers{h.world(), prompts, hooks()};

    // The hooks capture the fixture itself and read the preset answers when they are called, so a
    // test can change an answer after construction. An empty optional stands for a cancelled
    // dialog.
    SkinHandlers::Hooks hooks() {
        SkinHandlers::Hooks k;
        k.redrawPet = [this] { ++redraws; };
        k.refreshPanel = [this] { ++panels; };
        k.reloadSettings = [this] { ++reloads; };
        k.choosePackage = [this](const QString&, const QString&, const QString&) { return chosenPath; };
        k.chooseFromList = [this](const HandlerAlert&, const QStringList& titles) {
            listTitles = titles;
            return chosenRow;
        };
        return k;
    }
    Defaults& d() { return h.home.defaults(); }
    // The newest line is at the back of the queue; the shown bubble is the newest only when
    // nothing is queued. With neither, the result is an empty string.
    QString lastBubble() {
        const Pet& pet = h.world().pet;
        if (!pet.bubbleQueue.empty()) return pet.bubbleQueue.back().text;
        return pet.bubble ? pet.bubble->text : QString();
    }
    // The import runs on a worker; its alert comes through the event loop.
    bool settle() {
        // Waiting this way keeps processing events, which a plain blocking wait would not do. It
        // returns false if the import is still running after 20 seconds, so callers assert on it
        // before reading results.
        return QTest::qWaitFor([this] { return !handlers.importRunning(); }, 20000);
    }
    // Creates the missing parent folders first, because saving an image does not create them.
    void writeFrame(const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        img.save(path, "PNG");
    }
};

}  // namespace

TEST(SkinHandlers, LookChoicesExcludeOneAnother) {
    SkinHandlersFixture f;
    // An empty optional means that the key must be absent, not merely empty. A null bubble means
    // that the row does not check what is said.
    struct Row {
        const char* identifier;
        std::optional<QString> skin;
        std::optional<int> realm;
        const char* bubble;
    };
    const Row rows[] = {
        {"skin:zevevodo", QString("zevevodo"), std::nullopt, "ora sono Zevevodo 🤠 ✨"},
        {"realm:3", std::nullopt, 3, nullptr},
        {"realm:", std::nullopt, 0, nullptr},
        {"realm:abc", std::nullopt, 0, nullptr},
        {"", std::nullopt, std::nullopt, "ora sono me stesso (dal DNA) ✨"},
    };
    // The rows run on one fixture, so each starts from the look the previous one left. That is how
    // exclusion shows: "realm:3" must remove the skin stored by the first row, and the empty
    // identifier must remove the realm 0 left by "realm:abc".
    for (const Row& r : rows) {
        SCOPED_TRACE(r.identifier);
        f.handlers.pickAspetto(r.identifier);
        EXPECT_EQ(f.d().optionalString("skin.active"), r.skin);
        // The key's presence is tested first because realm 0 is a valid stored result here, and a
        // plain integer read could not tell it from a missing key.
        EXPECT_EQ(f.d().contains("pet.forcedRealm") ? std::optional<int>(f.d().intValue("pet.forcedRealm")) : std::nullopt, r.realm);
        if (r.bubble) EXPECT_EQ(f.lastBubble(), QString::fromUtf8(r.bubble));
    }
    // An unknown identifier changes nothing and says nothing.
    const int redraws = f.redraws;
    f.handlers.pickAspetto("boh:1");
    EXPECT_EQ(f.redraws, redraws);
    // The button form leaves a forced realm in place.
    f.handlers.pickAspetto("realm:2");
    f.handlers.pickSkinInSettings("pikachu");
    EXPECT_EQ(f.d().intValue("pet.forcedRealm"), 2);
    EXPECT_EQ(f.d().stringValue("skin.active"), "pikachu");
    // An empty name removes the key instead of storing an empty string.
    f.handlers.pickSkinInSettings("");
    EXPECT_FALSE(f.d().contains("skin.active"));
    EXPECT_EQ(f.lastBubble(), "ora sono il mio aspetto classico ✨");
}

TEST(SkinHandlers, AccessoriesAreWornBeyondTheSlotsWithAMessage) {
    SkinHandlersFixture f;
    // With two slots, the third accessory is the first to go over. It is still worn, and the
    // message gives the count as 3/2.
    f.h.world().pet.stats.accessorySlots = 2;
    f.handlers.toggleGadget(QVariant(QString("wings")));
    EXPECT_EQ(f.lastBubble(), "🦋 ali addosso");
    f.handlers.toggleGadget(QVariant(QString("hat")));
    f.handlers.toggleGadget(QVariant(QString("tail")));
    EXPECT_EQ(f.lastBubble(), "🐈 coda addosso (slot pieni: 3/2)");
    EXPECT_EQ(f.h.world().pet.stats.equippedAccessories, (QStringList{"wings", "hat", "tail"}));
    f.handlers.toggleGadget(QVariant(QString("hat")));
    EXPECT_EQ(f.lastBubble(), "🎩 cappello tolto");
    f.handlers.toggleGadget(QVariant(42));  // not a string: nothing
    // Taking one off keeps the order of the others, and the non-string value has changed nothing.
    EXPECT_EQ(f.h.world().pet.stats.equippedAccessories, (QStringList{"wings", "tail"}));
    // The settings checkbox: no slot check, no bubble; saved with the statistics.
    f.h.world().pet.bubble.reset();
    f.h.world().pet.bubbleQueue.clear();
    f.handlers.toggleGadgetFromSettings("halo");
    EXPECT_EQ(f.lastBubble(), QString());
    // Read back through the store, not from the pet in memory, so this fails if the change was not
    // saved.
    EXPECT_EQ(f.h.stats->load()->equippedAccessories, (QStringList{"wings", "tail", "halo"}));
    f.handlers.clearGadgetsAction();
    EXPECT_TRUE(f.h.world().pet.stats.equippedAccessories.isEmpty());
    EXPECT_EQ(f.lastBubble(), "accessori rimossi 🧹");
}

TEST(SkinHandlers, ImportReportListsAtMostSixMissingActionsAndFourBadFrames) {
    UserSkins::ImportReport r;
    r.installedSkinName = "gatto_nero";
    // Eight missing actions give w0 to w5 and a line for the other 2. Nine bad frames stop after
    // f3.
    for (int i = 0; i < 8; ++i) r.fallbackWarnings << QString("w%1").arg(i);
    for (int i = 0; i < 9; ++i) r.frameWarnings << QString("f%1").arg(i);
    const QStringList lines = SkinHandlers::importReportLines(r);
    EXPECT_EQ(lines.first(), "✅ Skin «Gatto Nero» importata e già selezionabile.");
    EXPECT_TRUE(lines.contains("· …e altre 2."));
    EXPECT_TRUE(lines.contains("· w5"));
    EXPECT_FALSE(lines.contains("· w6"));
    EXPECT_TRUE(lines.contains("· f3"));
    EXPECT_FALSE(lines.contains("· f4"));
    // With no skin name and no warnings, the report is the cameo line alone.
    UserSkins::ImportReport cameo;
    cameo.cameoInstalled = true;
    EXPECT_EQ(SkinHandlers::importReportLines(cameo), QStringList{"✅ Asset cameo installato."});
}

TEST(SkinHandlers, ImportThenRemoveTheWornSkin) {
    SkinHandlersFixture f;
    QTemporaryDir pkg;
    // The folder name becomes the skin's name: "gatto" is listed by that name and shown as
    // "Gatto".
    f.writeFrame(pkg.path() + "/gatto/actions/walk/walk_00.png");
    f.writeFrame(pkg.path() + "/gatto/actions/idle/idle_00.png");
    // A refused package: the alert carries the importer's sentence, nothing else happens.
    f.handlers.performSkinImport(pkg.path() + "/manca");
    ASSERT_TRUE(f.settle());
    // The size is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(f.prompts->asked.size(), 1u);
    EXPECT_EQ(f.prompts->asked[0].message, "Import annullato");
    EXPECT_EQ(f.prompts->asked[0].informative, "il file o la cartella scelti non esistono più.");
    EXPECT_EQ(f.reloads, 0);

    f.chosenPath = pkg.path() + "/gatto";
    f.handlers.importSkinDialog();
    EXPECT_EQ(f.lastBubble(), "sto importando la skin, un attimo… 🧩");
    // A second import while the first runs is refused with a word, and the first goes on.
    f.handlers.performSkinImport(pkg.path() + "/gatto");
    // The refusal comes at once, before the event loop turns again, so it can be read without
    // settling.
    ASSERT_EQ(f.prompts->asked.size(), 2u);
    EXPECT_EQ(f.prompts->asked[1].message, "Import annullato");
    EXPECT_EQ(f.prompts->asked[1].informative, "sto già importando un'altra skin: aspetta che finisca, poi riprova 🧩");
    // Drops the refusal, so that the running import's own alert lands at index 1.
    f.prompts->asked.pop_back();
    ASSERT_TRUE(f.settle());
    ASSERT_EQ(f.prompts->asked.size(), 2u);
    EXPECT_EQ(f.prompts->asked[1].message, "🧩 Import riuscito");
    EXPECT_TRUE(f.prompts->asked[1].informative.startsWith("✅ Skin «Gatto» importata e già selezionabile."));
    EXPECT_EQ(f.lastBubble(), "una nuova skin, «Gatto» 🧩");
    EXPECT_EQ(f.reloads, 1);
    EXPECT_FALSE(f.d().contains("skin.active"));  // imported, not chosen

    // Worn by hand, since importing does not select the skin; the removal below must then clear
    // this key too.
    f.d().setString("skin.active", "gatto");
    f.chosenRow.reset();  // "Annulla"
    f.handlers.manageImportedSkinsDialog();
    EXPECT_EQ(UserSkins::listNames(), QStringList{"gatto"});
    // The list was offered even though the choice was cancelled, and the skin is still installed.
    EXPECT_EQ(f.listTitles, QStringList{"Gatto"});
    // The chosen row is an index into the offered titles, so 0 is "Gatto".
    f.chosenRow = 0;
    f.handlers.manageImportedSkinsDialog();
    EXPECT_TRUE(UserSkins::listNames().isEmpty());
    EXPECT_FALSE(f.d().contains("skin.active"));
    // Nothing left to remove: the plain notice.
    f.handlers.manageImportedSkinsDialog();
    EXPECT_EQ(f.prompts->asked.back().message, "Nessuna skin importata");
}

// A skin whose pictures would not fit in memory (here one copied by hand into the skins folder) is
// never worn: a pick leaves the look as it was, with a word; worn from before, it comes off at start.
TEST(SkinHandlers, ASkinTooLargeToKeepInMemoryIsNotWorn) {
    SkinHandlersFixture f;
    const QString root = UserSkins::skinsRoot() + "/enorme";
    // One ordinary small frame, so the skin has a readable picture beside the huge one.
    f.writeFrame(root + "/actions/idle/idle_00.png");
    // 9000 × 9000 pixels by its header.
    QDir().mkpath(root + "/actions/walk");
    QFile huge(root + "/actions/walk/walk_00.png");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The length is passed explicitly because the bytes contain zeros, which would end a C string
    // early. No pixel data follows, so the refusal has to rest on the declared size: 9000 × 9000
    // is 81 million pixels, over the 64 million limit.
    huge.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x23\x28\0\0\x23\x28\x08\x06\0\0\0\0\0\0\0", 33));
    huge.close();
    const QString refused = "«Enorme» è troppo grande per me: i suoi frame superano i 64 milioni di pixel, resto come sono 🧩";
    f.handlers.pickAspetto("realm:3");
    f.handlers.pickAspetto("skin:enorme");
    EXPECT_EQ(f.lastBubble(), refused);
    EXPECT_FALSE(f.d().contains("skin.active"));
    // An accepted skin pick removes the forced realm, so finding it here shows that the refusal
    // came before any change to the look.
    EXPECT_EQ(f.d().intValue("pet.forcedRealm"), 3);
    EXPECT_EQ(f.reloads, 1);  // the settings show the look that stayed
    f.handlers.pickSkinInSettings("zevevodo");
    f.handlers.pickSkinInSettings("enorme");
    EXPECT_EQ(f.lastBubble(), refused);
    EXPECT_EQ(f.d().stringValue("skin.active"), "zevevodo");

    // A skin that fits gives no message and stays on.
    EXPECT_EQ(SkinHandlers::takeOffOversizedSkin(f.d()), std::nullopt);
    EXPECT_EQ(f.d().stringValue("skin.active"), "zevevodo");
    // Written straight to the defaults, because a pick would refuse it; this stands for a skin
    // worn from before.
    f.d().setString("skin.active", "enorme");
    EXPECT_EQ(SkinHandlers::takeOffOversizedSkin(f.d()),
              QString("«Enorme» è troppo grande per me: i suoi frame superano i 64 milioni di pixel, così torno al mio "
                      "aspetto di sempre 🧩"));
    EXPECT_FALSE(f.d().contains("skin.active"));
}

// Handlers that go while an import runs (the pet quitting): the worker stops, and its result lands
// nowhere.
TEST(SkinHandlers, AnImportOutlivedByItsHandlersEndsQuietly) {
    WorldHarness h;
    // Shared with the handlers, so the list of alerts can still be read after they are destroyed.
    auto prompts = std::make_shared<ScriptedPrompts>();
    QTemporaryDir pkg;
    for (const char* frame : {"/gatto/actions/walk/walk_00.png", "/gatto/actions/idle/idle_00.png"}) {
        QDir().mkpath(QFileInfo(pkg.path() + frame).absolutePath());
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        img.save(pkg.path() + frame, "PNG");
    }
    auto handlers = std::make_unique<SkinHandlers>(h.world(), prompts, SkinHandlers::Hooks{});
    handlers->performSkinImport(pkg.path() + "/gatto");
    // Confirms that the import is still under way when the handlers are destroyed on the next
    // line.
    EXPECT_TRUE(handlers->importRunning());
    handlers.reset();
    // The order matters: first the worker has to finish, then the events it may have posted are
    // delivered. Checking for alerts before both would pass even if one were still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts->asked.empty());
}
