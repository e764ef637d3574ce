#pragma once

#include <QString>

// Plays the pet's short named sounds ("Pop", "Tink", "Funk", "Basso", "Hero", "Glass"). Returns at
// once; a machine without a sound device stays silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& name) = 0;
};

class SilentSoundPlayer final : public SoundPlayer {
public:
    void play(const QString&) override {}
};
