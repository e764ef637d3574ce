#include "Core/World/Services/PetVoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/Voice/GoogleTTS.h"

TARBIK_DEFINE_LOG(lcPetVoice, "PetVoice")

namespace {

constexpr double nativeRate = 0.5;
constexpr double nativePitch = 1.05;
constexpr int sayWatchdogMs = 30000;

}  // namespace

// The cloud request as its own coroutine: it holds the voice weakly and owns its arguments.
struct PetVoiceCloud {
    static QCoro::Task<> run(QPointer<PetVoice> voice, QString text, QString voiceID, QString apiKey, QString baseUrl) {
        const GoogleTTS::Result result = co_await GoogleTTS::synthesize(text, voiceID, apiKey, baseUrl);
        if (!voice) co_return;
        if (result.ok()) voice->cloudAnswered(text, result.mp3, std::nullopt, 200);
        else voice->cloudAnswered(text, {}, result.error->description(), result.error->status);
    }
};

PetVoice::PetVoice(const Clock& clock, Defaults& defaults, std::shared_ptr<SpeechSynth> synth,
                   std::shared_ptr<AudioOutput> audio, QObject* parent)
    : QObject(parent), clock_(clock), defaults_(defaults), synth_(std::move(synth)), audio_(std::move(audio)) {
    enabled_ = defaults_.boolValue(QStringLiteral("PetVoice.enabled"), false);
    const QString voice = defaults_.stringValue(QStringLiteral("PetVoice.voice"));
    if (!voice.isEmpty()) voiceIdentifier_ = voice;
    const QString google = defaults_.stringValue(QStringLiteral("PetVoice.googleVoice"));
    if (!google.isEmpty()) googleVoiceID_ = google;
}

PetVoice::~PetVoice() {
    if (sayProcess_) {
        QProcess* p = sayProcess_;
        sayProcess_ = nullptr;
        p->disconnect(this);
        p->kill();
        p->waitForFinished(1000);
        delete p;
    }
}

void PetVoice::setEnabled(bool on) {
    enabled_ = on;
    defaults_.setBool(QStringLiteral("PetVoice.enabled"), on);
    if (!on) stop();
}

void PetVoice::setVoice(const std::optional<QString>& identifier) {
    cachedAutomaticVoice_.reset();
    sayFailures_ = 0;
    if (!identifier || identifier->isEmpty()) {
        voiceIdentifier_.reset();
        defaults_.remove(QStringLiteral("PetVoice.voice"));
        return;
    }
    voiceIdentifier_ = identifier;
    defaults_.setString(QStringLiteral("PetVoice.voice"), *identifier);
    googleVoiceID_.reset();
    defaults_.remove(QStringLiteral("PetVoice.googleVoice"));
}

void PetVoice::setGoogleVoice(const std::optional<QString>& name) {
    if (!name || name->isEmpty()) {
        googleVoiceID_.reset();
        defaults_.remove(QStringLiteral("PetVoice.googleVoice"));
        return;
    }
    googleVoiceID_ = name;
    defaults_.setString(QStringLiteral("PetVoice.googleVoice"), *name);
    voiceIdentifier_.reset();
    defaults_.remove(QStringLiteral("PetVoice.voice"));
}

void PetVoice::stop() {
    synth_->stop();
    if (googlePlayer_) googlePlayer_->stop();
    googlePlayer_.reset();
    sayQueue_.clear();
    if (QProcess* p = sayProcess_) {
        // Forgotten first, so its end is not taken for a failure.
        sayProcess_ = nullptr;
        p->kill();
    }
    if (sayPlayer_) sayPlayer_->stop();
    sayPlayer_.reset();
}

bool PetVoice::isBusy() const {
    if (synth_->isSpeaking()) return true;
    if (googlePlayer_ && googlePlayer_->isPlaying()) return true;
    if (sayProcess_) return true;
    if (sayPlayer_ && sayPlayer_->isPlaying()) return true;
    return lastSpokenAt_ > 0 && clock_.now() - lastSpokenAt_ < quietWindowSec;
}

