#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>

#include "Core/World/Services/Voice.h"
#include "Services/Voice/SpeechEngines.h"

class Clock;
class Defaults;

// The pet's single speaking voice: the system synthesizer, the espeak-ng program (rendered to a
// WAV, then played) or a Google cloud voice (MP3, cached), with fall-backs so a line is lost only
// when cloud audio arrives that cannot be played. Main thread only.
class PetVoice final : public QObject, public Voice {
    Q_OBJECT
public:
    // The voice identifier that means "speak through the say program".
    static constexpr const char* sayMarker = "tarbik.say.system";
    // Lines waiting for the say program beyond this are dropped, oldest first.
    static constexpr size_t maxSayQueue = 20;
    static constexpr double quietWindowSec = 16.0;

    PetVoice(const Clock& clock, Defaults& defaults, std::shared_ptr<SpeechSynth> synth,
             std::shared_ptr<AudioOutput> audio, QObject* parent = nullptr);
    ~PetVoice() override;

    // Voice
    bool enabled() const override { return enabled_; }
    bool isBusy() const override;
    void speakInternal(const QString& line) override;
    void stop() override;
    void setSuppressPredicate(std::function<bool()> p) override { suppressPredicate_ = std::move(p); }
    void setApiKeyProvider(std::function<std::optional<QString>()> p) override { apiKeyProvider_ = std::move(p); }
    bool suppressed() const override { return suppressPredicate_ && suppressPredicate_(); }

    void setEnabled(bool on);
    void setVoice(const std::optional<QString>& identifier);
    void setGoogleVoice(const std::optional<QString>& name);
    std::optional<QString> voiceIdentifier() const { return voiceIdentifier_; }
    std::optional<QString> googleVoiceID() const { return googleVoiceID_; }

    // Installed voices whose language begins with "it": premium, then enhanced, then the rest.
    QList<SpeechSynth::VoiceInfo> italianVoices() const;
    // The first premium or enhanced Italian voice, if any.
    std::optional<SpeechSynth::VoiceInfo> automaticVoice() const;
    // Has the synthesizer find out its installed voices without waiting for it (a pet that speaks
    // through the say program never made the synthesizer's engine); `voicesGathered` follows once
    // `italianVoices()` lists them.
    void gatherVoices();

    // The say program; a test points it elsewhere.
    QString sayProgram = QStringLiteral("/usr/bin/espeak-ng");
    qint64 sayFailures() const { return sayFailures_; }
    size_t sayQueueSize() const { return sayQueue_.size(); }
    bool sayRunning() const { return sayProcess_ != nullptr; }
    // The speech text the line became, or nothing when it is not spoken.
    static std::optional<QString> filterLine(const QString& line);

signals:
    // The cloud voice refused the key (HTTP 403).
    void googleTTSForbidden();
    // The synthesizer's installed voices are known (asked by `gatherVoices()`).
    void voicesGathered();

private:
    void speakNative(const QString& text);
    bool usesSay();
    void speakViaSay(const QString& text);
    void startSay(const QString& text);
    void sayFinished(QProcess* process, const QString& audioFile, const QString& textFile, const QString& text,
                     bool ok);
    void drainSayQueue();
    void synthSpeak(const QString& text);
    QString resolvedVoiceId();
    void speakViaGoogle(const QString& text, const QString& voiceID, const QString& apiKey);
    friend struct PetVoiceCloud;
    void cloudAnswered(const QString& text, const QByteArray& mp3, const std::optional<QString>& error, int status);
    void playMP3(const QByteArray& data);

    const Clock& clock_;
    Defaults& defaults_;
    std::shared_ptr<SpeechSynth> synth_;
    std::shared_ptr<AudioOutput> audio_;
    bool enabled_ = false;
    std::optional<QString> voiceIdentifier_;
    std::optional<QString> googleVoiceID_;
    std::function<std::optional<QString>()> apiKeyProvider_;
    std::function<bool()> suppressPredicate_;
    std::unique_ptr<AudioClip> googlePlayer_;
    QProcess* sayProcess_ = nullptr;
    std::unique_ptr<AudioClip> sayPlayer_;
    std::deque<QString> sayQueue_;
    qint64 sayFailures_ = 0;
    double lastSpokenAt_ = 0;
    std::optional<std::optional<SpeechSynth::VoiceInfo>> cachedAutomaticVoice_;
};
