/*
 * Locates an agent's program on disk and runs commands with a padded environment. findBinary looks
 * through a fixed list of folders, then the PATH, then asks a login shell; when it finds several
 * copies of claude, it asks them for their versions and prefers the newest. Those questions go
 * through runSync, which blocks and collects the output. runStreaming shares the same runner but
 * works on a pool thread and passes lines to the main thread while its coroutine waits. Version
 * answers stay in a cache guarded by a mutex, so findBinary can be called from several threads.
 */
#include "Services/Worker/CLIWorkerSetup.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Platform/ChildProcess.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcCLIWorkerSetup, "CLIWorkerSetup")

namespace {

std::mutex cliWorkerCacheLock;
// The key joins the path and the modification time of the file behind any link, so an updated
// program is asked again. A copy that gave no version is stored too, as an empty optional, and
// isn't run again until its file changes.
std::map<QString, std::optional<std::vector<qint64>>> cliWorkerVersionCache;

QString cliWorkerHome() {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

bool cliWorkerIsExecutable(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isExecutable();
}

std::optional<std::vector<qint64>> cliWorkerClaudeVersion(const QString& path) {
    const QFileInfo resolved(QFileInfo(path).canonicalFilePath());
    const double mtime = resolved.exists() ? resolved.lastModified().toMSecsSinceEpoch() / 1000.0 : 0;
    const QString key = path + QLatin1Char('|') + QString::number(mtime, 'f', 3);
    {
        std::lock_guard guard(cliWorkerCacheLock);
        if (auto it = cliWorkerVersionCache.find(key); it != cliWorkerVersionCache.end()) return it->second;
    }
    // Run without the lock, since the program may take up to 10 s. Two threads can then probe the
    // same copy at once; both store under the same key, so the later answer simply replaces the
    // earlier one.
    const auto [status, text] = CLIWorkerSetup::runSync(path, {QStringLiteral("--version")}, 10);
    const std::optional<std::vector<qint64>> version =
        status == 0 ? CLIWorkerSetup::parseVersion(text) : std::nullopt;
    QStringList parts;
    if (version)
        for (qint64 n : *version) parts << QString::number(n);
    qCInfo(lcCLIWorkerSetup).noquote() << QStringLiteral("🧰 findBinary: ") + path + QStringLiteral(" --version → ") +
                                              (version ? parts.join(QLatin1Char('.')) : QStringLiteral("?")) +
                                              QStringLiteral(" (exit %1)").arg(status);
    std::lock_guard guard(cliWorkerCacheLock);
    cliWorkerVersionCache[key] = version;
    return version;
}

// Program names go to the shell as a positional argument, never inside the script.
bool cliWorkerPlainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._+-]+$"));
    return plain.match(name).hasMatch();
}

std::pair<int, QString> cliWorkerRun(const QString& path, const QStringList& args, double timeout,
                                     const QStringList& env, std::function<void(const QByteArray&)> onOutput) {
    ChildSpec spec;
    spec.program = path;
    spec.arguments = args;
    spec.environment = env;
    spec.mergeErrors = true;
    spec.timeoutSeconds = timeout;
    spec.onOutput = std::move(onOutput);
    const ChildResult r = ChildProcess::run(spec);
    // The negative statuses set here are this function's own: -1 for a program that didn't start,
    // -2 for one that ran out of time. The -2 goes to callers without an output callback; a
    // streaming caller gets the child's status instead.
    if (!r.started()) return {-1, QStringLiteral("spawn error: ") + r.launchError};
    if (r.timedOut && !spec.onOutput) return {-2, QStringLiteral("(timeout)")};
    return {r.status, QString::fromUtf8(r.out)};
}

