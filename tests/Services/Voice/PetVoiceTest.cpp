#include <gtest/gtest.h>

#include <cmath>

#include <malloc.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTextToSpeech>
#include <mutex>
#include <QtEndian>

#include "Platform/Paths.h"
#include "Services/Voice/Desktop/QtAudioOutput.h"
#include "Services/Voice/Desktop/QtSpeechSynth.h"
#include "Services/Voice/GoogleTTS.h"
#include "Core/World/Services/PetVoice.h"
#include "support/FakeClock.h"
#include "support/FakeSpeechServer.h"
#include "support/TempHome.h"

namespace {

class RecordingSynth final : public SpeechSynth {
public:
    QStringList spoken;
    bool speaking = false;
    QList<VoiceInfo> installed{{"it-1", "Paola", "it-IT", VoiceInfo::Quality::standard}};
    void speak(const QString& text, const QString&, double, double) override { spoken << text; }
    void stop() override { speaking = false; }
    bool isSpeaking() const override { return speaking; }
    QList<VoiceInfo> voices() const override { return installed; }
};

// Plays nothing; keeps what it was given and finishes a clip when the test says so.
class RecordingAudio final : public AudioOutput {
public:
    struct Clip final : AudioClip {
        bool playing = true;
        bool isPlaying() const override { return playing; }
        void stop() override { playing = false; }
    };
    std::vector<QByteArray> played;
    std::vector<std::function<void()>> finishers;
    std::vector<Clip*> clips;
    bool refuse = false;
    std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString&, std::function<void()> finished,
                                    QString* error) override {
        if (refuse) {
            if (error) *error = "no";
            return nullptr;
        }
        played.push_back(bytes);
        finishers.push_back(std::move(finished));
        auto clip = std::make_unique<Clip>();
        clips.push_back(clip.get());
        return clip;
    }
    void finishLast() {
        clips.back()->playing = false;
        finishers.back()();
    }
};

struct VoiceRig {
    TempHome home;
    FakeClock clock;
    std::shared_ptr<RecordingSynth> synth = std::make_shared<RecordingSynth>();
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    std::unique_ptr<PetVoice> voice;
    VoiceRig() {
        clock.advance(1000);
        voice = std::make_unique<PetVoice>(clock, home.defaults(), synth, audio);
    }
    void waitFor(const std::function<bool()>& done, int ms = 5000) {
        for (int i = 0; i < ms / 10 && !done(); ++i) QTest::qWait(10);
    }
};

// A mono 16-bit WAV's samples.
std::vector<qint16> samplesOf(const QByteArray& wav, int* rate) {
    std::vector<qint16> out;
    const qsizetype fmt = wav.indexOf("fmt ");
    const qsizetype data = wav.indexOf("data");
    if (fmt < 0 || data < 0) return out;
    *rate = qFromLittleEndian<qint32>(wav.constData() + fmt + 12);
    const qint32 size = qFromLittleEndian<qint32>(wav.constData() + data + 4);
    const char* p = wav.constData() + data + 8;
    for (qint32 i = 0; i + 1 < size && data + 8 + i + 1 < wav.size(); i += 2) out.push_back(qFromLittleEndian<qint16>(p + i));
    return out;
}

}  // namespace

TEST(PetVoice, LinesThatAreNotSpoken) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"  ciao a tutti\n", "ciao a tutti"}, {"ok", std::nullopt}, {"...", std::nullopt},
        {"(sbadiglia)", std::nullopt},          {"(sbadiglia) e poi", "(sbadiglia) e poi"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(PetVoice::filterLine(in), out) << in.toStdString();
}

TEST(PetVoice, QuietWindowAndVoiceChoices) {
    VoiceRig r;
    EXPECT_FALSE(r.voice->enabled());
    r.voice->speakInternal("prima riga");
    EXPECT_EQ(r.synth->spoken, QStringList{"prima riga"});
    EXPECT_TRUE(r.voice->isBusy());
    r.clock.advance(16.1);
    EXPECT_FALSE(r.voice->isBusy());

    r.voice->setGoogleVoice("it-IT-Chirp3-HD-Aoede");
    r.voice->setVoice(QString());
    EXPECT_EQ(r.voice->googleVoiceID(), "it-IT-Chirp3-HD-Aoede");
    r.voice->setVoice(QString("it-1"));
    EXPECT_FALSE(r.voice->googleVoiceID());
    EXPECT_FALSE(r.home.defaults().contains("PetVoice.googleVoice"));
    r.voice->setGoogleVoice(QString());
    EXPECT_EQ(r.voice->voiceIdentifier(), "it-1");
    // A cloud voice without a key goes to the native voice at once.
    r.voice->setGoogleVoice("it-IT-Chirp3-HD-Aoede");
    r.voice->setApiKeyProvider([] { return std::optional<QString>(); });
    r.voice->speakInternal("senza chiave");
    EXPECT_EQ(r.synth->spoken.back(), "senza chiave");
}

