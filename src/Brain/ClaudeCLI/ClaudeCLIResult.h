#pragma once

#include <optional>

#include <QString>

// What one run of the coding-agent program reported in its JSON result.
struct ClaudeCLIResult {
    QString text;  // the answer, or the error summary of an error result
    bool isError = false;
    double costUSD = 0;
    qint64 durationMs = 0;
    qint64 inputTokens = 0;  // input, cache writes and cache reads together
    qint64 cacheReadTokens = 0;
    qint64 outputTokens = 0;
    qint64 thinkingTokens = 0;

    bool operator==(const ClaudeCLIResult&) const = default;

    // The result object, with nothing before or after it; nothing for anything else.
    static std::optional<ClaudeCLIResult> parse(const QString& text);
    // Output that was meant as JSON even when it did not parse (a warning line before it, say).
    static bool looksLikeJSON(const QString& text);
    // "<model> · $0.0027 equivalenti API · … token in (… dalla cache) · … out (… thinking) · 8.3 s"
    QString costLine(const QString& model) const;
};