// Cuts the streamed bytes into lines and hands each non-empty one to the main thread.
class CLIWorkerLineSplitter {
public:
    explicit CLIWorkerLineSplitter(std::function<void(QString)> onLine) : onLine_(std::move(onLine)) {}
    // Keeps an unfinished line for the next chunk: "ab\nc" followed by "d\n" gives "ab" and then
    // "cd". Decoding waits for the whole line, so a character split between two chunks comes out
    // intact.
    void feed(const QByteArray& chunk) {
        buffer_.append(chunk);
        int nl;
        while ((nl = buffer_.indexOf('\n')) >= 0) {
            const QByteArray raw = buffer_.left(nl);
            buffer_.remove(0, nl + 1);
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty() || !onLine_) continue;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [f = onLine_, line] { f(line); },
                                      Qt::QueuedConnection);
        }
    }

private:
    std::function<void(QString)> onLine_;
    QByteArray buffer_;
};

std::pair<int, QString> cliWorkerStreamRun(QString path, QStringList args, double maxSeconds, QStringList env,
                                           std::shared_ptr<CLIWorkerLineSplitter> splitter) {
    return cliWorkerRun(path, args, maxSeconds, env, [splitter](const QByteArray& chunk) { splitter->feed(chunk); });
}

}  // namespace

namespace CLIWorkerSetup {

QStringList candidateDirs(const QString& name) {
    const QString home = cliWorkerHome();
    const QString npm = home + QStringLiteral("/.npm-global/bin");
    const QString local = home + QStringLiteral("/.local/bin");
    if (name == u"claude")
        return {local, QStringLiteral("/usr/local/bin"), QStringLiteral("/opt/homebrew/bin"), npm,
                QStringLiteral("/usr/bin")};
    return {QStringLiteral("/usr/local/bin"), QStringLiteral("/opt/homebrew/bin"), npm, local,
            QStringLiteral("/usr/bin")};
}

std::optional<QString> findBinary(const QString& name) {
    QStringList copies;
    QSet<QString> seen;
    for (const QString& dir : candidateDirs(name)) {
        const QString path = dir + QLatin1Char('/') + name;
        if (!cliWorkerIsExecutable(path)) continue;
        // Two links to one file count once. If /usr/local/bin/claude points to the copy in
        // ~/.local/bin, a single copy is left and no version has to be asked.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (seen.contains(resolved)) continue;
        seen.insert(resolved);
        copies << path;
    }
    if (name != u"claude" || copies.size() < 2) {
        if (!copies.isEmpty()) return copies.first();
        if (!cliWorkerPlainName(name)) return std::nullopt;
        // The user's own PATH next: a login shell on Debian resets it to the system folders.
        for (const QString& dir : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString path = QDir(dir).absoluteFilePath(name);
            if (QDir::isAbsolutePath(dir) && cliWorkerIsExecutable(path)) return path;
        }
        // Debian has no zsh: the user's own login shell, bash when none is set.
        QString shell = qEnvironmentVariable("SHELL");
        if (shell.isEmpty() || !cliWorkerIsExecutable(shell)) shell = QStringLiteral("/bin/bash");
        // The word sh fills $0 and the name arrives as $1, so the shell doesn't read it as code.
        // Running past the 8 s comes back as -2 and counts as not found.
        const auto [status, text] =
            runSync(shell, {QStringLiteral("-lc"), QStringLiteral("command -v -- \"$1\""), QStringLiteral("sh"), name}, 8);
        const QString found = text.trimmed();
        if (status != 0 || found.isEmpty()) return std::nullopt;
        // The last line: a login shell may print a greeting first.
        const QString last = found.split(QLatin1Char('\n')).last().trimmed();
        // command -v can print an alias definition instead of a path, so the text has to name an
        // executable file before it is returned.
        return cliWorkerIsExecutable(last) ? std::optional<QString>(last) : std::nullopt;
    }
    QString best;
    std::optional<std::vector<qint64>> bestVersion;
    for (const QString& copy : copies) {
        const auto v = cliWorkerClaudeVersion(copy);
        if (!v) continue;
        // Strictly newer wins, so equal versions keep the copy from the earlier folder. Copies
        // without a readable version are passed over; if none has one, the first copy is used.
        if (!bestVersion || compareVersions(*v, *bestVersion) == 1) {
            best = copy;
            bestVersion = v;
        }
    }
    if (best.isEmpty()) best = copies.first();
    qCInfo(lcCLIWorkerSetup).noquote() << QStringLiteral("🧰 findBinary: claude in %1 posti, scelto ").arg(copies.size()) + best;
    return best;
}

QMap<QString, QString> paddedEnv() {
    QMap<QString, QString> env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys()) env.insert(key, system.value(key));
    const QString path = env.value(QStringLiteral("PATH"));
    QStringList missing;
    for (const char* dir : {"/usr/local/bin", "/opt/homebrew/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"})
        if (!path.contains(QLatin1String(dir))) missing << QLatin1String(dir);
    if (missing.isEmpty()) return env;
    // The added folders go in front of the user's own entries. A PATH of
    // /home/u/bin:/usr/bin:/usr/sbin becomes
    // /usr/local/bin:/opt/homebrew/bin:/home/u/bin:/usr/bin:/usr/sbin. The change is made in the
    // returned map, not in this process's environment.
    QStringList parts = missing;
    for (const QString& p : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) parts << p;
    env.insert(QStringLiteral("PATH"), parts.join(QLatin1Char(':')));
    return env;
}