std::optional<QString> PetVoice::filterLine(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() <= 2 || t == QLatin1String("...")) return std::nullopt;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) return std::nullopt;
    return t;
}

void PetVoice::speakInternal(const QString& line) {
    const auto text = filterLine(line);
    if (!text) return;
    if (googleVoiceID_ && !googleVoiceID_->isEmpty() && apiKeyProvider_) {
        const auto key = apiKeyProvider_();
        if (key && !key->isEmpty()) {
            lastSpokenAt_ = clock_.now();
            speakViaGoogle(*text, *googleVoiceID_, *key);
            return;
        }
    }
    lastSpokenAt_ = clock_.now();
    speakNative(*text);
}

void PetVoice::speakViaGoogle(const QString& text, const QString& voiceID, const QString& apiKey) {
    PetVoiceCloud::run(QPointer<PetVoice>(this), text, voiceID, apiKey, GoogleTTS::baseURL(defaults_));
}

void PetVoice::cloudAnswered(const QString& text, const QByteArray& mp3, const std::optional<QString>& error, int status) {
    if (!error) {
        playMP3(mp3);
        return;
    }
    qCWarning(lcPetVoice).noquote() << QStringLiteral("GoogleTTS failed (") + *error + QStringLiteral(") → fallback synth");
    if (status == 403) emit googleTTSForbidden();
    speakNative(text);
}

void PetVoice::playMP3(const QByteArray& data) {
    QString error;
    auto clip = audio_->play(data, QStringLiteral("audio/mpeg"), [] {}, &error);
    if (!clip) {
        qCWarning(lcPetVoice).noquote() << QStringLiteral("AVAudioPlayer init failed: ") + error;
        return;
    }
    if (googlePlayer_) googlePlayer_->stop();
    googlePlayer_ = std::move(clip);
}

void PetVoice::speakNative(const QString& text) {
    if (usesSay()) speakViaSay(text);
    else synthSpeak(text);
}

void PetVoice::synthSpeak(const QString& text) { synth_->speak(text, resolvedVoiceId(), nativeRate, nativePitch); }

bool PetVoice::usesSay() {
    if (sayFailures_ > 2) return false;
    if (voiceIdentifier_ == QLatin1String(sayMarker)) return true;
    if (voiceIdentifier_ && !voiceIdentifier_->isEmpty()) return false;
    // With no voice chosen, a machine whose synthesizer has no voice at all still speaks through
    // the program when it is installed.
    return synth_->voices().isEmpty() && QFileInfo(sayProgram).isExecutable();
}

void PetVoice::speakViaSay(const QString& text) {
    if (!sayProcess_ && !(sayPlayer_ && sayPlayer_->isPlaying())) {
        startSay(text);
        return;
    }
    sayQueue_.push_back(text);
    while (sayQueue_.size() > maxSayQueue) sayQueue_.pop_front();
}

