#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// Short child processes for the pet's small questions to the system (volume, ping, ps, launcher).
// Every child gets an argv list (no shell), its own process group, and a time-out after which the
// whole group is killed. Blocking: call from a background thread unless the program answers at once.
namespace ProcessRunner {

struct Result {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;  // -1 when it crashed, was killed or never started
    QString out;        // standard output as UTF-8, capped
    QString err;        // standard error as UTF-8, capped
    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// What `timeoutSeconds` measures: the whole run, or the child's silence. A child that answers another
// program (a clipboard owner) needs as long as that program keeps sending, as Qt's own wait does; a
// silent one still ends after the limit, and a talking one after `kSilenceRunCap` times it.
enum class Timeout { whole, silence };
constexpr int kSilenceRunCap = 4;

// Looks a program up on PATH and then in the usual system folders; the absolute path, or nothing.
std::optional<QString> findProgram(const QString& name);

// Runs `program` (an absolute path) with `args`. Output past `maxOutputBytes` is dropped.
// `killGroupOnExit` also ends what the child left running in its group (a shell's background jobs);
// leave it off for a launcher, whose group holds the application it opened. With `Timeout::silence`
// the limit starts again whenever the child writes to standard output or error.
Result run(const QString& program, const QStringList& args, double timeoutSeconds,
           qint64 maxOutputBytes = 256 * 1024, const QString& workingDirectory = QString(),
           bool killGroupOnExit = false, Timeout timeout = Timeout::whole);

// The program is quitting: a child still running ends at once (its whole group, as on a time-out) and
// no run starts another, so no question to the system holds the quit up to its time-out.
void stopAll();

// Standard output of a run, or the empty text when it could not start; what the child printed
// before a time-out is kept.
QString runShellOneShot(const QString& program, const QStringList& args, double timeoutSeconds);

}  // namespace ProcessRunner
