#pragma once

#include <optional>

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

class LiveLog;

// The folder side of one job, shared by the agent and the local runs: names, the folder itself,
// the inputs, what was there before, the log's file and what the job left behind.
class WorkerJobFolder {
public:
    // Takes the stamp and the slugs; makes (or reuses) the job folder and copies the inputs in.
    WorkerJobFolder(const QString& prompt, const std::optional<QString>& label, const std::optional<QString>& folderName,
                    const QStringList& inputFiles, const std::optional<QString>& reuseDir);

    // Notes what the folder holds now: those names are never reported as produced.
    void recordStartingNames();
    // A log file of the job's own in the log folder: the plain name, "-retry" when it is taken,
    // then any free number. Created here, so two jobs can never share one. The oldest logs beyond
    // what the folder keeps go at the same time.
    QString claimLogPath(const QString& engine, bool allowRetryName) const;
    // New entries in the folder, minus the inputs, sorted, as absolute paths.
    QStringList producedFiles(bool excludeInputs) const;
    // Writes a long answer as risposta_<stamp>.md (atomically, never over another file); the
    // path, or nothing when it failed.
    std::optional<QString> autoSave(const QString& text) const;

    QString stamp;
    QString labelSlug;
    QString dir;
    QSet<QString> inputNames;

private:
    QString claimFreshLogPath(const QString& engine, bool allowRetryName) const;

    QDateTime started_;
    std::optional<QSet<QString>> startingNames_;
    bool freshFolder_ = false;
};
