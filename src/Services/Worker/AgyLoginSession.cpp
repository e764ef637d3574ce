/*
 * Runs agy in a pseudo-terminal and turns one login attempt into one outcome. start() opens the
 * terminal, spawns agy on its far end, then installs a notifier that collects the output and a
 * one-second timer. Each tick looks for fresh credentials, then for agy's end, then at the time
 * limit; if agy ended without fresh credentials, the strict check decides on a pool thread.
 * Success, failure and cancel all meet in finish(), where finished_ lets just the first through.
 * The notifier, the timer and the delivery need a running event loop.
 */
#include "Services/Worker/AgyLoginSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Platform/ChildProcess.h"
#include "Services/Utilities/RegularFile.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/WorkerReadiness.h"

extern char** environ;

namespace {

// Google's OAuth 2.0 authorization endpoint, as agy prints and logs it.
const QString agySessionAuthPrefix = QStringLiteral("https://accounts.google.com/o/oauth2/auth?");

// Cuts the address from its prefix up to the next whitespace. Terminal output can have a control
// sequence glued to the address, so there the escape character (27) ends it too.
std::optional<QString> agySessionFindURL(const QString& text, bool stopAtEscape) {
    const qsizetype start = text.indexOf(agySessionAuthPrefix);
    if (start < 0) return std::nullopt;
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace() && !(stopAtEscape && text.at(end) == QChar(27))) ++end;
    const QString candidate = text.mid(start, end - start);
    if (candidate.size() <= 40) return std::nullopt;
    return candidate;
}

// Gives nothing on invalid UTF-8, so no address is taken from text with replacement characters in
// it. A character cut off at the end of a read also counts as invalid; the buffer accumulates, so
// a later read can complete it.
std::optional<QString> agySessionDecode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

// Parameters are taken by value because the coroutine outlives the call that started it. The pool
// thread gets just the path, not the session, and the QPointer is tested after the wait: the
// session may have been destroyed during the check, and then nothing is called.
QCoro::Task<void> agySessionVerify(QPointer<AgyLoginSession> session, QString binary,
                                   std::function<void(bool)> done) {
    QFuture<bool> check = QtConcurrent::run([binary] {
        return !binary.isEmpty() && CLIWorkerSetup::isAgyLoggedInStrict(binary);
    });
    const bool ok = co_await check;
    if (session) done(ok);
}

}  // namespace

// The start time is taken here, not in start(): both the time limit and the freshness of the
// credential file are measured from construction.
AgyLoginSession::AgyLoginSession(std::function<void(Outcome)> onOutcome, QObject* parent)
    : QObject(parent), onOutcome_(std::move(onOutcome)), startedAt_(QDateTime::currentDateTime()) {
    home_ = qEnvironmentVariable("HOME");
    if (home_.isEmpty()) home_ = QDir::homePath();
    credsPath_ = home_ + QStringLiteral("/.gemini/oauth_creds.json");
}

// Does not go through finish(), so destroying a session that is still running reports nothing. The
// notifier goes before the descriptor it watches is closed.
AgyLoginSession::~AgyLoginSession() {
    delete pollTimer_;
    delete readSource_;
    if (masterFD_ >= 0) ::close(masterFD_);
    endChild();
}

bool AgyLoginSession::start(const QString& agyBinary) {
    agyBinary_ = agyBinary;
    // Done before the spawn, so that the login type is already in the settings file when agy
    // starts.
    AgySettings::ensureOAuthPersonal();
    if (!openPTY()) return false;
    if (!spawnAgy(agyBinary)) {
        ::close(masterFD_);
        masterFD_ = -1;
        return false;
    }
    drainOutput();
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(1000);
    pollTimer_->setTimerType(Qt::PreciseTimer);
    connect(pollTimer_, &QTimer::timeout, this, &AgyLoginSession::tick);
    pollTimer_->start();
    return true;
}

bool AgyLoginSession::openPTY() {
    // O_NOCTTY keeps this terminal from becoming our own controlling terminal. O_CLOEXEC keeps the
    // master end out of child processes, where a copy would hold the terminal open after we close
    // ours.
    masterFD_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFD_ < 0) return false;
    // Both calls must succeed before the far end can be opened by its path in spawnAgy.
    if (::grantpt(masterFD_) != 0 || ::unlockpt(masterFD_) != 0) {
        ::close(masterFD_);
        masterFD_ = -1;
        return false;
    }
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 120;
    ::ioctl(masterFD_, TIOCSWINSZ, &size);
    return true;
}

