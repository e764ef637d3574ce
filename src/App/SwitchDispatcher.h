#pragma once

#include <optional>

#include <QStringList>

class QApplication;

// The diagnostic switches. Each one runs a self-test, probe or preview and ends the process.
namespace SwitchDispatcher {

// Runs the first switch found in `args`, in the table's fixed order, and returns its exit code;
// nothing when no switch is present.
std::optional<int> runIfSwitch(int& argc, char** argv, const QStringList& args);

// The normal start: the pet on the desktop.
int runApplication(QApplication& app);

}  // namespace SwitchDispatcher
