#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include "Services/Worker/WorkerCLI.h"

// The outcome of one worker job.
struct WorkerResult {
    int exitCode = 0;
    QString finalText;         // never empty
    QStringList producedFiles; // absolute paths of what is new in the job folder, sorted by name
    QString logURL;            // the job's live log
    QString jobDir;
    bool timedOut = false;     // a watchdog ended the job
    std::optional<QString> sessionId;
};

// One coding-agent job as the caller describes it.
struct WorkerJob {
    WorkerCLI cli = WorkerCLI::claude;
    QString model;  // empty: the engine's own choice
    QString prompt;
    std::optional<QString> label;
    std::optional<QString> folderName;
    QStringList inputFiles;  // absolute paths, copied into the job folder
    std::optional<QString> reuseDir;
    std::optional<QString> resumeSessionId;
    std::optional<QString> systemPreamble;
    // File tools only: reading, writing, editing and finding files (claude alone offers it).
    bool restricted = false;
    double hardCapSeconds = 600;
    double inactivitySeconds = 90;
    double firstOutputSeconds = 35;
    double heartbeatSeconds = 18;
};

// Runs worker jobs: a folder of their own under the documents' Tarbik/worker, a live log in the
// hidden .worker-log beside it, the agent as a child process in its own process group guarded by
// watchdogs, and what the job produced.
namespace CLIWorker {

// Created on every access; a failure is ignored.
QString workerDir();
QString logDir();
// How many job logs the log folder keeps, and for how long: the newest ones tell what the worker
// did lately; older ones would only fill the disk.
inline constexpr int kKeptLogs = 40;
inline constexpr int kKeptLogDays = 30;
// Removes the job logs ("*.log" files) in `dir` beyond the newest `keepCount` and those older than
// `keepDays` days, never `keep` (the log of the job that is starting). Returns how many went.
int pruneLogs(const QString& dir, const QString& keep, int keepCount = kKeptLogs, int keepDays = kKeptLogDays);
// A path for `name` inside `parent` that nothing holds yet ("-2", "-3", … appended); not created.
QString uniqueDir(const QString& parent, const QString& name);
QString slugify(const QString& text);
// Local time as yyyy-MM-dd_HH-mm-ss.
QString stampNow();
// The names directly inside a folder (hidden ones too); empty when it cannot be read.
QStringList dirFiles(const QString& dir);
// The same, or nothing when the folder cannot be read.
std::optional<QStringList> listNames(const QString& dir);
// The agy conversation folder modified last, or nothing.
std::optional<QString> latestAntigravityConversationID();
QStringList buildArgs(WorkerCLI cli, const QString& model, const QString& prompt, const QString& jobDir,
                      const std::optional<QString>& resumeSessionId, const std::optional<QString>& systemPreamble,
                      bool restricted);
// The rule every agent job's prompt starts with.
QString saveRule(const QString& jobDir);

using Progress = std::function<void(const QString&)>;
// The whole job on the calling thread; `progress` is called on that thread or the job's readers.
// Nothing when the job did not start.
std::optional<WorkerResult> runBlocking(const WorkerJob& job, const Progress& progress);
// The same off the main thread; `progress` runs on the main thread, after the fact.
QCoro::Task<std::optional<WorkerResult>> run(WorkerJob job, Progress progress);
// Ends every running job and all its processes (the program is quitting).
void cancelAll();

// A job for the local model server: the same folder, log and result, with the reply as product.
using Generate = std::function<QCoro::Task<std::optional<QString>>(QString prompt)>;
QCoro::Task<WorkerResult> runLocal(QString model, QString prompt, std::optional<QString> label,
                                   std::optional<QString> folderName, QStringList inputFiles,
                                   std::optional<QString> reuseDir, Generate generate);

}  // namespace CLIWorker
