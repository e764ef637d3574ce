// The music the user listens to: every 5 s, one time in two, the players are asked off the main
// thread; the track of the first one that plays becomes the pet's current track (it bobs to it,
// remarks on it, and the status panel shows it).

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"
#include "Services/System/NowPlaying.h"

namespace {

constexpr double musicPollEvery = 5;
// A title or a name from a player is shown in bubbles and the panel: kept to a sane length.
constexpr qsizetype musicFieldMaxChars = 200;

std::optional<NowPlayingTrack> musicPollPlayingTrack(const std::vector<NowPlayingStatus>& statuses) {
    for (const NowPlayingStatus& s : statuses) {
        if (s.kind != NowPlayingStatus::Kind::playing) continue;
        return NowPlayingTrack{s.artist.left(musicFieldMaxChars), s.title.left(musicFieldMaxChars),
                               s.app.left(musicFieldMaxChars)};
    }
    return std::nullopt;
}

std::vector<NowPlayingStatus> musicPollAsk(std::function<std::vector<NowPlayingStatus>()> source) {
    return source ? source() : NowPlaying::statusDetailed();
}

QCoro::Task<void> musicPollRun(QPointer<World> world, std::function<std::vector<NowPlayingStatus>()> source) {
    const std::vector<NowPlayingStatus> statuses = co_await QtConcurrent::run(musicPollAsk, std::move(source));
    if (!world) co_return;
    world->applyMusicTrack(musicPollPlayingTrack(statuses));
}

}  // namespace

void World::tickMusic(double dt) {
    slow.musicAccum += dt;
    if (slow.musicAccum < musicPollEvery) return;
    slow.musicAccum = 0;
    if (random().nextDouble() < 0.5) refreshMusic();
    maybeBubbleMusic();
}

void World::refreshMusic() { musicPollRun(QPointer<World>(this), musicSource); }

void World::applyMusicTrack(const std::optional<NowPlayingTrack>& track) {
    if (!track) {
        pet.currentTrack.reset();
        return;
    }
    if (!pet.currentTrack || pet.currentTrack->artist != track->artist || pet.currentTrack->title != track->title)
        pet.lastTrackChangeAt = clock().wallNow();
    pet.currentTrack = track;
}
