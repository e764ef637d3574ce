/*
 * Runs the handlers behind the voice, personality and stats menus against a fake world and checks
 * what the user would notice: the lines the pet says, the dialogs asked and the values left in the
 * stores. Button presses are scripted, so a press has to be queued before the handler that opens
 * its dialog is called. The pet's bubbles are shared by all steps of a test, and quietPet empties
 * them where an older line could blur the next check. Opening a file and translating finish after
 * the call returns, so those tests keep the event loop or the world's frames running until the
 * outcome shows.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QCoro/QCoroTask>

#include "App/PersonalityHandlers.h"
#include "App/StatsReset.h"
#include "App/VoiceHandlers.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/Services/PetVoice.h"
#include "Model/JsonAdapters.h"
#include "Model/PersonalitySettings.h"
#include "Platform/System/FileOpener.h"
#include "Storage/EnglishPersonalityStore.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/FakeLLMBackend.h"
#include "support/FakePrograms.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace {

// Refuses every clip: the caller gets null, plus an error text if it passed a place for one, and
// the end-of-clip callback is never called. Tests using it need no sound device.
class MuteAudio final : public AudioOutput {
public:
    std::unique_ptr<AudioClip> play(const QByteArray&, const QString&, std::function<void()>, QString* error) override {
        if (error) *error = QStringLiteral("muto");
        return nullptr;
    }
};

// Notes each text handed to speak instead of saying it, so a test can prove silence by finding the
// list empty. speak doesn't raise the speaking flag; a test that wants a busy synth sets it by
// hand, and stop lowers it.
class BusySynth final : public SpeechSynth {
public:
    QStringList spoken;
    bool speaking = false;
    void speak(const QString& text, const QString&, double, double) override { spoken << text; }
    void stop() override { speaking = false; }
    bool isSpeaking() const override { return speaking; }
    QList<VoiceInfo> voices() const override { return {}; }
};

// The bubble on screen comes first, then the waiting ones in queue order. Comparing the result
// with a single line therefore also proves that nothing else waits behind it.
QStringList shownLines(World& w) {
    QStringList out;
    if (w.pet.bubble) out << w.pet.bubble->text;
    for (const auto& b : w.pet.bubbleQueue) out << b.text;
    return out;
}
// Both parts have to go: with only the bubble reset, queued lines would still turn up in
// shownLines.
void quietPet(World& w) {
    w.pet.bubble.reset();
    w.pet.bubbleQueue.clear();
}

// Members are built in the order they are declared, and that order matters: voice takes the
// harness's clock and defaults and the synth, and handlers, made last, refer to all of them and
// are destroyed first. The hooks capture this, so a fixture has to stay where it was built.
struct VoiceFixture {
    WorldHarness h;
    std::shared_ptr<BusySynth> synth = std::make_shared<BusySynth>();
    PetVoice voice{h.clock, h.home.defaults(), synth, std::make_shared<MuteAudio>()};
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    // One entry for each call of the save hook, so the size tells how often the settings were
    // written.
    std::vector<LLMSettings> saved;
    // The web-search key as the hooks store it; nullopt means there is none.
    std::optional<QString> tavily;
    bool vaultWorks = true;
    // Read by the hook at each call, so a test can change it between two dialogs.
    KeyPlace::Place place{KeyPlace::Kind::keyring, {}};
    std::unique_ptr<VoiceHandlers> handlers;
    VoiceFixture() {
        // A path with no program behind it, so that no real speech command starts from a test.
        voice.sayProgram = QStringLiteral("/nonexistent/say");
        VoiceHandlers::Hooks hooks;
        hooks.saveSettings = [this](const LLMSettings& s) { saved.push_back(s); };
        hooks.tavilyKey = [this] { return tavily; };
        hooks.setTavilyKey = [this](const std::optional<QString>& k) {
            // Refusing comes before the assignment, so a failed save leaves the earlier value as
            // it was and the handler learns of it only through the false.
            if (!vaultWorks) return false;
            tavily = k;
            return true;
        };
        hooks.keyPlace = [this] { return place; };
        handlers = std::make_unique<VoiceHandlers>(h.world(), voice, prompts, hooks);
        // Drops any line left from the set-up, so each test starts with an empty list.
        quietPet(h.world());
    }
    // Needs the harness to hold an LLMRouter, since the cast gives null for another type. The
    // reference outlives the temporary pointer because the harness keeps its own share of the
    // router.
    LLMRouter& router() { return *std::dynamic_pointer_cast<LLMRouter>(h.router); }
};

}  // namespace

TEST(VoiceHandlers, SwitchAndVoiceChoiceSpeakOnlyWhenOn) {
    VoiceFixture f;
    // Off: choosing a voice changes it silently; a non-text value changes nothing.
    f.handlers->pickMacVoiceInSettings(QVariant(42));
    EXPECT_FALSE(f.voice.voiceIdentifier());
    f.handlers->pickMacVoiceInSettings(QString("it-voce-1"));
    EXPECT_EQ(f.voice.voiceIdentifier(), QString("it-voce-1"));
    f.handlers->pickGoogleVoiceInSettings(QString("it-IT-Neural2-A"));
    EXPECT_EQ(f.voice.googleVoiceID(), QString("it-IT-Neural2-A"));
    // Covers both picks above: the system voice and the cloud voice changed while the switch was
    // off, and neither led to a sample.
    EXPECT_TRUE(f.synth->spoken.isEmpty());

    f.handlers->toggleVoice();
    // The fallback is the opposite of the expected value, false here and true after switching off
    // below. A switch that was never written to the defaults would thus fail the check instead of
    // passing by luck.
    EXPECT_TRUE(f.h.home.defaults().boolValue("PetVoice.enabled", false));
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"ora puoi sentirmi parlare"});

    // The empty cloud entry clears without a sample; the empty system entry means automatic.
    f.handlers->pickGoogleVoiceInSettings(QString(""));
    EXPECT_FALSE(f.voice.googleVoiceID());
    f.handlers->pickSystemVoice();
    EXPECT_FALSE(f.voice.voiceIdentifier());
    // Clearing removes the stored entry; an empty text left under the key would make contains
    // return true.
    EXPECT_FALSE(f.h.home.defaults().contains("PetVoice.googleVoice"));

    quietPet(f.h.world());
    f.handlers->toggleVoice();
    EXPECT_FALSE(f.h.home.defaults().boolValue("PetVoice.enabled", true));
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"ora taccio"});
}

TEST(VoiceHandlers, KeysGoToTheKeyringAndBlankMeansRemoval) {
    VoiceFixture f;
    // Button 0 confirms, and the text is what the user typed. The blanks and the newline around
    // it, as a paste often brings them, must be gone from what is stored.
    f.prompts->press(0, "  AIzaTTS123 \n");
    f.handlers->promptSetGoogleTTSKey();
    ASSERT_EQ(f.saved.size(), 1u);
    EXPECT_EQ(f.saved.back().googleTTSApiKey, QString("AIzaTTS123"));
    // The key has to arrive in two places: in the settings handed to the save hook and in the
    // router that is already running.
    EXPECT_EQ(f.router().settings().googleTTSApiKey, QString("AIzaTTS123"));
    EXPECT_TRUE(f.prompts->asked[0].secret);
    EXPECT_TRUE(f.prompts->asked[0].informative.contains("portachiavi"));
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"🔑 key TTS salvata — prova a parlarmi"});

    // The present key is shown; a blank entry removes it without a bubble.
    quietPet(f.h.world());
    f.prompts->press(0, "   ");
    f.handlers->promptSetGoogleTTSKey();
    EXPECT_EQ(f.prompts->asked[1].field, QString("AIzaTTS123"));
    EXPECT_FALSE(f.router().settings().googleTTSApiKey);
    EXPECT_TRUE(shownLines(f.h.world()).isEmpty());

    // The web-search key: "Rimuovi" only when one exists; a keyring that refuses is reported.
    f.prompts->press(0, " tvly-abc ");
    f.handlers->showTavilyKeyDialog();
    EXPECT_EQ(f.prompts->asked.back().buttons, QStringList({"Salva", "Annulla"}));
    EXPECT_EQ(f.tavily, QString("tvly-abc"));
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"API key Tavily salvata!"});
    // Index 2 is the third button, "Rimuovi". It exists only because the step before stored a key;
    // the first dialog had just "Salva" at 0 and "Annulla" at 1.
    f.prompts->press(2);
    f.handlers->showTavilyKeyDialog();
    EXPECT_EQ(f.prompts->asked.back().buttons.size(), 3);
    EXPECT_FALSE(f.tavily);
    // Each confirmation takes the place of the one before at once.
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"key Tavily rimossa"});

    quietPet(f.h.world());
    // The key was removed in the step before, so finding none after this refused save shows that
    // the new text was not kept anywhere the handler would read it back.
    f.vaultWorks = false;
    f.prompts->press(0, "tvly-new");
    f.handlers->showTavilyKeyDialog();
    EXPECT_FALSE(f.tavily);
    EXPECT_EQ(shownLines(f.h.world()), QStringList{"non riesco a salvare la key nel portachiavi: nessuna modifica fatta"});
}

// The dialogs say where the key really goes: with no keyring answering, the private file.
TEST(VoiceHandlers, KeyDialogsNameThePlaceTheKeyReallyGoes) {
    VoiceFixture f;
    f.place = {KeyPlace::Kind::privateFile, "~/.config/Tarbik/credentials.json"};
    // Button 1 cancels. The dialogs are opened only to read their text, and no key is stored.
    f.prompts->press(1);
    f.handlers->showTavilyKeyDialog();
    f.prompts->press(1);
    f.handlers->promptSetGoogleTTSKey();
    ASSERT_EQ(f.prompts->asked.size(), 2u);
    for (const auto& asked : f.prompts->asked) {
        EXPECT_TRUE(asked.informative.contains("nel file ~/.config/Tarbik/credentials.json, leggibile solo da te"))
            << asked.informative.toStdString();
        EXPECT_FALSE(asked.informative.contains("mai in chiaro")) << asked.informative.toStdString();
    }
    // The same handlers must word the next dialog differently, which works only if the place is
    // asked for each time a dialog opens and not once at construction.
    f.place = {KeyPlace::Kind::keyring, {}};
    f.prompts->press(1);
    f.handlers->showTavilyKeyDialog();
    EXPECT_TRUE(f.prompts->asked.back().informative.contains("nel portachiavi di sistema (mai in chiaro nei file di Tarbik)"));
}

TEST(VoiceHandlers, RefusedCloudVoiceIsToldOncePerRun) {
    VoiceFixture f;
    // A line is put on screen first so that the single line expected below proves two things: the
    // notice takes its place instead of waiting behind it, and the second refusal adds nothing.
    f.h.world().pet.showBubble("qualcosa", 5, false);
    f.handlers->handleGoogleTTSForbidden();
    f.handlers->handleGoogleTTSForbidden();
    ASSERT_EQ(shownLines(f.h.world()).size(), 1);
    EXPECT_TRUE(shownLines(f.h.world())[0].startsWith("🔒 voce Google bloccata (403)."));
}

TEST(VoiceHandlers, AMissingVoiceModuleIsSaidInABubble) {
    VoiceFixture f;
    // As with the refused voice, the notice must push this line aside; if it queued up behind it,
    // two lines would be counted.
    f.h.world().pet.showBubble("qualcosa", 5, false);
    f.handlers->handleVoiceModuleMissing();
    ASSERT_EQ(shownLines(f.h.world()).size(), 1);
    EXPECT_TRUE(shownLines(f.h.world())[0].startsWith("🔇 la voce e i suoni non sono disponibili: manca il modulo tarbik-voice"));
}

TEST(PersonalityHandlers, RenameTrimsAndIgnoresBlankOrUnchangedNames) {
    WorldHarness h;
    auto prompts = std::make_shared<ScriptedPrompts>();
    PersonalityHandlers handlers(h.world(), prompts, {});
    quietPet(h.world());
    // Three answers that must leave the name alone: only blanks, the name it already has, and a
    // new name given together with the cancel button. One check after the third covers them all.
    prompts->press(0, "   ");
    handlers.showRenameDialog();
    prompts->press(0, "Tarbik");
    handlers.showRenameDialog();
    prompts->press(1, "Pippo");
    handlers.showRenameDialog();
    EXPECT_EQ(h.world().personality.name, "Tarbik");
    EXPECT_TRUE(shownLines(h.world()).isEmpty());
    EXPECT_EQ(prompts->asked[0].field, QString("Tarbik"));

    prompts->press(0, "  Pippo\n");
    handlers.showRenameDialog();
    EXPECT_EQ(h.world().personality.name, "Pippo");
    // Loading from the store reads the name back from disk, so this shows that the rename was
    // saved and not just applied to the running world.
    EXPECT_EQ(PersonalityStore::load().name, "Pippo");
    EXPECT_EQ(shownLines(h.world()), QStringList{"ciao, ora sono Pippo!"});

    // A pasted block of lines becomes a name of one line, in the file, the bubble and the diary.
    quietPet(h.world());
    // The diary carries the name in its heading and in its text, and the rename has to reach both.
    h.world().tarbikMD = "# Pippo\nPippo mangia carote.\n";
    // Each run of blanks and line breaks shrinks to one space and the ends are cut: the break
    // after "Pippo" becomes one space, the "\r\n\n" with its two spaces becomes another, and the
    // trailing tab and newline vanish, which gives "Pippo il Grande".
    prompts->press(0, "Pippo\nil\r\n\n  Grande\t\n");
    handlers.showRenameDialog();
    EXPECT_EQ(h.world().personality.name, "Pippo il Grande");
    EXPECT_EQ(PersonalityStore::load().name, "Pippo il Grande");
    EXPECT_EQ(shownLines(h.world()), QStringList{"ciao, ora sono Pippo il Grande!"});
    EXPECT_EQ(h.world().tarbikMD, "# Pippo il Grande\nPippo il Grande mangia carote.\n");
    // Lines that collapse to the name it already has change nothing.
    quietPet(h.world());
    // This becomes "Pippo il Grande" again, so the comparison with the present name has to come
    // after the collapsing; comparing the raw text would announce a rename.
    prompts->press(0, "\nPippo il\nGrande\n");
    handlers.showRenameDialog();
    EXPECT_TRUE(shownLines(h.world()).isEmpty());
}

// The desktop's opener is xdg-open, faked first on PATH: one with no application for the type, one
// that hands the file over and returns, and one that runs the editor itself until it quits.
TEST(PersonalityHandlers, EditingSaysWhetherAnEditorHasTheFile) {
    WorldHarness h;
    FakePrograms programs;
    PersonalityHandlers::Hooks hooks;
    // The answer comes through done, with true when an application took the file. The handler has
    // to hold back its line until then, because the wording depends on it.
    hooks.openFile = [&h](const QString& path, std::function<void(bool)> done) {
        FileOpener::open(path, &h.world(), std::move(done));
    };
    PersonalityHandlers handlers(h.world(), std::make_shared<ScriptedPrompts>(), hooks);
    const QString personality = PersonalityStore::url();
    const QString diary = QDir(TarbikMDStore::baseDir()).filePath("tarbik.md");
    // These paths are pasted between single quotes into the shell scripts below, as bytes in the
    // local encoding.
    const QByteArray opened = programs.file("opened").toLocal8Bit();
    const QByteArray editorPid = programs.file("editor-pid").toLocal8Bit();
    // Complains on stderr and leaves with a failing code, without noting the file in the log.
    const QByteArray noApplication = "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    const QByteArray handsOver = "echo \"$1\" >> '" + opened + "'\nexit 0\n";
    // $$ is the shell's own process id, and exec puts sleep in the place of that shell under the
    // same id. The number written to the file is therefore that of the long-running "editor",
    // which the end of the test looks up.
    const QByteArray runsTheEditor = "echo $$ > '" + editorPid + "'\necho \"$1\" >> '" + opened + "'\nexec sleep 60\n";
    const QString editPersonality = "modifica, salva, poi 'Ricarica personalità' dal menu";
    struct Case {
        QByteArray xdgOpen;
        void (PersonalityHandlers::*open)();
        QString line;
    };
    const std::vector<Case> cases = {
        {noApplication, &PersonalityHandlers::openPersonalityJSON, "non riesco ad aprire il file: " + personality},
        {noApplication, &PersonalityHandlers::openTarbikMD, "non riesco ad aprire il file: " + diary},
        {handsOver, &PersonalityHandlers::openPersonalityJSON, editPersonality},
        {handsOver, &PersonalityHandlers::openTarbikMD, "modifica, salva, poi 'Ricarica diario' dal menu"},
        {runsTheEditor, &PersonalityHandlers::openPersonalityJSON, editPersonality},
    };
    for (const Case& c : cases) {
        // Each case puts its own script under the same program name, so this has to happen before
        // the handler is called.
        programs.add("xdg-open", c.xdgOpen);
        quietPet(h.world());
        (handlers.*c.open)();
        EXPECT_TRUE(shownLines(h.world()).isEmpty()) << "nothing is said before the opener has answered";
        // The answer arrives through the event loop, which this wait keeps turning. It ends as
        // soon as a line shows; the 20 seconds are only a limit, after which the next check fails
        // on an empty list.
        QTest::qWaitFor([&] { return !shownLines(h.world()).isEmpty(); }, 20000);
        EXPECT_EQ(shownLines(h.world()), QStringList{c.line}) << c.xdgOpen.constData();
    }
    QFile log(programs.file("opened"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Only the last three cases write to this log, in table order: personality, diary,
    // personality. A file opened twice or by a refusing script would show up as an extra line.
    EXPECT_EQ(QString::fromUtf8(log.readAll()), personality + "\n" + diary + "\n" + personality + "\n");
    // The editor that xdg-open runs is left running: it is the user's now.
    QFile pidFile(programs.file("editor-pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    // An empty or garbled file turns into 0, and kill with pid 0 signals the caller's whole
    // process group. The test must stop here rather than reach the SIGKILL below with that value.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists, so a result of 0 means
    // that the editor is still running.
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);
}

TEST(PersonalityHandlers, ReloadKeepsTheRunningPersonalityWhenTheFileIsBroken) {
    WorldHarness h;
    PersonalityHandlers handlers(h.world(), std::make_shared<ScriptedPrompts>(), {});
    PersonalitySettings p;
    p.name = "Nuvola";
    h.world().updatePersonality(p);
    quietPet(h.world());
    {
        // The inner scope closes the file, so the cut-off JSON is on disk before the reload reads
        // it.
        QFile f(PersonalityStore::url());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"name\": \"Rotto\",");
    }
    handlers.reloadPersonality();
    EXPECT_EQ(h.world().personality.name, "Nuvola");
    ASSERT_EQ(shownLines(h.world()).size(), 1);
    EXPECT_TRUE(shownLines(h.world())[0].startsWith("JSON personalità rotto: "));

    // A missing file is not treated like a broken one: the reload goes through and brings the
    // default personality, named "Tarbik", in place of "Nuvola".
    QFile::remove(PersonalityStore::url());
    quietPet(h.world());
    handlers.reloadPersonality();
    EXPECT_EQ(h.world().personality.name, "Tarbik");
    EXPECT_EQ(shownLines(h.world()), QStringList{"personalità ricaricata: ora sono Tarbik"});
}

// A name edited over several lines in personality.json is one line wherever it is read: at the
// start, with "Ricarica personality", from a restored backup; the file stays as the user wrote it.
TEST(PersonalityHandlers, ANameOverSeveralLinesIsReadAsOneLine) {
    WorldHarness h;
    // Writes the JSON directly and not through PersonalityStore, so the line breaks in the name
    // reach the disk untouched. The bytes are returned for comparing the file later.
    const auto writeNamed = [](const QString& name) {
        PersonalitySettings p;
        p.name = name;
        const QByteArray bytes = QByteArray::fromStdString(nlohmann::json(p).dump(2));
        // The folder may not exist yet at the first call; mkpath also succeeds when it does.
        QDir().mkpath(QFileInfo(PersonalityStore::url()).path());
        QFile f(PersonalityStore::url());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return bytes;
    };
    // A file that can't be opened gives empty bytes, which never equal the JSON written above, so
    // a lost file fails the comparison too.
    const auto onDisk = [] {
        QFile f(PersonalityStore::url());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Has to come before the first h.world() in this test, because the name is expected to be
    // picked up when the world starts.
    const QByteArray atStart = writeNamed("Anna\n\nMaria\r\n");
    EXPECT_EQ(h.world().personality.name, "Anna Maria");
    EXPECT_EQ(onDisk(), atStart);

    const QByteArray edited = writeNamed("\nBruno\n il Grande\n");
    PersonalityHandlers handlers(h.world(), std::make_shared<ScriptedPrompts>(), {});
    quietPet(h.world());
    handlers.reloadPersonality();
    EXPECT_EQ(h.world().personality.name, "Bruno il Grande");
    EXPECT_EQ(shownLines(h.world()), QStringList{"personalità ricaricata: ora sono Bruno il Grande"});
    EXPECT_EQ(PersonalityStore::load().name, "Bruno il Grande");
    // Collapsing the name happens only in memory. Had the reload saved its result, the line breaks
    // would be gone and the bytes would differ.
    EXPECT_EQ(onDisk(), edited);
}

TEST(PersonalityHandlers, TranslationRepliesAreUnfencedOrRejected) {
    struct Case {
        const char* reply;
        bool ok;
        // 0 means that the reply has no list at all; the parsed value must then be unset, not an
        // empty list.
        int interests;
    };
    // The first reply is a bare object, the second an object inside a code fence with the
    // interests left out, and both are accepted. The third has words before the object and the
    // fourth is valid JSON but an array, so both give no result.
    const Case cases[] = {
        {"{\"personality\":\"curious\",\"style\":\"short\",\"interests\":[\"carrots\",\"files\"]}", true, 2},
        {"```json\n{\"personality\":\"curious\",\"style\":\"short\"}\n```", true, 0},
        {"Here you go: {\"personality\":1}", false, 0},
        {"[1,2]", false, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = PersonalityHandlers::parseTranslation(QString::fromUtf8(c.reply));
        EXPECT_EQ(parsed.has_value(), c.ok) << c.reply;
        if (parsed && c.interests) EXPECT_EQ(parsed->interests->size(), c.interests);
        if (parsed && !c.interests) EXPECT_FALSE(parsed->interests);
    }
    PersonalitySettings p;
    // Two entries show how the list is joined: the prompt must carry them as "carote | file" on
    // one line.
    p.interests = {"carote", "file"};
    const QString prompt = PersonalityHandlers::translationPrompt(p);
    EXPECT_TRUE(prompt.startsWith("Translate this Italian pet personality into natural English, keeping\n"));
    EXPECT_TRUE(prompt.endsWith("\n- interests: carote | file\n\nEnglish JSON output:"));
}

TEST(PersonalityHandlers, TranslationNeedsTheCloudKeyAndSwitchesTellTheirState) {
    WorldHarness h;
    PersonalityHandlers handlers(h.world(), std::make_shared<ScriptedPrompts>(), {});
    quietPet(h.world());
    // Blocks until the task has ended, so the line is already there at the next check. Without a
    // Gemini key the task is expected to stop after saying so.
    QCoro::waitFor(handlers.translatePersonalityToEnglish());
    EXPECT_EQ(shownLines(h.world()), QStringList{"serve API key Gemini per tradurre"});

    quietPet(h.world());
    // The first toggle turns the feature off, so this also shows that it starts switched on.
    handlers.toggleAutoEvolve();
    EXPECT_EQ(shownLines(h.world()), QStringList{"auto-evoluzione spenta"});
    // The bubbles are left alone between these switches on purpose: each list below still holds
    // one line, so a new state replaces the one announced before it.
    handlers.toggleAutoEvolve();
    EXPECT_EQ(shownLines(h.world()), QStringList{"auto-evoluzione attiva"});
    handlers.toggleSpontaneous();
    EXPECT_FALSE(h.world().personality.spontaneousEnabled);
    EXPECT_EQ(shownLines(h.world()), QStringList{"comportamenti spontanei: spenti"});
    quietPet(h.world());
    handlers.showLastSpontaneous();
    EXPECT_EQ(shownLines(h.world()), QStringList{"non ho ancora detto niente di mio"});

    // A backup path the diary does not list is ignored.
    quietPet(h.world());
    handlers.restoreBackup(QDir::tempPath() + "/altro.md");
    EXPECT_TRUE(shownLines(h.world()).isEmpty());
}

namespace {

// A cloud key and one model that answers every task.
class CloudRouter final : public BasicModelRouter {
public:
    CloudRouter() : BasicModelRouter(withKey()) {}
    std::shared_ptr<FakeLLMBackend> model = std::make_shared<FakeLLMBackend>();
    std::shared_ptr<LLMBackend> backend(LLMTask) override { return model; }

private:
    // Static because it runs as an argument of the base constructor, before the members of this
    // object exist.
    static LLMSettings withKey() {
        LLMSettings s;
        s.geminiApiKey = QStringLiteral("chiave");
        return s;
    }
};

}  // namespace

// "🌐 Traduci personalità" pressed in the settings while the pet hides behind its door: the user
// reads both lines, in the open settings at once, or from the pet once it is found; the waiting
// line never comes after the outcome.
TEST(PersonalityHandlers, TranslationAskedWhileThePetHidesReachesTheUser) {
    const QString waiting = QStringLiteral("traduco la mia personalità in inglese…");
    const QString saved = QStringLiteral("ho salvato la mia personalità in inglese 🌐");
    for (const bool settingsOpen : {true, false}) {
        SCOPED_TRACE(settingsOpen);
        WorldHarness h;
        auto router = std::make_shared<CloudRouter>();
        router->model->replies = {QStringLiteral("{\"personality\":\"curious\",\"style\":\"short\"}")};
        // Keeps the reply back for a while, so that frames pass between the waiting line and the
        // outcome and their order can be seen.
        router->model->delayMs = 300;
        // Put in place before the first h.world() of this pass, so that the world is asked for
        // with the cloud key already there.
        h.router = router;
        World& w = h.world();
        QStringList said;  // every line the user was shown, in order, once each time it came up
        SettingsWindow* window = nullptr;
        // Plays the given time at 60 frames a second: frames(5) makes 300 steps, frames(1.0 / 60)
        // a single one. The clock and the world have to advance together, and pending events run
        // after each frame.
        const auto frames = [&](double seconds) {
            for (int i = 0; i < int(seconds * 60); ++i) {
                h.clock.advance(1.0 / 60);
                w.step(1.0 / 60);
                SettingsWindow::takeHeldAnswers(w);
                // What this frame shows, before the events that come in until the next one.
                const QString now = w.pet.bubble ? w.pet.bubble->text
                                    : window   ? window->shownAnswer()
                                               : QString();
                // A line that stays up for many frames is noted once, since it equals the last one
                // noted; frames with nothing to read are skipped.
                if (!now.isEmpty() && (said.isEmpty() || said.last() != now)) said << now;
                QCoreApplication::processEvents();
            }
        };
        h.placeOnGround();
        w.pet.setState(PetState::walk, 0);
        // Keeps the mouse far from the pet, because bringing it to the door is how the pet gets
        // found at the end of the test.
        w.geometry.mouseLocation = Point(5000, 5000);
        ASSERT_TRUE(w.triggerHide(true));
        // Gives the pet time to get behind its door; whatever it said on the way is then dropped,
        // so only lines from the translation count.
        frames(5);
        said.clear();
        if (settingsOpen) window = SettingsWindow::show(&w, nullptr);
        PersonalityHandlers handlers(w, std::make_shared<ScriptedPrompts>(), {});
        // Started but not awaited: blocking here would stop the frames in which the waiting line
        // has to appear.
        auto translating = handlers.translatePersonalityToEnglish();
        QElapsedTimer waited;
        waited.start();
        // The saved file is the sign that the translation is done. Real time limits the loop,
        // while the world's clock moves on by only one frame per turn.
        while (!QFile::exists(EnglishPersonalityStore::url()) && waited.elapsed() < 20000) {
            frames(1.0 / 60);
            QTest::qWait(5);
        }
        ASSERT_TRUE(QFile::exists(EnglishPersonalityStore::url()));
        frames(1);
        // The checks below mean something only if the pet is still hiding; a pet that had come out
        // could have said the lines itself.
        ASSERT_TRUE(w.pet.state.is(PetState::Kind::hiding));
        if (window) {
            EXPECT_EQ(said, QStringList({waiting, saved}));
            // The window was given a pointer to the world, so it has to go before the harness is
            // destroyed at the end of this pass.
            delete window;
            continue;
        }
        EXPECT_TRUE(said.isEmpty()) << "nothing over the hiding pet";
        // Bringing the mouse to the door lets the pet be found, after which it may speak again.
        w.geometry.mouseLocation = Point(w.pet.hidingDoorX, w.pet.hidingDoorY + 18);
        frames(15);
        // The waiting line must be absent here: the translation was over before the pet was found,
        // so only its outcome is still worth saying.
        EXPECT_EQ(said, QStringList({"mi hai trovato!", saved}));
    }
}

TEST(StatsReset, AsksFirstAndOnlyThenStartsOver) {
    WorldHarness h;
    World& w = h.world();
    w.pet.stats.xp = 420;
    w.pet.stats.filesEaten = 33;
    w.personality.name = "Nuvola";
    quietPet(w);
    ScriptedPrompts prompts;
    int refreshed = 0;
    // Button 1 is "Annulla". The call has to return false and leave the stats and the bubbles as
    // they are.
    prompts.press(1);
    EXPECT_FALSE(StatsReset::resetStats(w, prompts, [&] { ++refreshed; }));
    EXPECT_EQ(w.pet.stats.xp, 420);
    EXPECT_TRUE(shownLines(w).isEmpty());
    EXPECT_EQ(prompts.asked[0].buttons, QStringList({"Azzera", "Annulla"}));

    // Counted after the cancelled attempt, so the rise below belongs to the confirmed reset alone.
    const int savesBefore = h.stats->saves;
    prompts.press(0);
    EXPECT_TRUE(StatsReset::resetStats(w, prompts, [&] { ++refreshed; }));
    EXPECT_EQ(w.pet.stats.xp, 0);
    EXPECT_EQ(w.pet.stats.filesEaten, 0);
    EXPECT_GT(h.stats->saves, savesBefore);
    EXPECT_EQ(h.stats->saved->xp, 0);
    // Only the stats start over; the personality keeps the name set above.
    EXPECT_EQ(w.personality.name, "Nuvola");
    // One call across both attempts: the refresh callback ran for the confirmed reset and not for
    // the cancelled one.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(shownLines(w), QStringList{"ciao! sono appena nato!"});
}
