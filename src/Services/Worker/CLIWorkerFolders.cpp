// Where worker jobs live: the job folders, their names, the logs and the agy conversations.

#include "Services/Worker/CLIWorker.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include "Brain/Tools/FileTools.h"

namespace CLIWorker {

QString workerDir() {
    const QString dir = FileTools::workspacePath() + QStringLiteral("/worker");
    QDir().mkpath(dir);
    return dir;
}

QString logDir() {
    const QString dir = FileTools::workspacePath() + QStringLiteral("/.worker-log");
    QDir().mkpath(dir);
    return dir;
}

QString uniqueDir(const QString& parent, const QString& name) {
    const QString base = parent + QLatin1Char('/') + name;
    QString candidate = name.isEmpty() ? parent : base;
    for (int n = 2; QFileInfo::exists(candidate); ++n) candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString slugify(const QString& text) {
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-");
    const QString lower = text.toLower();
    QString out;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QStringView piece = QStringView(lower).mid(start, end - start);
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
    if (!d.exists() || !QFileInfo(dir).isReadable()) return std::nullopt;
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
        if (!best || (when.isValid() && (!best->lastModified().isValid() || when > best->lastModified()))) best = e;
    }
    if (!best) return std::nullopt;
    return best->fileName();
}

}  // namespace CLIWorker
