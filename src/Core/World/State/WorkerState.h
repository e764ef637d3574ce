#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include "Services/Worker/WorkerCLI.h"

// The open conversation with the worker after a job that went well: follow-ups for ten minutes
// go back to the same engine, conversation and folder.
struct WorkerSession {
    std::optional<QString> sessionId;
    WorkerCLI cli = WorkerCLI::claude;
    QUrl jobDir;
    QDateTime lastActivity;
    bool awaitingReply = false;
};

// The coding-agent worker as the world sees it; one flag of work in progress shared with
// the transcription of dropped audio.
struct WorkerState {
    bool workerBusy = false;
    // The chat line the running job answers, if any.
    std::optional<QString> workerJobLineId;
    std::optional<QUrl> lastWorkerJobDir;
    static constexpr double workerSessionTimeout = 600;
    bool workMode = false;
    std::optional<WorkerSession> workerSession;
};
