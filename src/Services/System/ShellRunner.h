#pragma once

#include <utility>

#include <QString>
#include <QStringList>

// The chat terminal's shell: a kept working directory and history (user defaults "Shell.cwd" and
// "Shell.history"), commands run by bash in their own process group with a time-out after which
// the whole group is killed, and output capped.
namespace ShellRunner {

// "Shell.cwd" when set, else HOME, else "~".
QString cwd();
// cwd() with a leading "~" replaced by HOME.
QString cwdExpanded();
// cwdExpanded() with a leading HOME shown as "~".
QString cwdDisplay();

QStringList history();
void setHistory(const QStringList& commands);  // keeps the last 10
// Appends unless it repeats the last entry.
void addToHistory(const QString& command);

// The first dangerous pattern the command matches, as its Italian label; empty when none does.
QString blockReason(const QString& command);

struct Outcome {
    int status = 0;  // the exit status; -1 when the shell did not start, -2 after the time-out
    QString output;  // standard output and error together
};
// Blocking: call it off the main thread.
Outcome run(const QString& command, double timeoutSeconds);

}  // namespace ShellRunner
