/*
 * Stands up a private session bus with fake music players and checks what NowPlaying reads from it
 * and how it phrases that in Italian. The player list grows from none to a paused one to a playing
 * one, with a fresh query after each step.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Services/System/NowPlaying.h"
#include "support/FakeMprisPlayer.h"

namespace {

// Asks the players from another thread, as the pet does, while this thread serves the fakes.
std::vector<NowPlayingStatus> askPlayers(const QString& connectionName) {
    auto future = QtConcurrent::run([connectionName] {
        return NowPlaying::statusDetailed(QDBusConnection(connectionName));
    });
    QFutureWatcher<std::vector<NowPlayingStatus>> watcher;
    QEventLoop loop;
    // Connected before setFuture, so a query that ends at once cannot slip past the loop. The loop
    // must run here because the fake players live in this thread and answer their calls from it.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) loop.exec();
    return future.result();
}

}  // namespace

TEST(NowPlaying, TellsWhatAPlayerOnTheBusPlays) {
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "np-client");
    ASSERT_TRUE(client.isConnected());
    EXPECT_TRUE(askPlayers("np-client").empty());
    EXPECT_EQ(NowPlaying::phraseIT({}), "non ho nessun lettore musicale aperto, non posso sapere cosa ascolti");

    QDBusConnection paused = QDBusConnection::connectToBus(bus.address(), "np-paused");
    QObject pausedObject;
    new FakeMprisRoot(&pausedObject, "Rhythmbox");
    new FakeMprisPlayerAdaptor(&pausedObject, "Paused", "Mina", "Se telefonando");
    // The object goes up before the service name, so a player that can be found by name can
    // already answer.
    ASSERT_TRUE(paused.registerObject("/org/mpris/MediaPlayer2", &pausedObject, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(paused.registerService("org.mpris.MediaPlayer2.rhythmbox"));
    auto statuses = askPlayers("np-client");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(NowPlaying::phraseIT(statuses), "musica in pausa: Mina — \"Se telefonando\" (su Rhythmbox)");

    QDBusConnection playing = QDBusConnection::connectToBus(bus.address(), "np-playing");
    QObject playingObject;
    new FakeMprisRoot(&playingObject, "Spotify");
    new FakeMprisPlayerAdaptor(&playingObject, "Playing", "Lucio Dalla", "Caruso");
    ASSERT_TRUE(playing.registerObject("/org/mpris/MediaPlayer2", &playingObject, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(playing.registerService("org.mpris.MediaPlayer2.spotify"));
    statuses = askPlayers("np-client");
    ASSERT_EQ(statuses.size(), 2u);
    // Both players are listed, but the phrase names just the playing one, although the paused one
    // registered first.
    EXPECT_EQ(NowPlaying::phraseIT(statuses), "🎵 Lucio Dalla — \"Caruso\" (su Spotify)");

    // Connection names are global to the process, so they are released for later use.
    for (const char* name : {"np-client", "np-paused", "np-playing"}) QDBusConnection::disconnectFromBus(name);
}
