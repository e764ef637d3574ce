#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Services/Voice/SpeechEngines.h"

// The pet's named sounds, shipped as short WAV files in resources/sounds/. They are handed to the
// desktop's own sound player (paplay, pw-play or aplay) as a child process: starting Qt Multimedia
// for a one-second chime would load GStreamer and its plug-ins into the pet for the rest of the day
// (about 15 MB). Without such a program, Qt Multimedia plays them.
class QtSoundPlayer final {
public:
    void play(const QString& name);
    // At most this many sounds play at once through the child player; more are dropped.
    static constexpr int maxAtOnce = 2;

private:
    QString childPlayer();

    std::optional<QString> childPlayer_;  // looked up once; empty when none is installed
    std::shared_ptr<std::atomic<int>> childrenPlaying_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> childFailed_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<AudioOutput> output_;  // the voice module's, made when first needed
    std::vector<std::unique_ptr<AudioClip>> playing_;
};
