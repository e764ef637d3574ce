#include "App/QuitClock.h"

#include <cstdio>
#include <cstdlib>

#include <QElapsedTimer>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcQuit, "quit")

namespace {

QElapsedTimer& quitClock() {
    static QElapsedTimer clock;
    return clock;
}

}  // namespace

namespace QuitClock {

void arm() {
    quitClock();
    // Registered before the objects made later, so it runs after they are destroyed; the log's
    // own objects may be gone by then, so it writes to the error stream itself.
    std::atexit([] {
        if (quitClock().isValid())
            std::fprintf(stderr, "tarbik.quit: Quit: the static objects are gone after %lld ms\n",
                         static_cast<long long>(quitClock().elapsed()));
    });
}

void start() {
    if (quitClock().isValid()) return;
    quitClock().start();
    // Registered now, so it runs first once main has returned: what is left is the static objects.
    std::atexit([] { note("the application closed"); });
}

void note(const char* step) {
    if (!quitClock().isValid()) return;
    qCInfo(lcQuit).noquote() << QStringLiteral("Quit: %1 after %2 ms").arg(QLatin1String(step)).arg(quitClock().elapsed());
}

}  // namespace QuitClock
