/*
 * Gives one job its folder, its log file and its list of results. The constructor fixes the stamp,
 * the slug and the start time, picks or makes the folder and copies the inputs in.
 * recordStartingNames() has to run after that and before the job writes anything, because
 * producedFiles() tells new names from old ones by what it noted. The log and the saved answer
 * both carry the stamp, so the files of one job can be matched.
 */
#include "Services/Worker/WorkerJobFolder.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Services/Utilities/RegularFile.h"
#include "Services/Worker/CLIWorker.h"

TARBIK_DEFINE_LOG(lcWorkerJobFolder, "WorkerJobFolder")

namespace {

// Makes a folder that did not exist before: two jobs with one name never share a folder.
QString jobFolderCreateUnique(const QString& parent, const QString& name) {
    QDir().mkpath(parent);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidate = CLIWorker::uniqueDir(parent, name);
        // EEXIST means another job took the name between the look and the mkdir, so a new name is
        // asked for. Other errors end the loop at once, since a new name would not cure them; the
        // constructor's mkpath then tries the same path again.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0755) == 0 || errno != EEXIST) return candidate;
    }
    return CLIWorker::uniqueDir(parent, name);
}

}  // namespace

WorkerJobFolder::WorkerJobFolder(const QString& prompt, const std::optional<QString>& label,
                                 const std::optional<QString>& folderName, const QStringList& inputFiles,
                                 const std::optional<QString>& reuseDir)
    : stamp(CLIWorker::stampNow()), started_(QDateTime::currentDateTime()) {
    // The log's name uses this slug even when the folder is named after folderName.
    labelSlug = CLIWorker::slugify(label ? *label : prompt);
    QString name = labelSlug;
    if (folderName) {
        const QString folderSlug = CLIWorker::slugify(*folderName);
        if (!folderSlug.isEmpty()) name = folderSlug;
    }
    // A folder to reuse that no longer exists counts as none given: a new one is made.
    if (reuseDir && QFileInfo::exists(*reuseDir)) {
        dir = *reuseDir;
    } else {
        dir = jobFolderCreateUnique(CLIWorker::workerDir(), name);
        freshFolder_ = true;
    }
    QDir().mkpath(dir);
    for (const QString& input : inputFiles) {
        const QString fileName = QFileInfo(input).fileName();
        // As for a folder, a pipe or a device handed in is not copied; it is never waited on.
        if (const auto why = RegularFile::copyNew(input, QDir(dir).filePath(fileName)); why && *why == RegularFile::notRegularText())
            qCWarning(lcWorkerJobFolder).noquote() << QStringLiteral("WorkerJobFolder: non copio %1: %2").arg(input, *why);
        inputNames.insert(fileName);
    }
}

void WorkerJobFolder::recordStartingNames() {
    // A failed listing leaves the names unset instead of empty, because an empty set would make
    // every old file look new in producedFiles().
    if (const auto names = CLIWorker::listNames(dir)) startingNames_ = QSet<QString>(names->begin(), names->end());
}

QString WorkerJobFolder::claimLogPath(const QString& engine, bool allowRetryName) const {
    const QString path = claimFreshLogPath(engine, allowRetryName);
    CLIWorker::pruneLogs(CLIWorker::logDir(), path);
    return path;
}

QString WorkerJobFolder::claimFreshLogPath(const QString& engine, bool allowRetryName) const {
    const QString base = QDir(CLIWorker::logDir()).filePath(stamp + QLatin1Char('_') + engine + QLatin1Char('_') + labelSlug);
    QStringList candidates = {base + QStringLiteral(".log")};
    if (allowRetryName) candidates << base + QStringLiteral("-retry.log");
    for (const QString& c : candidates)
        if (FileUtil::createPrivateFile(c)) return c;
    // The retry name counts as the second, so numbering goes on from "-3" after it, and from "-2"
    // when it is not allowed.
    for (int n = allowRetryName ? 3 : 2; n < 1000; ++n) {
        const QString c = base + QLatin1Char('-') + QString::number(n) + QStringLiteral(".log");
        if (FileUtil::createPrivateFile(c)) return c;
    }
    return candidates.first();
}

QStringList WorkerJobFolder::producedFiles(bool excludeInputs) const {
    const auto now = CLIWorker::listNames(dir);
    if (!now) return {};
    QStringList names;
    for (const QString& name : *now) {
        if (excludeInputs && inputNames.contains(name)) continue;
        if (startingNames_) {
            // Names alone are compared here, so an old file rewritten by the job is not reported.
            if (startingNames_->contains(name)) continue;
        } else if (!freshFolder_) {
            // The first look failed in a folder that held earlier work: count only what changed
            // since the job began, rather than calling every old file new.
            if (QFileInfo(QDir(dir).filePath(name)).lastModified() < started_) continue;
        } else if (inputNames.contains(name)) {
            // In a fresh folder only the inputs can predate the job, so they are left out even
            // when excludeInputs is false, just as the starting names would have done.
            continue;
        }
        names << name;
    }
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names) paths << QDir(dir).filePath(name);
    return paths;
}

std::optional<QString> WorkerJobFolder::autoSave(const QString& text) const {
    QString path = QDir(dir).filePath(QStringLiteral("risposta_") + stamp + QStringLiteral(".md"));
    // A second answer under the same stamp becomes risposta_<stamp>-2.md, the next one -3.
    for (int n = 2; QFileInfo::exists(path) && n < 1000; ++n)
        path = QDir(dir).filePath(QStringLiteral("risposta_") + stamp + QLatin1Char('-') + QString::number(n) +
                                  QStringLiteral(".md"));
    if (!FileUtil::writeAtomically(path, text.toUtf8())) return std::nullopt;
    return path;
}
