#pragma once

#include <optional>

#include <QString>

#include "Services/Worker/WorkerCLI.h"

// Reads a worker job's output one line at a time: the final answer, the assistant's latest text
// and the conversation id, plus a short note when the agent starts a tool. Engines that stream
// JSON write one event per line; the others write plain text, all of which is the answer.
// Used by one thread at a time.
class StreamParser {
public:
    explicit StreamParser(WorkerCLI engine) : cli(engine) {}

    // The note for this line ("🔧 Write"), or nothing.
    std::optional<QString> note(const QString& line);

    // The answer grows with what the agent prints (every line of a plain-text engine, every delta):
    // past this many characters it ends with "…" and the rest is left out.
    static constexpr qsizetype kMaxAnswerChars = 1024 * 1024;

    const WorkerCLI cli;
    std::optional<QString> finalText;
    std::optional<QString> lastAssistantText;
    std::optional<QString> sessionId;

private:
    std::optional<QString> noteForJSON(const QString& line);
    void appendToAnswer(QStringView separator, const QString& piece);

    bool answerCut_ = false;
};