TEST(PetVoice, EspeakRendersAPlausibleWav) {
    if (!QFileInfo("/usr/bin/espeak-ng").isExecutable()) GTEST_SKIP() << "espeak-ng missing";
    // A temporary folder of its own: other tests speaking at the same time leave their own files.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    struct RestoreTmp {
        QByteArray value;
        ~RestoreTmp() {
            if (value.isEmpty()) qunsetenv("TMPDIR");
            else qputenv("TMPDIR", value);
        }
    } restoreTmp{oldTmp};
    VoiceRig r;
    r.voice->setVoice(QString(PetVoice::sayMarker));
    r.voice->speakInternal("ciao, sono il tuo animaletto e ho fame");
    r.voice->speakInternal("seconda riga in coda");
    EXPECT_EQ(r.voice->sayQueueSize(), 1u);
    r.waitFor([&] { return !r.audio->played.empty(); });
    ASSERT_EQ(r.audio->played.size(), 1u);
    int rate = 0;
    const auto samples = samplesOf(r.audio->played[0], &rate);
    ASSERT_GT(rate, 0);
    const double seconds = double(samples.size()) / rate;
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 8.0);
    double energy = 0;
    for (qint16 s : samples) energy += double(s) * s;
    EXPECT_GT(std::sqrt(energy / samples.size()), 300.0);
    EXPECT_EQ(r.voice->sayFailures(), 0);
    EXPECT_TRUE(r.synth->spoken.isEmpty());
    // The queued line is rendered when the first one has played.
    r.audio->finishLast();
    r.waitFor([&] { return r.audio->played.size() == 2; });
    EXPECT_EQ(r.audio->played.size(), 2u);
    // No temporary file is left behind.
    EXPECT_EQ(QDir::tempPath(), tmp.path());
    EXPECT_TRUE(QDir(tmp.path()).entryList({"tarbik-say-*"}).isEmpty());
}

TEST(PetVoice, FailingSayFallsBackAndStopsAfterThree) {
    VoiceRig r;
    r.voice->setVoice(QString(PetVoice::sayMarker));
    r.voice->sayProgram = "/bin/false";
    for (int i = 1; i <= 3; ++i) {
        r.voice->speakInternal(QString("riga %1").arg(i));
        r.waitFor([&] { return r.synth->spoken.size() == i; });
        EXPECT_EQ(r.synth->spoken.size(), i);
    }
    EXPECT_EQ(r.voice->sayFailures(), 3);
    r.voice->speakInternal("riga 4");
    EXPECT_EQ(r.synth->spoken.back(), "riga 4");
    EXPECT_FALSE(r.voice->sayRunning());
    // A missing program counts as a failure too, and the queue stays bounded.
    r.voice->setVoice(QString(PetVoice::sayMarker));
    r.voice->sayProgram = "/bin/sleep";
    r.voice->speakInternal("lungo lungo");
    for (int i = 0; i < 30; ++i) r.voice->speakInternal(QString("attesa %1").arg(i));
    EXPECT_EQ(r.voice->sayQueueSize(), PetVoice::maxSayQueue);
    // stop() while rendering: no fallback, no failure counted.
    const int spokenBefore = int(r.synth->spoken.size());
    r.voice->stop();
    QTest::qWait(100);
    EXPECT_EQ(int(r.synth->spoken.size()), spokenBefore);
    EXPECT_EQ(r.voice->sayFailures(), 0);
    EXPECT_EQ(r.voice->sayQueueSize(), 0u);
}

