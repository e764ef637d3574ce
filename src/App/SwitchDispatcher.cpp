#include "App/SwitchDispatcher.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

#include "Storage/KeychainSelfTest.h"
#include "UI/Windows/BubbleLayout.h"
#include <vector>

namespace {

// A mode gets the raw argc/argv (to build its own application object) and the arguments as text.
using Mode = int (*)(int& argc, char** argv, const QStringList& args);

struct Switch {
    const char* name;
    Mode run;  // null while the mode's subsystem is not part of the build
};

// The fixed order of the table: the first switch present wins, wherever it stands in the arguments.
// Each mode lives with the subsystem of its subject and is wired here by name.
const std::vector<Switch>& table() {
    static const std::vector<Switch> switches = {
        {"--selftest-worker", nullptr},
        {"--ax-probe", nullptr},
        {"--ax-read", nullptr},
        {"--ax-watch", nullptr},
        {"--browser-read-test", nullptr},
        {"--ax-copilot", nullptr},
        {"--rive-repl", nullptr},
        {"--rive-test", nullptr},
        {"--gemini-wire-test", nullptr},
        {"--realworld-test", nullptr},
        {"--absence-test", nullptr},
        {"--dock-test", nullptr},
        {"--space-test", nullptr},
        {"--chase-test", nullptr},
        {"--laser-test", nullptr},
        {"--skins-test", nullptr},
        {"--anim-test", nullptr},
        {"--motion-test", nullptr},
        {"--import-skin-debug", nullptr},
        {"--carrot-probe", nullptr},
        {"--laser-preview", nullptr},
        {"--piemenu-preview", nullptr},
        {"--bubble-test", [](int&, char**, const QStringList&) { return BubbleLayoutSelfTest::run(); }},
        {"--overlay-test", nullptr},
        {"--peek-test", nullptr},
        {"--update-test", nullptr},
        {"--keychain-test", KeychainSelfTest::runSwitch},
        {"--worker-models-test", nullptr},
        {"--find-binary-test", nullptr},
        {"--calendar-test", nullptr},
        {"--personality-sync-test", nullptr},
        {"--apple-brain-test", nullptr},
    };
    return switches;
}

}  // namespace

namespace SwitchDispatcher {

std::optional<int> runIfSwitch(int& argc, char** argv, const QStringList& args) {
    for (const auto& s : table()) {
        if (!args.contains(QLatin1String(s.name))) continue;
        if (!s.run) {
            std::fprintf(stderr, "%s: non disponibile in questa versione\n", s.name);
            return 1;
        }
        return s.run(argc, argv, args);
    }
    return std::nullopt;
}

int runApplication(QApplication& app) {
    return app.exec();
}

}  // namespace SwitchDispatcher
