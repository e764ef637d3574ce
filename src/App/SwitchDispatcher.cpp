#include "App/SwitchDispatcher.h"

#include "Core/Absence/AbsenceSelfTest.h"
#include "Core/Evolution/PersonalitySyncSelfTest.h"
#include "Core/Pursuit/CarrotChaseProbe.h"
#include "Core/Pursuit/LaserToySelfTest.h"
#include "Core/Pursuit/MouseChaseSelfTest.h"
#include "Core/Skins/SignatureMotionSelfTest.h"
#include "Core/Space/DockPlatformSelfTest.h"
#include "Core/Space/PetSpaceSelfTest.h"
#include "Core/Space/WindowPeekSelfTest.h"
#include "Core/Worker/CLIWorkerSelfTest.h"
#include "Services/Worker/FindBinarySelfTest.h"
#include "Services/Worker/WorkerModelsSelfTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <unistd.h>

#include "App/AppDelegate.h"
#include "App/QuitClock.h"
#include "Platform/X11/X11DesktopSource.h"
#include "Services/Copilot/AXProbe.h"
#include "Services/Copilot/AXReader.h"
#include "Services/Copilot/AmbientIdea.h"
#include "Services/Copilot/AmbientWatcher.h"
#include "App/UnixSignalQuitter.h"
#include "Brain/Gemini/GeminiWireSelfTest.h"
#include "Brain/SelfTest/AppleBrainSelfTest.h"
#include "Brain/ZeroBrain/RiveBrainCLI.h"
#include "Core/QuickActions/IntentMisfireCheck.h"
#include "Core/RealWorld/RealWorldSelfTest.h"
#include "Intents/IntentSeeds.h"
#include "Services/Calendar/CalendarSelfTest.h"
#include "Storage/KeychainSelfTest.h"
#include "UI/Effects/LaserTargetPainter.h"
#include "UI/PetView/OverlayCoordinateSpaceSelfTest.h"
#include "UI/Skins/AnimDebugSelfTest.h"
#include "UI/Skins/UserSkins.h"
#include "UI/Skins/UserSkinsSelfTest.h"
#include "Platform/BackgroundWriter.h"
#include "Platform/PrivateHome.h"
#include "Services/Update/UpdateSelfTest.h"
#include "Services/Update/AppMover.h"
#include "Services/Update/AppVersion.h"
#include <QDir>
#include <QThreadPool>
#include <QFile>
#include "UI/Windows/ActionMenu/ActionMenuView.h"
#include "UI/Windows/BubbleLayout.h"
#include "UI/Windows/PasteGuard.h"
#include "Storage/SerialQueue.h"

namespace {

// A mode gets the raw argc/argv (to build its own application object) and the arguments as text.
using Mode = int (*)(int& argc, char** argv, const QStringList& args);

struct Switch {
    const char* name;
    Mode run;  // null while the mode's subsystem is not part of the build
    // Usage line for a switch that needs the argument after it; null for switches without one.
    const char* usage = nullptr;
};

// The preview sheets are drawn off screen: with no display at all they need none, and Qt would
// otherwise end the process looking for one.
void drawOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Writes the sheet of the pie menu's looks (every realm and skin theme) as a PNG image.
int runPieMenuPreview(int& argc, char** argv, const QStringList& args) {
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QString path = *SwitchDispatcher::switchArgument(args, QStringLiteral("--piemenu-preview"));
    const auto png = ActionMenuView::renderThemesPreviewPNG();
    if (!png) {
        std::fputs("--piemenu-preview: rendering fallito (rep/context nil)\n", stderr);
        return 1;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*png) != png->size() || !out.commit()) {
        const QByteArray err = ("--piemenu-preview: scrittura fallita: " + out.errorString() + "\n").toUtf8();
        std::fputs(err.constData(), stderr);
        return 1;
    }
    const QByteArray ok = (QStringLiteral("🥧🎨 anteprima pie-menu scritta in ") + path + QStringLiteral(" (") +
                           QString::number(png->size()) + QStringLiteral(" byte)\n"))
                              .toUtf8();
    std::fputs(ok.constData(), stdout);
    return 0;
}

// The importer's self-test installs and removes skins: it does so in a throw-away home, temporary
// folder and working folder, never among the user's own skins.
int runSkinsTest(int& argc, char** argv, const QStringList&) {
    QCoreApplication app(argc, argv);
    PrivateHome home;
    if (!home.isValid()) {
        std::fputs("--skins-test: impossibile creare una cartella temporanea\n", stderr);
        return 1;
    }
    QDir().mkpath(home.path() + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(home.path() + QStringLiteral("/tmp")));
    QDir::setCurrent(home.path());
    return UserSkinsSelfTest::run();
}

