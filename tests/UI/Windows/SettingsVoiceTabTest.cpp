#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <QTextToSpeech>

#include "Core/World/Services/PetVoice.h"
#include "Services/Voice/Desktop/VoiceModule.h"
#include "UI/Windows/Settings/SettingsRowKit.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "support/SettingsActionProbe.h"
#include "support/WorldFakes.h"

namespace {

class NoAudio final : public AudioOutput {
public:
    std::unique_ptr<AudioClip> play(const QByteArray&, const QString&, std::function<void()>, QString* error) override {
        if (error) *error = QStringLiteral("muto");
        return nullptr;
    }
};

// Knows no voice until the test installs some, then tells whoever asked.
class GatheringSynth final : public SpeechSynth {
public:
    QList<VoiceInfo> installed;
    std::vector<std::function<void()>> asked;
    void speak(const QString&, const QString&, double, double) override {}
    void stop() override {}
    bool isSpeaking() const override { return false; }
    QList<VoiceInfo> voices() const override { return installed; }
    void gatherVoices(std::function<void()> done) override { asked.push_back(std::move(done)); }
};

// The system voice's pop-up in a voice tab: the one that offers the automatic voice.
PopUpRow* systemVoicePopUp(QWidget* tab) {
    for (auto* p : tab->findChildren<PopUpRow*>())
        if (p->count() > 0 && p->itemText(0).startsWith(QStringLiteral("Automatica ("))) return p;
    return nullptr;
}

QStringList titles(const QComboBox& p) {
    QStringList out;
    for (int i = 0; i < p.count(); ++i) out << p.itemText(i);
    return out;
}

// The harness's world, speaking with `voice` in place of the recording fake.
std::unique_ptr<World> worldSpeakingWith(WorldHarness& h, std::shared_ptr<Voice> voice) {
    WorldServices s;
    s.clock = &h.clock;
    s.random = &h.random;
    s.defaults = &h.home.defaults();
    s.stats = h.stats;
    s.router = h.router;
    s.eventLog = h.log;
    s.chat = h.chat;
    s.intents = h.intents;
    s.voice = std::move(voice);
    s.notifier = h.notifier;
    s.sounds = h.sounds;
    s.sysMon = h.sysMon;
    s.pasteboard = h.clipboard;
    auto world = std::make_unique<World>(Rect(0, 0, 1440, 900), s);
    world->musicSource = [] { return std::vector<NowPlayingStatus>{}; };
    return world;
}

const QStringList kFixedChoices{QStringLiteral("Automatica (voce base del sistema)"), QStringLiteral("Voce del sistema")};

}  // namespace

// A pet started with its voice off has never made the synthesizer's engine, yet its voice tab lists
// the system's installed voices: the engine (speech-dispatcher, through the pet's own voice module)
// is made in the background when the tab opens, and the voices join the list as they come. The tab
// shows at once, with the fixed choices, while they are being found.
TEST(SettingsVoiceTab, APetStartedSilentListsTheInstalledVoices) {
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "no speech-dispatcher engine for Qt's text-to-speech";
    WorldHarness h;
    // A speech service of the test's own, started on demand; it ends by itself once unused.
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QString runtime = h.home.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    {
        auto voice = std::make_shared<PetVoice>(h.clock, h.home.defaults(), VoiceModule::speechSynth(false),
                                                std::make_shared<NoAudio>());
        ASSERT_FALSE(voice->enabled());
        const auto world = worldSpeakingWith(h, voice);
        SettingsActionProbe probe;
        SettingsWindow w(world.get(), &probe);
        w.selectSection(5);
        PopUpRow* list = systemVoicePopUp(w.currentContent());
        ASSERT_TRUE(list);
        EXPECT_EQ(titles(*list), kFixedChoices);
        for (QDeadlineTimer deadline(120'000); list->count() <= 2 && !deadline.hasExpired();) QTest::qWait(50);
        const QStringList shown = titles(*list);
        EXPECT_EQ(shown.mid(0, 2), kFixedChoices);
        EXPECT_TRUE(shown.contains(QStringLiteral("Italian (it)"))) << shown.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(list->currentIndex(), 0);
    }
    if (hadRuntime) qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    else qunsetenv("XDG_RUNTIME_DIR");
}

// Voices that come while the user is at the list join it without moving it: an open list stays
// open on the choice it showed and the fixed choices keep their place (the automatic one names the
// voice it now stands for); a closed one shows the stored voice once it is listed.
TEST(SettingsVoiceTab, VoicesThatComeLaterJoinTheListWhereItStands) {
    WorldHarness h;
    h.home.defaults().setString(QStringLiteral("PetVoice.voice"), QStringLiteral("it-2"));
    auto synth = std::make_shared<GatheringSynth>();
    const auto world = worldSpeakingWith(h, std::make_shared<PetVoice>(h.clock, h.home.defaults(), synth, std::make_shared<NoAudio>()));
    SettingsActionProbe probe;
    SettingsWindow w(world.get(), &probe);
    w.QWidget::show();
    w.selectSection(5);
    std::unique_ptr<QWidget> other(w.viewForSection(5));
    PopUpRow* open = systemVoicePopUp(w.currentContent());
    PopUpRow* closed = systemVoicePopUp(other.get());
    ASSERT_TRUE(open && closed);
    EXPECT_EQ(titles(*open), kFixedChoices);
    EXPECT_EQ(open->currentIndex(), 0);  // the stored voice is not listed yet
    open->showPopup();
    ASSERT_TRUE(open->view()->isVisible());
    ASSERT_EQ(synth->asked.size(), 2u);

    using Q = SpeechSynth::VoiceInfo::Quality;
    synth->installed = {{"it-1", "Paola", "it-IT", Q::standard}, {"it-2", "Luca", "it-IT", Q::enhanced}};
    for (auto& done : synth->asked) done();
    QCoreApplication::processEvents();
    const QStringList expected{"Automatica (Luca · Enhanced)", "Voce del sistema", "Luca (it-IT · Enhanced)", "Paola (it-IT)"};
    EXPECT_EQ(titles(*open), expected);
    EXPECT_TRUE(open->view()->isVisible());
    EXPECT_EQ(open->currentIndex(), 0);
    EXPECT_EQ(titles(*closed), expected);
    EXPECT_EQ(closed->currentText(), QStringLiteral("Luca (it-IT · Enhanced)"));
    open->hidePopup();
}
