// Process entry: a diagnostic switch anywhere in the arguments runs its mode and exits; otherwise
// the pet starts.
#include <QApplication>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "App/SwitchDispatcher.h"
#include "App/UserInstallOffer.h"
#include "Platform/Paths.h"
#include "Platform/QtTranslations.h"
#include "Platform/SessionBus.h"
#include "Platform/SingleInstance.h"
#include "UI/Text/EmojiText.h"

#include <X11/Xlib.h>

namespace {

// The pet needs an X11 display (directly or through XWayland). Without one Qt would abort with
// an English message; say it plainly instead.
bool prepareDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb") return true;  // chosen on purpose (offscreen, …)
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        if (Display* probe = XOpenDisplay(nullptr)) {
            XCloseDisplay(probe);
            // Under Wayland the overlay needs X11's input shapes and stacking: go through XWayland.
            qputenv("QT_QPA_PLATFORM", "xcb");
            return true;
        }
        std::fprintf(stderr, "Tarbik: non riesco ad aprire il display \"%s\".\n",
                     qgetenv("DISPLAY").constData());
        return false;
    }
    std::fputs("Tarbik: nessun display grafico trovato (la variabile DISPLAY è vuota).\n"
               "Avvialo da una sessione desktop X11, o da Wayland con XWayland attivo.\n",
               stderr);
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    SessionBus::preventAutolaunch();
    // The program's regular expressions run a few times per chat line, never in a loop that would
    // pay back a machine-code copy of each: compiled that way, the first chat line left some 5 MB
    // of code behind for good. A value set by the user still wins.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT")) qputenv("QT_ENABLE_REGEXP_JIT", "0");

    if (const auto code = SwitchDispatcher::runIfSwitch(argc, argv, args)) return *code;

    if (!prepareDisplay()) return 1;
    QApplication app(argc, argv);
    // Blocking jobs (probes, child programs) share the global pool with short background work: on a
    // two-core machine two slow jobs would hold all of it up.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(8, QThread::idealThreadCount()));
    QApplication::setApplicationName(QStringLiteral("Tarbik"));
    QApplication::setOrganizationName(QStringLiteral("Gorvantile"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own texts (context menus, standard buttons) in Italian, before the first window shows.
    QtTranslations::installItalian(app);

    // An unpacked release started while a pet runs: its offer to install itself comes first, since
    // the pet that runs may be the installation it replaces (that one is asked to quit).
    if (const auto code = UserInstallOffer::besideRunningPet(Paths::dataDir())) return *code;

    // One pet per data folder: a second start writes nothing (no log, settings or statistics) and
    // hands over to the pet that runs. Everything that writes comes after this.
    SingleInstance instance;
    switch (instance.claim(Paths::dataDir())) {
    case SingleInstance::Claim::first: break;
    case SingleInstance::Claim::handedOver:
        std::fputs("Tarbik è già aperto: gli ho chiesto di farsi vedere.\n", stderr);
        return 0;
    case SingleInstance::Claim::noAnswer:
        std::fprintf(stderr, "Tarbik è già aperto su questa cartella dati (%s), ma non risponde. "
                             "Chiudilo prima di aprirlo di nuovo.\n",
                     qPrintable(Paths::dataDir()));
        return 1;
    case SingleInstance::Claim::unavailable:
        // The pet runs as it would without the guard; the user is told.
        std::fprintf(stderr, "Tarbik: non riesco a bloccare la cartella dati %s: se apri un altro Tarbik, "
                             "scriveranno sugli stessi file.\n",
                     qPrintable(Paths::dataDir()));
        break;
    }
    // Only the pet that runs loads the font database for its emoji; a second start ends without it.
    EmojiText::installFallback();
    return SwitchDispatcher::runApplication(app);
}