TEST(GoogleTTS, ItalianRewriteAndCacheKeys) {
    EXPECT_EQ(GoogleTTS::preprocessForItalianVoice("lol, che bello"), "ahah, che bello");
    EXPECT_EQ(GoogleTTS::preprocessForItalianVoice("LOLLO e Hmmm"), "LOLLO e Mmm");
    EXPECT_EQ(GoogleTTS::preprocessForItalianVoice("yeah YEAH"), "Già Già");
    const QString key = GoogleTTS::cacheKeyFor("it-IT-Chirp3-HD-Aoede", "ciao");
    EXPECT_TRUE(key.startsWith("it-IT-Chirp3-HD-Aoede__"));
    EXPECT_EQ(key.size(), QString("it-IT-Chirp3-HD-Aoede__").size() + 16);
    // A voice name can never lead out of the cache folder.
    const QString evil = GoogleTTS::cacheKeyFor("../../etc/x", "ciao");
    EXPECT_FALSE(evil.contains('/'));
    EXPECT_NE(evil, GoogleTTS::cacheKeyFor("______etc_x", "ciao"));
}

TEST(GoogleTTS, FakeServerCacheAndErrors) {
    TempHome home;
    FakeSpeechServer server;
    auto sync = [](QCoro::Task<GoogleTTS::Result> t) { return QCoro::waitFor(std::move(t)); };
    const auto first = sync(GoogleTTS::synthesize(" Yeah, ciao! ", "it-IT-Chirp3-HD-Aoede", "chiave", server.baseUrl()));
    ASSERT_TRUE(first.ok()) << first.error->description().toStdString();
    EXPECT_EQ(first.mp3, QByteArray::fromBase64("SUQzBAAAAAAA"));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].path, "/v1/text:synthesize");
    EXPECT_EQ(server.requests[0].header("X-Goog-Api-Key"), "chiave");
    EXPECT_FALSE(server.requests[0].path.contains("chiave"));
    const QJsonObject body = QJsonDocument::fromJson(server.requests[0].body).object();
    EXPECT_EQ(body["input"].toObject()["text"].toString(), "Già, ciao!");
    EXPECT_EQ(body["voice"].toObject()["languageCode"].toString(), "it-IT");
    // Same voice and (rewritten) text: from the cache, no second request.
    const auto second = sync(GoogleTTS::synthesize("yeah, ciao!", "it-IT-Chirp3-HD-Aoede", "chiave", server.baseUrl()));
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(server.requests.size(), 1u);
    // No key: refused even though the line is cached.
    EXPECT_EQ(sync(GoogleTTS::synthesize("yeah, ciao!", "it-IT-Chirp3-HD-Aoede", "", server.baseUrl())).error->kind,
              GoogleTTS::Error::Kind::missingAPIKey);
    // An English voice sends the text unchanged.
    sync(GoogleTTS::synthesize("Yeah", "en-US-Neural2-A", "chiave", server.baseUrl()));
    EXPECT_EQ(QJsonDocument::fromJson(server.requests.back().body).object()["voice"].toObject()["languageCode"].toString(), "en-US");

    const qint64 cached = GoogleTTS::cacheStats().count;
    server.status = 400;
    server.body = QByteArray(500, 'e');
    const auto bad = sync(GoogleTTS::synthesize("altro testo", "it-IT-x", "chiave", server.baseUrl()));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error->status, 400);
    EXPECT_EQ(bad.error->message.size(), 200);
    server.status = 200;
    for (const QByteArray& b : {QByteArray("{}"), QByteArray(R"({"audioContent":"@@@"})"), QByteArray(R"({"audioContent":""})")}) {
        server.body = b;
        EXPECT_EQ(sync(GoogleTTS::synthesize("senza audio", "it-IT-x", "chiave", server.baseUrl())).error->kind,
                  GoogleTTS::Error::Kind::noAudio);
    }
    // Failures write nothing to the cache.
    EXPECT_EQ(GoogleTTS::cacheStats().count, cached);
}

TEST(GoogleTTS, PruneRemovesOldestUntilUnderTheLimit) {
    TempHome home;
    const QString dir = GoogleTTS::cacheDir();
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 5; ++i) {
        QFile f(dir + QString("/v__%1.mp3").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(100, 'a'));
        f.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    }
    GoogleTTS::pruneCacheIfNeeded(500);
    EXPECT_EQ(GoogleTTS::cacheStats().count, 5);
    GoogleTTS::pruneCacheIfNeeded(250);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), (QStringList{"v__3.mp3", "v__4.mp3"}));
}

