#pragma once

#include <QString>

// The music track a player reports as playing: artist, title and the player's name.
struct NowPlayingTrack {
    QString artist;
    QString title;
    QString app;

    bool operator==(const NowPlayingTrack&) const = default;
};