bool AgyLoginSession::spawnAgy(const QString& binary) {
    const char* slave = ::ptsname(masterFD_);
    if (!slave) return false;
    // Copied because ptsname returns a buffer that a later call may overwrite.
    const std::string slavePath(slave);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: the terminal opens as descriptor 0, then 1 and 2
    // become duplicates of it, so input, output and errors all go through the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, slavePath.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
    posix_spawn_file_actions_adddup2(&actions, 0, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Makes agy the leader of its own session and process group, whose number equals its pid. The
    // later kill(-pid) depends on this to reach the helpers that stay in that group.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    const QString path = env.value(QStringLiteral("PATH"));
    QStringList parts = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Added behind the inherited entries, so a program found there still wins. From
    // "/usr/bin:/bin" the result is those two, then .local/bin in the home folder, /usr/local/bin
    // and /opt/homebrew/bin.
    for (const QString& dir : {qEnvironmentVariable("HOME") + QStringLiteral("/.local/bin"), QStringLiteral("/usr/local/bin"),
                               QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
        if (!dir.isEmpty() && !path.contains(dir)) parts << dir;
    env.insert(QStringLiteral("PATH"), parts.join(QLatin1Char(':')));

    // argStore and envStore own the text while argv and envp merely point into it. Neither store
    // may change once its pointers are taken, and both must live until posix_spawn returns. The
    // closing null pointers mark the ends of the lists.
    std::vector<std::string> argStore = {QFile::encodeName(binary).toStdString(), "-p", "ok"};
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (const QString& e : env.toStringList()) envStore.push_back(e.toStdString());
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawn returns the error number itself; pid is meaningful only when that is 0.
    const int rc = ::posix_spawn(&pid, argStore[0].c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return false;
    childPID_ = pid;
    return true;
}

void AgyLoginSession::drainOutput() {
    ::fcntl(masterFD_, F_SETFL, ::fcntl(masterFD_, F_GETFL) | O_NONBLOCK);
    // The descriptor is non-blocking, so a wake-up with nothing to read gives EAGAIN and does not
    // stall the main thread.
    readSource_ = new QSocketNotifier(qintptr(masterFD_), QSocketNotifier::Read, this);
    connect(readSource_, &QSocketNotifier::activated, this, [this] {
        char buf[4096];
        const ssize_t n = ::read(masterFD_, buf, sizeof buf);
        if (n < 1) {
            // The terminal's far end is gone (agy ended): nothing more will come.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) readSource_->setEnabled(false);
            return;
        }
        outputBuffer_.append(buf, int(n));
        if (!authURL_)
            if (const auto text = agySessionDecode(outputBuffer_)) authURL_ = agySessionFindURL(*text, true);
        // Trimmed after the search, so the newest bytes are searched together with everything held
        // before them. At 70000 bytes the oldest 4464 go and the last 65536 stay.
        if (outputBuffer_.size() > 65536) outputBuffer_.remove(0, outputBuffer_.size() - 65536);
    });
}

void AgyLoginSession::tick() {
    if (finished_ || verifying_) return;
    if (!authURL_) extractAuthURLFromLog();
    // Looked at before the process: a fresh file is enough for success even while agy is still
    // running, and finish() then ends it.
    if (credsFreshlyWritten()) {
        finish({true, {}});
        return;
    }
    if (childPID_ >= 1) {
        int status = 0;
        // WNOHANG returns 0 at once while agy runs, so the tick does not block. ECHILD means there
        // is no such child left to wait for, which counts as ended too.
        const pid_t r = ::waitpid(pid_t(childPID_), &status, WNOHANG);
        if (r == pid_t(childPID_) || (r == -1 && errno == ECHILD)) {
            // agy's own helpers may still hold its session: they end with it.
            ::kill(-pid_t(childPID_), SIGKILL);
            // The pid has been reaped and the system may reuse it; clearing it keeps endChild()
            // from signalling a stranger.
            childPID_ = -1;
            // A second look, because agy may have written the file between the check above and its
            // end.
            if (credsFreshlyWritten()) finish({true, {}});
            else verifyLoginAndFinish();
            return;
        }
    }
    // Checked once per tick, so the attempt can run about a second past the limit: 300 seconds are
    // 300000 ms.
    if (startedAt_.msecsTo(QDateTime::currentDateTime()) > qint64(timeout * 1000))
        finish({false, QStringLiteral("tempo scaduto")});
}

void AgyLoginSession::extractAuthURLFromLog() {
    // Looked at every tick on the main thread: a pipe in the log's place, like a folder, is passed
    // over, never waited on.
    QFile log;
    if (RegularFile::open(log, home_ + QStringLiteral("/.gemini/antigravity-cli/cli.log")) != FileUtil::Kind::regular) return;
    if (const auto text = agySessionDecode(log.readAll())) authURL_ = agySessionFindURL(*text, false);
}

bool AgyLoginSession::credsFreshlyWritten() const {
    const QFileInfo info(credsPath_);
    // An empty JSON object "{}" is 2 bytes long and so does not pass for credentials.
    if (!info.exists() || info.size() < 3) return false;
    const QDateTime modified = info.lastModified();
    // Two seconds of slack for a file time slightly behind the clock. For a session created at
    // 10:00:00, a file from 09:59:58 counts and one from 09:59:57 is left over from before.
    return modified.isValid() && modified >= startedAt_.addMSecs(-2000);
}

void AgyLoginSession::verifyLoginAndFinish() {
    if (finished_ || verifying_) return;
    verifying_ = true;
    // With the timer stopped, the time limit cannot end the attempt during the check. cancel()
    // still can; the check's late finish() is then ignored because finished_ is set.
    if (pollTimer_) pollTimer_->stop();
    QPointer<AgyLoginSession> self(this);
    agySessionVerify(self, agyBinary_, [self](bool ok) {
        if (!self) return;
        self->finish(ok ? Outcome{true, {}} : Outcome{false, QStringLiteral("tempo scaduto (Antigravity dà ~30s): riprova")});
    });
}

void AgyLoginSession::submitCode(const QString& code) {
    // Holds before start() and after finish(), so a code pasted too late is dropped.
    if (masterFD_ < 0) return;
    const QByteArray bytes = code.trimmed().toUtf8() + '\r';
    const ssize_t written = ::write(masterFD_, bytes.constData(), size_t(bytes.size()));
    Q_UNUSED(written);
}

void AgyLoginSession::cancel() { finish({false, QStringLiteral("annullato")}); }

// Cleared before the kill, so a second call, such as the destructor's after finish(), does
// nothing. The blocking wait at the end reaps agy so that no zombie stays behind, and it starts
// over when a signal interrupts it.
void AgyLoginSession::endChild() {
    if (childPID_ < 1) return;
    const pid_t pid = pid_t(childPID_);
    childPID_ = -1;
    // The whole session agy leads, whatever it started inside it.
    ChildProcess::killTree(pid);
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void AgyLoginSession::finish(Outcome outcome) {
    if (finished_) return;
    // Set before any teardown, so whatever calls finish() again returns at once.
    finished_ = true;
    if (pollTimer_) pollTimer_->stop();
    if (readSource_) readSource_->setEnabled(false);
    endChild();
    if (masterFD_ >= 0) {
        delete readSource_;
        readSource_ = nullptr;
        ::close(masterFD_);
        masterFD_ = -1;
    }
    // Must come before the new time is stored: invalidate() also resets the strict login time to 0
    // and would wipe out the proof just gained.
    CLIWorkerSetup::invalidate(WorkerCLI::antigravity);
    if (outcome.success) {
        using namespace std::chrono;
        CLIWorkerSetup::setLastAgyStrictLogin(duration<double>(steady_clock::now().time_since_epoch()).count());
    }
    // The callback is copied and posted to the application object, so it runs after finish() has
    // returned and does not touch the session. The receiver may therefore delete the session
    // inside it.
    auto deliver = onOutcome_;
    QTimer::singleShot(0, QCoreApplication::instance(), [deliver, outcome] {
        if (deliver) deliver(outcome);
    });
}
