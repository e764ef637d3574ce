#pragma once

#include <QString>

// What one music player answered: its state and, when it has one, the track.
struct NowPlayingStatus {
    enum class Kind { playing, paused, stopped, error };
    Kind kind = Kind::stopped;
    QString artist;
    QString title;
    QString app;
    QString error;
};
