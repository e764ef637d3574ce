/*
 * Gathers the log files of three storage directories and returns their absolute paths, oldest
 * first. Entries stay QFileInfo until the end, because the sort needs their dates.
 */
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "Core/World/World.h"
#include "Storage/DodeVevedEraruz.h"
#include "Storage/LocalTranscriptLogger.h"
#include "Storage/TranscriptLogger.h"

QStringList World::listLogsByDateAscending() {
    QFileInfoList files;
    for (const QString& dir : {TranscriptLogger::logsDir(), LocalTranscriptLogger::logsDir(), DodeVevedEraruz::logsDir()}) {
        for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            if (info.isHidden() || info.fileName().startsWith(QLatin1Char('.'))) continue;
            // The suffix is what follows the last dot: "a.LOG" and "a.1.log" pass, "a.log.1" does
            // not.
            if (info.suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) != 0) continue;
            files << info;
        }
    }
    // Not every file system keeps a birth time; the last change stands in for it there.
    const auto created = [](const QFileInfo& f) {
        const QDateTime birth = f.birthTime();
        return birth.isValid() ? birth : f.lastModified();
    };
    // The sort is stable, so files with equal times keep the order in which the directories listed
    // them.
    std::stable_sort(files.begin(), files.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return created(a) < created(b); });
    QStringList paths;
    for (const QFileInfo& f : files) paths << f.absoluteFilePath();
    return paths;
}