// The update checks build throw-away install folders and keys: in a private home and temporary folder.
int runUpdateTest(int& argc, char** argv, const QStringList&) {
    QCoreApplication app(argc, argv);
    PrivateHome home;
    if (!home.isValid()) {
        std::fputs("--update-test: impossibile creare una cartella temporanea\n", stderr);
        return 1;
    }
    QDir().mkpath(home.path() + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(home.path() + QStringLiteral("/tmp")));
    if (const int mover = UpdateSelfTest::run(); mover != 0) return mover;
    return UpdaterSelfTest::run();
}

// The copilot's diagnostics read the program the window manager has in front.
int runAccessibilityMode(int& argc, char** argv, int (*mode)()) {
    QCoreApplication app(argc, argv);
    AXReader::setSources(nullptr, X11DesktopSource::create());
    return mode();
}

int runOverlayTest(int&, char**, const QStringList&) {
    return OverlayCoordinateSpaceSelfTest::run();
}

// The fixed order of the table: the first switch present wins, wherever it stands in the arguments.
// Each mode lives with the subsystem of its subject and is wired here by name.
const std::vector<Switch>& table() {
    static const std::vector<Switch> switches = {
        {"--selftest-worker", [](int& argc, char** argv, const QStringList& args) {
             QCoreApplication app(argc, argv);
             return CLIWorkerSelfTest::run(SwitchDispatcher::workerStage(args), args);
         }},
        {"--ax-probe", [](int& argc, char** argv, const QStringList&) {
             return runAccessibilityMode(argc, argv, [] { AXProbe::run(); return 0; });
         }},
        {"--ax-read", [](int& argc, char** argv, const QStringList&) {
             return runAccessibilityMode(argc, argv, [] { AXReader::runTestLoop(); return 0; });
         }},
        {"--ax-watch", [](int& argc, char** argv, const QStringList&) {
             return runAccessibilityMode(argc, argv, [] { AmbientWatcher::runTestLoop(); return 0; });
         }},
        {"--browser-read-test", [](int& argc, char** argv, const QStringList&) {
             return runAccessibilityMode(argc, argv, [] { return AXReader::runBrowserReadTest(); });
         }},
        {"--ax-copilot", [](int& argc, char** argv, const QStringList&) {
             return runAccessibilityMode(argc, argv, [] { AmbientIdea::runCopilotTest(); return 0; });
         }},
        {"--rive-repl", [](int& argc, char** argv, const QStringList&) { return RiveBrainCLI::replMain(argc, argv); }},
        {"--rive-test", [](int& argc, char** argv, const QStringList&) {
             RiveBrainCLI::setIntentMisfireCheck(&IntentMisfireCheck::run);
             return RiveBrainCLI::batteryMain(argc, argv);
         }},
        {"--gemini-wire-test", [](int&, char**, const QStringList&) { return GeminiWireSelfTest::run(); }},
        {"--realworld-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return RealWorldSelfTest::run();
         }},
        {"--absence-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return AbsenceSelfTest::run();
         }},
        {"--dock-test", [](int&, char**, const QStringList&) { return DockPlatformSelfTest::run(); }},
        {"--space-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             IntentSeeds::registerAll();
             return PetSpaceSelfTest::run();
         }},
        {"--chase-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return MouseChaseSelfTest::run();
         }},
        {"--laser-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return LaserToySelfTest::run();
         }},
        {"--skins-test", runSkinsTest},
        {"--anim-test", [](int& argc, char** argv, const QStringList&) {
             QApplication app(argc, argv);
             return AnimDebugSelfTest::run();
         }},
        {"--motion-test", [](int&, char**, const QStringList&) { return SignatureMotionSelfTest::run(); }},
        {"--import-skin-debug", [](int& argc, char** argv, const QStringList& args) {
             QCoreApplication app(argc, argv);
             return UserSkins::runImportDebug(*SwitchDispatcher::switchArgument(args, QStringLiteral("--import-skin-debug")));
         },
         "--import-skin-debug richiede un path\n"},
        {"--carrot-probe", [](int&, char**, const QStringList&) { return CarrotChaseProbe::run(); }},
        {"--laser-preview", [](int& argc, char** argv, const QStringList& args) {
             drawOffscreenWithoutDisplay();
             QGuiApplication app(argc, argv);
             return LaserTargetPainter::runPreviewSwitch(*SwitchDispatcher::switchArgument(args, QStringLiteral("--laser-preview")));
         },
         "--laser-preview richiede un path, es. --laser-preview ./out.png\n"},
        {"--piemenu-preview", &runPieMenuPreview,
         "--piemenu-preview richiede un path, es. --piemenu-preview ./out.png\n"},
        {"--bubble-test", [](int&, char**, const QStringList&) { return BubbleLayoutSelfTest::run(); }},
        {"--overlay-test", runOverlayTest},
        {"--peek-test", [](int&, char**, const QStringList&) { return WindowPeekSelfTest::run(); }},
        {"--update-test", runUpdateTest},
        {"--version", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             std::printf("Tarbik %s\n", AppVersion::display().toUtf8().constData());
             return 0;
         }},
        {"--keychain-test", KeychainSelfTest::runSwitch},
        {"--worker-models-test", [](int&, char**, const QStringList&) { return WorkerModelsSelfTest::run(); }},
        {"--find-binary-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return FindBinarySelfTest::run();
         }},
        {"--calendar-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return CalendarSelfTest::run();
         }},
        {"--personality-sync-test", [](int&, char**, const QStringList&) { return PersonalitySyncSelfTest::run(); }},
        {"--apple-brain-test", [](int& argc, char** argv, const QStringList&) {
             QCoreApplication app(argc, argv);
             return AppleBrainSelfTest::run();
         }},
    };
    return switches;
}

}  // namespace

