#pragma once

#include <vector>

#include <QDBusConnection>
#include <QString>

#include "Model/NowPlayingStatus.h"

// The music the desktop's players report over MPRIS (org.mpris.MediaPlayer2.* on the session bus).
// Blocking D-Bus calls of at most 2 s each: call from a background thread.
namespace NowPlaying {

// One status per player on the bus, in the bus's name order; empty when no player runs.
std::vector<NowPlayingStatus> statusDetailed();
std::vector<NowPlayingStatus> statusDetailed(QDBusConnection bus);

// "🎵 Artista — "Titolo" (su Player)", the paused form, or why nothing can be said.
QString phraseIT(const std::vector<NowPlayingStatus>& statuses);
QString phraseIT();

}  // namespace NowPlaying
