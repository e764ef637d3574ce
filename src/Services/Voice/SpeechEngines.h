#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>

// The platform's speech synthesizer as the pet's voice needs it. Implementations queue utterances
// themselves and never block the caller.
class SpeechSynth {
public:
    struct VoiceInfo {
        QString identifier;
        QString name;
        QString language;  // "it", "it-IT"…
        enum class Quality { standard, enhanced, premium } quality = Quality::standard;
    };
    virtual ~SpeechSynth() = default;
    // `voiceId` empty: the synthesizer's default voice. Rate 0…1 (0.5 normal), pitch multiplier.
    virtual void speak(const QString& text, const QString& voiceId, double rate, double pitch) = 0;
    // At once, not at a word boundary.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;
    // The installed voices known so far.
    virtual QList<VoiceInfo> voices() const = 0;
    // Finds out the installed voices without blocking the caller, also when nothing was spoken yet;
    // `done` runs later on the caller's thread, once `voices()` holds them. A synthesizer that always
    // knows its voices has nothing to find out and never calls it.
    virtual void gatherVoices(std::function<void()> done) { (void)done; }
};

// One sound being played from memory; finishing (or failing) calls the callback once.
class AudioClip {
public:
    virtual ~AudioClip() = default;
    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Nothing when the bytes cannot be played (with the reason in `error`).
    virtual std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mimeType,
                                            std::function<void()> finished, QString* error) = 0;
};

class SilentSynth final : public SpeechSynth {
public:
    void speak(const QString&, const QString&, double, double) override {}
    void stop() override {}
    bool isSpeaking() const override { return false; }
    QList<VoiceInfo> voices() const override { return {}; }
};
