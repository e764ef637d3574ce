#pragma once

#include "Storage/TranscriptLogBase.h"

// Transcripts of the local brains (the local model server), in local-logs/. Each conversation
// starts a file "<yyyy-MM-dd_HH-mm-ss>_local_<label slug>.log".
class LocalTranscriptLogger final : public TranscriptLogBase {
public:
    LocalTranscriptLogger(QString logsDir, const Clock& clock) : TranscriptLogBase(std::move(logsDir), clock) {}

    // The process-wide logger in Paths::dataDir()/local-logs.
    static LocalTranscriptLogger& shared();
    static QString logsDir();

    // Writes the header as a new file and makes it current before returning its path; waits for the
    // worker, so it must not be called from a task of this logger.
    QString startSession(const QString& label);
};
