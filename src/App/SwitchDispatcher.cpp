#include "App/SwitchDispatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

struct Switch {
    const char* name;
    // Runs the mode; argc/argv for modes that need their own application object.
    std::function<int(int&, char**, const QStringList&)> run;
};

// The fixed order of the table: the first switch found wins, wherever it stands in the arguments.
const std::vector<Switch>& table() {
    static const std::vector<Switch> switches = {
    };
    return switches;
}

}  // namespace

namespace SwitchDispatcher {

std::optional<int> runIfSwitch(int& argc, char** argv, const QStringList& args) {
    for (const auto& s : table()) {
        if (args.contains(QLatin1String(s.name))) return s.run(argc, argv, args);
    }
    return std::nullopt;
}

int runApplication(QApplication& app) {
    return app.exec();
}

}  // namespace SwitchDispatcher
