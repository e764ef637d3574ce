#include "Platform/OwnProcesses.h"

#include <QCoreApplication>
#include <QFile>

namespace OwnProcesses {
namespace {

// The parent of `pid`, or 0 when its entry cannot be read. The command name in the second field may
// hold spaces and parentheses, so the fields are counted from the last closing parenthesis.
qint64 parentOf(qint64 pid, const QString& procRoot) {
    QFile stat(procRoot + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2) return 0;  // state, then the parent
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    return ok ? parent : 0;
}

}  // namespace

bool descendsFrom(qint64 pid, qint64 self, const QString& procRoot) {
    if (pid <= 0 || self <= 0) return false;
    if (pid == self) return true;
    // The chain ends at the first process (1) or the kernel's (0); a bound guards against a table
    // read while it changes.
    qint64 at = pid;
    for (int depth = 0; depth < 64 && at > 1; ++depth) {
        at = parentOf(at, procRoot);
        if (at == self) return true;
    }
    return false;
}

bool isOurs(qint64 pid) { return descendsFrom(pid, QCoreApplication::applicationPid()); }

bool isOwnProgramName(const QString& name) {
    const QString n = name.trimmed();
    return n.compare(u"tarbik", Qt::CaseInsensitive) == 0 || n.compare(u"tarbik-pages", Qt::CaseInsensitive) == 0;
}

}  // namespace OwnProcesses