void PetVoice::startSay(const QString& text) {
    const QString base = QDir::tempPath() + QStringLiteral("/tarbik-say-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString textFile = base + QStringLiteral(".txt");
    const QString audioFile = base + QStringLiteral(".wav");
    QStringList args{QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"), audioFile};
    const int rate = defaults_.intValue(QStringLiteral("PetVoice.sayRate"), 0);
    if (rate >= 1) args << QStringLiteral("-s") << QString::number(rate);
    args << QStringLiteral("-f") << textFile;

    QString failure;
    {
        QFile f(textFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text.toUtf8()) < 0) failure = f.errorString();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (failure.isEmpty() && !QFileInfo(sayProgram).isExecutable()) failure = sayProgram + QStringLiteral(" non trovato");
    if (failure.isEmpty()) {
        auto* process = new QProcess(this);
        process->setProgram(sayProgram);
        process->setArguments(args);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        connect(process, &QProcess::finished, this, [this, process, audioFile, textFile, text](int code, QProcess::ExitStatus status) {
            sayFinished(process, audioFile, textFile, text, status == QProcess::NormalExit && code == 0);
        });
        connect(process, &QProcess::errorOccurred, this, [this, process, audioFile, textFile, text](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) sayFinished(process, audioFile, textFile, text, false);
        });
        // Set before starting, so that a start that fails at once is handled as a failed run.
        sayProcess_ = process;
        process->start();
        QPointer<QProcess> watched(process);
        QTimer::singleShot(sayWatchdogMs, this, [this, watched] {
            if (watched && sayProcess_ == watched) watched->kill();
        });
        return;
    }
    // Could not start: the synthesizer says the line instead.
    qCWarning(lcPetVoice).noquote() << QStringLiteral("[voice] say non parte (") + failure + QStringLiteral(") → AVSpeech");
    QFile::remove(textFile);
    ++sayFailures_;
    synthSpeak(text);
    drainSayQueue();
}

void PetVoice::sayFinished(QProcess* process, const QString& audioFile, const QString& textFile, const QString& text,
                           bool ok) {
    QFile::remove(textFile);
    process->disconnect(this);
    process->deleteLater();
    if (sayProcess_ != process) {
        QFile::remove(audioFile);
        return;
    }
    sayProcess_ = nullptr;
    std::unique_ptr<AudioClip> clip;
    QString error;
    if (ok) {
        QFile f(audioFile);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (!bytes.isEmpty()) {
            QPointer<PetVoice> self(this);
            clip = audio_->play(bytes, QStringLiteral("audio/wav"), [self] {
                if (!self) return;
                // Deferred: the clip that calls back must not be destroyed inside its own call.
                QTimer::singleShot(0, self, [self] {
                    if (self && self->sayPlayer_ && !self->sayPlayer_->isPlaying()) {
                        self->sayPlayer_.reset();
                        self->drainSayQueue();
                    }
                });
            }, &error);
        }
    }
    QFile::remove(audioFile);
    if (clip) {
        sayFailures_ = 0;
        sayPlayer_ = std::move(clip);
        lastSpokenAt_ = clock_.now();
        return;
    }
    ++sayFailures_;
    qCWarning(lcPetVoice).noquote() << QStringLiteral("[voice] say fallito (status ") + QString::number(process->exitCode()) +
                                           QStringLiteral(", ") + QString::number(sayFailures_) +
                                           QStringLiteral(" di fila) → AVSpeech");
    synthSpeak(text);
    drainSayQueue();
}

void PetVoice::drainSayQueue() {
    if (sayQueue_.empty()) return;
    if (usesSay()) {
        const QString next = sayQueue_.front();
        sayQueue_.pop_front();
        startSay(next);
        return;
    }
    while (!sayQueue_.empty()) {
        synthSpeak(sayQueue_.front());
        sayQueue_.pop_front();
    }
}

QList<SpeechSynth::VoiceInfo> PetVoice::italianVoices() const {
    QList<SpeechSynth::VoiceInfo> out;
    for (const auto& v : synth_->voices())
        if (v.language.startsWith(QLatin1String("it"))) out << v;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return int(a.quality) > int(b.quality); });
    return out;
}

std::optional<SpeechSynth::VoiceInfo> PetVoice::automaticVoice() const {
    for (const auto& v : italianVoices())
        if (v.quality != SpeechSynth::VoiceInfo::Quality::standard) return v;
    return std::nullopt;
}

void PetVoice::gatherVoices() {
    synth_->gatherVoices([self = QPointer<PetVoice>(this)] {
        if (self) emit self->voicesGathered();
    });
}

QString PetVoice::resolvedVoiceId() {
    if (voiceIdentifier_ && !voiceIdentifier_->isEmpty()) {
        for (const auto& v : synth_->voices())
            if (v.identifier == *voiceIdentifier_) return v.identifier;
    }
    if (!cachedAutomaticVoice_) cachedAutomaticVoice_ = automaticVoice();
    return *cachedAutomaticVoice_ ? (**cachedAutomaticVoice_).identifier : QString();
}
