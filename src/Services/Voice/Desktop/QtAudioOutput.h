#pragma once

#include <memory>

#include "Services/Voice/SpeechEngines.h"

// Playback from memory through Qt Multimedia (GStreamer). Built into the voice module
// (tarbik-voice), which the pet loads when it first plays or speaks: see VoiceModule. The players
// live on a thread of their own: `play` returns at once, and the clip's end comes back to the
// calling thread's event loop. A machine without a sound device plays nothing: each clip ends soon
// and the first failure is logged once.
class QtAudioOutput final : public AudioOutput {
public:
    QtAudioOutput();
    std::unique_ptr<AudioClip> play(const QByteArray& bytes, const QString& mimeType, std::function<void()> finished,
                                    QString* error) override;
};
