#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "Storage/TranscriptLogBase.h"

// Transcripts of the cloud model's and the coding-agent program's conversations, in llm-logs/.
// Each conversation starts a file "<yyyy-MM-dd_HH-mm-ss>_<kind>_<label slug>.log".
class TranscriptLogger final : public TranscriptLogBase {
public:
    TranscriptLogger(QString logsDir, const Clock& clock) : TranscriptLogBase(std::move(logsDir), clock) {}

    // The process-wide logger in Paths::dataDir()/llm-logs.
    static TranscriptLogger& shared();
    static QString logsDir();

    // Names the new transcript on the caller's thread and returns its path at once; the worker then
    // writes its header as a new file and makes it current.
    QString startSession(const QString& kind, const QString& label);
    // An empty line and a rule, the stamped title, a rule.
    void section(const QString& title);
    // The value as pretty-printed JSON after redaction; nothing writes "(nil)".
    void jsonSafe(const std::optional<nlohmann::json>& value);
};
