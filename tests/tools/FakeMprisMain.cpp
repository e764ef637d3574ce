// A music player on the session bus for tests that drive the real program:
//   tarbik_fake_mpris IDENTITY ARTIST TITLE [REPEAT]
// serves org.mpris.MediaPlayer2.fake as "Playing" with TITLE repeated REPEAT times (one when not
// given), so a test can hand the pet a title of any length without a command line that long.
// Prints "listening" once the player can be asked.
#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>

#include "support/FakeMprisPlayer.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s IDENTITY ARTIST TITLE [REPEAT]\n", argv[0]);
        return 2;
    }
    const int repeat = args.size() > 4 ? std::max(1, args[4].toInt()) : 1;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 1;
    QObject player;
    new FakeMprisRoot(&player, args[1]);
    new FakeMprisPlayerAdaptor(&player, QStringLiteral("Playing"), args[2], args[3].repeated(repeat));
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.fake")))
        return 1;
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
