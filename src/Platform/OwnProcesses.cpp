#include "Platform/OwnProcesses.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include <QCoreApplication>
#include <QFile>

namespace OwnProcesses {
namespace {

struct StatEntry {
    qint64 parent = 0;
    QByteArray startTime;  // ticks since boot: tells a reused pid from the process that held it before
};

// A process's entry in the process table, or nothing when it cannot be read. The command name in the
// second field may hold spaces and parentheses, so the fields are counted from the last closing
// parenthesis.
std::optional<StatEntry> readStat(qint64 pid, const QString& procRoot) {
    QFile stat(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    // From the state on: state, parent, …, the start time twentieth.
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2) return std::nullopt;
    bool ok = false;
    StatEntry entry;
    entry.parent = fields[1].toLongLong(&ok);
    if (!ok) return std::nullopt;
    if (fields.size() > 19) entry.startTime = fields[19];
    return entry;
}

bool parentChainReaches(qint64 parent, qint64 self, const QString& procRoot) {
    // The chain ends at the first process (1) or the kernel's (0); a bound guards against a table
    // read while it changes.
    qint64 at = parent;
    for (int depth = 0; depth < 64 && at > 1; ++depth) {
        if (at == self) return true;
        const auto entry = readStat(at, procRoot);
        if (!entry) return false;
        at = entry->parent;
    }
    return at == self;
}

}  // namespace

bool descendsFrom(qint64 pid, qint64 self, const QString& procRoot) {
    if (pid <= 0 || self <= 0) return false;
    if (pid == self) return true;
    const auto entry = readStat(pid, procRoot);
    return entry && parentChainReaches(entry->parent, self, procRoot);
}

bool isOurs(qint64 pid) {
    const qint64 self = QCoreApplication::applicationPid();
    if (pid <= 0 || self <= 0) return false;
    if (pid == self) return true;
    const QString procRoot = QStringLiteral("/proc");
    // Asked about the same few windows' owners every second or so (from the copilot's reading
    // thread too): one read of the process's own entry confirms a verdict already reached, and the
    // chain of parents is walked only for a process not seen before.
    const auto entry = readStat(pid, procRoot);
    if (!entry) return false;
    static std::mutex lock;
    static std::unordered_map<qint64, std::pair<QByteArray, bool>> known;
    {
        std::lock_guard guard(lock);
        const auto it = known.find(pid);
        if (it != known.end() && !entry->startTime.isEmpty() && it->second.first == entry->startTime)
            return it->second.second;
    }
    const bool ours = parentChainReaches(entry->parent, self, procRoot);
    std::lock_guard guard(lock);
    if (known.size() >= 256) known.clear();  // processes come and go for as long as the pet runs
    known[pid] = {entry->startTime, ours};
    return ours;
}

bool isOwnProgramName(const QString& name) {
    const QString n = name.trimmed();
    return n.compare(u"tarbik", Qt::CaseInsensitive) == 0 || n.compare(u"tarbik-pages", Qt::CaseInsensitive) == 0;
}

bool isOwnApplication(qint64 pid, const QString& name, const std::optional<QString>& bundleID) {
    return isOwnProgramName(name) || (bundleID && isOwnProgramName(*bundleID)) || isOurs(pid);
}

}  // namespace OwnProcesses
