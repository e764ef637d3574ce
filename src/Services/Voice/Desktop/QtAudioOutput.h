#pragma once

#include <memory>

#include "Services/Voice/SpeechEngines.h"

// Playback from memory through Qt Multimedia (GStreamer). Built into the voice module
// (tarbik-voice), which the pet loads when it first plays or speaks: see VoiceModule. A machine without a sound device
// plays nothing: each clip ends at once and the first failure is logged once.
class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput();
    std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished,
                                    QString* error) override;
};
