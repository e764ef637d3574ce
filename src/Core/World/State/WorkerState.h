#pragma once

#include <optional>

#include <QUrl>

// The coding-agent worker as the world sees it; one flag of work in progress shared with
// the transcription of dropped audio.
struct WorkerState {
    bool workerBusy = false;
    std::optional<QUrl> lastWorkerJobDir;
    static constexpr double workerSessionTimeout = 600;
    bool workMode = false;
};
