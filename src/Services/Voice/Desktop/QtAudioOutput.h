#pragma once

#include "Services/Voice/SpeechEngines.h"

// Playback from memory through Qt Multimedia (GStreamer). A machine without a sound device
// plays nothing: each clip ends at once and the first failure is logged once.
class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput();
    std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished,
                                    QString* error) override;
};

// The pet's named sounds, shipped as short WAV files in resources/sounds/.
class QtSoundPlayer final {
public:
    void play(const QString& name);

private:
    QtAudioOutput output_;
    std::vector<std::unique_ptr<AudioClip>> playing_;
};