namespace SwitchDispatcher {

QString firstSwitch(const QStringList& args) {
    for (const auto& s : table()) {
        // The program path is not an argument: a binary that happens to be named like a switch
        // must not select it.
        if (args.indexOf(QLatin1String(s.name), 1) >= 0) return QString::fromLatin1(s.name);
    }
    return {};
}

std::optional<QString> switchArgument(const QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name, 1);
    if (at < 0 || at + 1 >= args.size()) return std::nullopt;
    return args.at(at + 1);
}

int workerStage(const QStringList& args) {
    if (args.indexOf(QStringLiteral("--stage2"), 1) >= 0) return 2;
    if (args.indexOf(QStringLiteral("--stage1"), 1) >= 0) return 1;
    return 0;
}

std::optional<int> runIfSwitch(int& argc, char** argv, const QStringList& args) {
    const QString found = firstSwitch(args);
    if (found.isEmpty()) return std::nullopt;
    for (const auto& s : table()) {
        if (found != QLatin1String(s.name)) continue;
        if (s.usage && !switchArgument(args, found)) {
            std::fputs(s.usage, stderr);
            return 1;
        }
        if (!s.run) {
            std::fprintf(stderr, "%s: non disponibile in questa versione\n", s.name);
            return 1;
        }
        return s.run(argc, argv, args);
    }
    return std::nullopt;
}

int runApplication(QApplication& app) {
    int code = 0;
    QuitClock::arm();
    // Every text field pastes without waiting on another program's clipboard on the main thread.
    PasteGuard::guardApplication();
    {
        AppDelegate delegate;
        delegate.holdPetCalm(app.arguments().indexOf(QStringLiteral("--hold-calm"), 1) >= 0);
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                         &AppDelegate::applicationWillTerminate);
        UnixSignalQuitter quitter;  // SIGTERM and SIGINT end the pet like "Esci" does
        if (!delegate.applicationDidFinishLaunching()) return 1;
        code = app.exec();
    }
    QuitClock::note("windows and world closed");
    finishBackgroundJobs(code, kBackgroundJobsWaitMs);
    boundTheEnd(code, kTeardownBoundMs);
    return code;
}

void boundTheEnd(int code, int boundMs) {
    BackgroundWriter::drain();
    SerialQueue::drainAll();
    // A thread of its own: the main thread is the one that may be held. It writes its line with
    // write(2), as the log and the standard streams may be gone or held by then.
    std::thread([code, boundMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(boundMs));
        char line[160];
        const int n = std::snprintf(line, sizeof line,
                                    "tarbik.quit: Quit: the end still waits after %d more ms: ending without it\n", boundMs);
        if (n > 0) {
            [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, size_t(std::min<int>(n, sizeof line - 1)));
        }
        std::_Exit(code);
    }).detach();
}

void finishBackgroundJobs(int code, int waitMs) {
    // The log tells this wait apart from the rest of the end.
    const bool done = QThreadPool::globalInstance()->waitForDone(waitMs);
    QuitClock::note(done ? "background jobs done" : "a background job still runs: ending without it");
    // After an update or an installation the new copy starts once everything here is saved.
    AppMover::launchPending();
    if (done) return;
    // The application object would wait for that job with no limit (a file that never answers
    // keeps it for good) and the next start would find this copy still holding the data folder.
    // The statistics and settings are already written; what is still queued for the disk and the
    // logs is written now, and the process ends without the objects that would wait.
    BackgroundWriter::drain();
    SerialQueue::drainAll();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace SwitchDispatcher
