// Where worker jobs live: the job folders, their names, the logs and the agy conversations.

#include "Services/Worker/CLIWorker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "Brain/Tools/FileTools.h"
#include "Platform/FileUtil.h"

namespace CLIWorker {

QString workerDir() {
    const QString dir = FileTools::workspacePath() + QStringLiteral("/worker");
    QDir().mkpath(dir);
    return dir;
}

QString logDir() {
    // The logs hold the job's prompt and recent chat lines: the user's alone, like the data folder.
    const QString dir = FileTools::workspacePath() + QStringLiteral("/.worker-log");
    FileUtil::makePrivateDir(dir);
    return dir;
}

int pruneLogs(const QString& dir, const QString& keep, int keepCount, int keepDays) {
    // Regular files only: a link or a folder someone put there is not a log of ours.
    QFileInfoList logs = QDir(dir).entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                 QDir::Time);
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-keepDays);
    const QString kept = QFileInfo(keep).absoluteFilePath();
    int removed = 0;
    // With keepCount 40, the count reaches 40 after 39 other logs were kept, and every further one
    // is too many: 39 plus the starting job's own make 40.
    int newer = 1;  // the starting job's own log counts as the newest, whatever its file's time
    for (const QFileInfo& log : logs) {
        if (log.absoluteFilePath() == kept) continue;
        const bool tooMany = newer >= keepCount;
        // A log whose time cannot be read is not judged by age, though it can still go by count.
        const bool tooOld = log.lastModified().isValid() && log.lastModified() < oldest;
        // A log that could not be removed still takes a place, so it counts as kept and not as
        // removed.
        if ((tooMany || tooOld) && QFile::remove(log.absoluteFilePath())) ++removed;
        else ++newer;
    }
    return removed;
}

QString uniqueDir(const QString& parent, const QString& name) {
    const QString base = parent + QLatin1Char('/') + name;
    QString candidate = name.isEmpty() ? parent : base;
    // Numbering starts at 2: if "report" and "report-2" exist, the answer is "report-3".
    for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// Lowercases, turns whatever is not allowed into a dash, then merges dashes and strips them from
// both ends: "Relazione: Caffè 2024!" becomes "relazione-caff-2024". Text without an allowed
// character gives an empty string.
QString slugify(const QString& text) {
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-");
    const QString lower = text.toLower();
    QString out;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QStringView piece = QStringView(lower).mid(start, end - start);
        // Works on whole visible characters: an "e" followed by a separate combining accent is a
        // piece of size 2 and becomes one dash, not a bare "e".
        out += (piece.size() == 1 && allowed.contains(piece.front())) ? piece.front() : QChar(u'-');
        start = end;
    }
    while (out.contains(QLatin1String("--"))) out.replace(QLatin1String("--"), QLatin1String("-"));
    while (out.startsWith(QLatin1Char('-'))) out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-'))) out.chop(1);
    return out.left(40);
}

QString stampNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")); }

std::optional<QStringList> listNames(const QString& dir) {
    const QDir d(dir);
    // Tested first because entryList gives an empty list for an unreadable folder too, and callers
    // could not tell that from an empty one.
    if (!d.exists() || !QFileInfo(dir).isReadable()) return std::nullopt;
    // QDir::System adds what the other filters leave out, such as broken links, pipes and sockets.
    return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList dirFiles(const QString& dir) { return listNames(dir).value_or(QStringList()); }

std::optional<QString> latestAntigravityConversationID() {
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) return std::nullopt;
    const QDir brain(home + QStringLiteral("/.gemini/antigravity-cli/brain"));
    if (!brain.exists()) return std::nullopt;
    const QFileInfoList entries = brain.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::optional<QFileInfo> best;
    for (const QFileInfo& e : entries) {
        if (!e.isDir()) continue;
        const QDateTime when = e.lastModified();
        // An entry with a valid time beats one without, and a later time beats an earlier one. On
        // a tie the entry seen first stays, in whatever order the file system lists them.
        if (!best || (when.isValid() && (!best->lastModified().isValid() || when > best->lastModified()))) best = e;
    }
    if (!best) return std::nullopt;
    return best->fileName();
}

}  // namespace CLIWorker