TEST(PetVoice, CloudVoicePlaysAndFallsBackOn403) {
    VoiceRig r;
    FakeSpeechServer server;
    r.home.defaults().setString("GoogleTTS.baseURL", server.baseUrl());
    r.voice->setGoogleVoice("it-IT-Chirp3-HD-Aoede");
    r.voice->setApiKeyProvider([] { return std::optional<QString>("chiave"); });
    r.voice->speakInternal("parla dal cloud");
    r.waitFor([&] { return !r.audio->played.empty(); });
    ASSERT_EQ(r.audio->played.size(), 1u);
    EXPECT_TRUE(r.synth->spoken.isEmpty());

    server.status = 403;
    server.body = "{\"error\":\"forbidden\"}";
    QSignalSpy forbidden(r.voice.get(), &PetVoice::googleTTSForbidden);
    r.voice->speakInternal("vietato parlare");
    r.waitFor([&] { return !r.synth->spoken.isEmpty(); });
    EXPECT_EQ(forbidden.count(), 1);
    EXPECT_EQ(r.synth->spoken, QStringList{"vietato parlare"});
}

// The cloud voice through the real player, line after line as direct lines come (each new one
// replaces the one still playing), on a machine with no sound server: every clip is made and
// dropped, and the pet lives on. Freed memory is filled while it runs, so a player that reads what
// it already freed fails here every time rather than once in a while.
TEST(PetVoice, ManyCloudLinesBackToBackWithoutASoundServer) {
    QTemporaryDir tmp;
    const QString mp3Path = tmp.filePath("line.mp3");
    QProcess ffmpeg;
    ffmpeg.start("/usr/bin/ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                                     "-ac", "1", "-ar", "22050", "-c:a", "libmp3lame", "-b:a", "32k", mp3Path});
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0) << "ffmpeg could not make the clip";
    QFile mp3(mp3Path);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray audio = mp3.readAll();

    struct EnvRestore {
        QByteArray name, value;
        bool had;
        explicit EnvRestore(const char* n) : name(n), value(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {}
        ~EnvRestore() {
            if (had) qputenv(name, value);
            else qunsetenv(name);
        }
    } pulse("PULSE_SERVER");
    // A server named that is not there: nothing is started in its place either.
    qputenv("PULSE_SERVER", ("unix:" + tmp.filePath("no-sound-server")).toLocal8Bit());
    struct Perturb {
        Perturb() { mallopt(M_PERTURB, 0xa5); }
        ~Perturb() { mallopt(M_PERTURB, 0); }
    } perturb;

    struct CountingOutput final : AudioOutput {
        QtAudioOutput real;
        int clips = 0;
        std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mime, std::function<void()> finished,
                                        QString* error) override {
            ++clips;
            return real.play(bytes, mime, std::move(finished), error);
        }
    };
    TempHome home;
    FakeClock clock;
    FakeSpeechServer server;
    server.body = R"({"audioContent":")" + audio.toBase64() + R"("})";
    auto output = std::make_shared<CountingOutput>();
    constexpr int lines = 15;
    {
        PetVoice voice(clock, home.defaults(), std::make_shared<RecordingSynth>(), output);
        home.defaults().setString("GoogleTTS.baseURL", server.baseUrl());
        voice.setGoogleVoice("it-IT-Chirp3-HD-Aoede");
        voice.setApiKeyProvider([] { return std::optional<QString>("chiave"); });
        for (int i = 1; i <= lines; ++i) {
            voice.speakInternal(QString("conferma numero %1").arg(i));
            for (QDeadlineTimer deadline(30'000); output->clips < i && !deadline.hasExpired();) QTest::qWait(5);
            ASSERT_EQ(output->clips, i);
            // Each clip lives long enough to open its decoder and fail to reach a sound server
            // before the next line replaces it.
            QTest::qWait(150 + (i % 3) * 100);
        }
        voice.stop();
    }
    EXPECT_EQ(server.requests.size(), size_t(lines));
}

// The real player on a machine with no sound server: the player is made on a thread of its own, and
// a clip's end comes back to the thread that played it, through its event loop, once; the clip then
// no longer plays. A clip stopped at once counts as ended there and then and reports nothing.
TEST(QtAudioOutput, AClipsEndComesBackToTheThreadThatPlayedIt) {
    QTemporaryDir tmp;
    struct EnvRestore {
        QByteArray value = qgetenv("PULSE_SERVER");
        bool had = qEnvironmentVariableIsSet("PULSE_SERVER");
        ~EnvRestore() {
            if (had) qputenv("PULSE_SERVER", value);
            else qunsetenv("PULSE_SERVER");
        }
    } restore;
    qputenv("PULSE_SERVER", ("unix:" + tmp.filePath("no-sound-server")).toLocal8Bit());
    // A quarter of a second of silence, 16-bit mono at 16 kHz.
    const qint32 rate = 16000, bytes = rate / 2;
    QByteArray wav("RIFF");
    const auto le32 = [&wav](qint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [&wav](qint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    le32(36 + bytes);
    wav.append("WAVEfmt ");
    le32(16);
    le16(1);  // PCM
    le16(1);  // mono
    le32(rate);
    le32(rate * 2);
    le16(2);
    le16(16);
    wav.append("data");
    le32(bytes);
    wav.append(QByteArray(bytes, '\0'));

    QtAudioOutput output;
    int ends = 0, stoppedEnds = 0;
    QThread* endedOn = nullptr;
    auto clip = output.play(wav, "audio/wav", [&] {
        ++ends;
        endedOn = QThread::currentThread();
    }, nullptr);
    auto stopped = output.play(wav, "audio/wav", [&] { ++stoppedEnds; }, nullptr);
    ASSERT_TRUE(clip && stopped);
    EXPECT_TRUE(clip->isPlaying());
    stopped->stop();
    EXPECT_FALSE(stopped->isPlaying());
    for (QDeadlineTimer deadline(60'000); ends == 0 && !deadline.hasExpired();) QTest::qWait(20);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(endedOn, QThread::currentThread());
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(stoppedEnds, 0);
    QString error;
    EXPECT_FALSE(output.play({}, "audio/wav", [] {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(QtSpeechSynth, ALineHasADeadlineAndQuittingNeverWaits) {
    // Four seconds to start, then about twice the time the line takes to say; never more than two minutes.
    EXPECT_EQ(QtSpeechSynth::lineDeadlineMs(""), 4000);
    EXPECT_EQ(QtSpeechSynth::lineDeadlineMs(QString(100, u'a')), 4000 + 100 * 130);
    EXPECT_EQ(QtSpeechSynth::lineDeadlineMs(QString(100000, u'a')), 120000);
    // Without a line asked the engine is never started, nothing is busy, and the end is at once.
    QElapsedTimer clock;
    clock.start();
    {
        QtSpeechSynth synth(false);
        EXPECT_FALSE(synth.isSpeaking());
    }
    // A wait on an engine being made (seconds) or on a thread stuck in it (for ever) would show;
    // what is left is slack for a busy machine.
    EXPECT_LT(clock.elapsed(), qint64(QtSpeechSynth::kShutdownWaitMs) + 1500);
}

namespace {
std::mutex qtSpeechWarningsLock;
QStringList qtSpeechWarnings;
void qtSpeechCollect(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard guard(qtSpeechWarningsLock);
    qtSpeechWarnings << text;
}
}  // namespace

// A speech service that starts a line and never finishes it (the test engine beside the tests):
// the line's deadline ends it and the next line is spoken, timed on the speech thread itself.
TEST(QtSpeechSynth, AHangingLineEndsAtItsDeadlineAndTheNextOneIsSpoken) {
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("tarbikfake")))
        GTEST_SKIP() << "the test speech engine is not built";
    QTemporaryDir dir;
    const QString said = dir.filePath("said");
    qputenv("TARBIK_FAKE_TTS_LOG", said.toLocal8Bit());
    {
        std::lock_guard guard(qtSpeechWarningsLock);
        qtSpeechWarnings.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(qtSpeechCollect);
    const auto lines = [&] {
        QFile f(said);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    };
    {
        QtSpeechSynth synth(false, QStringLiteral("tarbikfake"));
        synth.speak(QStringLiteral("a"), QString(), 0.5, 1.0);
        synth.speak(QStringLiteral("b"), QString(), 0.5, 1.0);
        QElapsedTimer t;
        t.start();
        while (lines().size() < 1 && t.elapsed() < 5000) QTest::qWait(20);
        EXPECT_EQ(lines(), QStringList{"a"});
        EXPECT_TRUE(synth.isSpeaking());
        // The first line's deadline is a little over 4 s; well before the pet's own estimate
        // (that adds 6 s for starting the engine) the second line has its turn.
        while (lines().size() < 2 && t.elapsed() < 9000) QTest::qWait(20);
        EXPECT_EQ(lines(), (QStringList{"a", "b"}));
    }
    qInstallMessageHandler(previous);
    qunsetenv("TARBIK_FAKE_TTS_LOG");
    std::lock_guard guard(qtSpeechWarningsLock);
    for (const QString& w : qtSpeechWarnings) EXPECT_FALSE(w.contains(QStringLiteral("Timers cannot"))) << w.toStdString();
}