QStringList envList(const QMap<QString, QString>& env) {
    QStringList list;
    for (auto it = env.cbegin(); it != env.cend(); ++it) list << it.key() + QLatin1Char('=') + it.value();
    return list;
}

// Takes the first word with at least two dot-separated parts that are all whole numbers. From
// "v2.1.34 (Claude Code)" the v is dropped and the result is 2, 1, 34. "7" has too few parts, and
// "1.2.0-beta" fails on its last part, so the search moves on to the next word.
std::optional<std::vector<qint64>> parseVersion(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\n\\t]"));
    for (QString piece : text.split(blanks, Qt::SkipEmptyParts)) {
        while (piece.startsWith(QLatin1Char('v'))) piece.remove(0, 1);
        while (piece.endsWith(QLatin1Char('v'))) piece.chop(1);
        const QStringList parts = piece.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        if (parts.size() < 2) continue;
        std::vector<qint64> numbers;
        bool all = true;
        for (const QString& part : parts) {
            bool ok = false;
            const qint64 n = part.toLongLong(&ok, 10);
            if (!ok) {
                all = false;
                break;
            }
            numbers.push_back(n);
        }
        if (all) return numbers;
    }
    return std::nullopt;
}

int compareVersions(const std::vector<qint64>& a, const std::vector<qint64>& b) {
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::pair<int, QString> runSync(const QString& path, const QStringList& args, double timeout) {
    QMap<QString, QString> env = paddedEnv();
    env.insert(QStringLiteral("DISABLE_AUTOUPDATER"), QStringLiteral("1"));
    env.insert(QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1"));
    return cliWorkerRun(path, args, timeout, envList(env), {});
}

// Uses the global thread pool, so a long command here takes no slot from the worker jobs. The
// environment is padded as in runSync, but the two switches that runSync adds are not set.
QCoro::Task<std::pair<int, QString>> runStreaming(QString path, QStringList args, double maxSeconds,
                                                  std::function<void(QString)> onLine) {
    // A named future and a plain function: a lambda temporary inside the awaited expression is
    // destroyed twice by this compiler.
    QFuture<std::pair<int, QString>> run = QtConcurrent::run(cliWorkerStreamRun, path, args, maxSeconds,
                                                             envList(paddedEnv()),
                                                             std::make_shared<CLIWorkerLineSplitter>(std::move(onLine)));
    const std::pair<int, QString> result = co_await run;
    co_return result;
}

void killTree(qint64 pid) { ChildProcess::killTree(pid); }

}  // namespace CLIWorkerSetup
