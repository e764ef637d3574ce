/*
 * Holds the fixed facts about each engine: its stored name, shown name, program, output form and
 * default model. The lookups are plain switches, except that the local engine's model may come
 * from the saved settings. A value that no case covers gives an empty string.
 */
#include "Services/Worker/WorkerCLI.h"

#include "Platform/Defaults.h"

namespace WorkerCLIs {

const std::vector<WorkerCLI>& all() {
    static const std::vector<WorkerCLI> list = {WorkerCLI::claude, WorkerCLI::gemini, WorkerCLI::antigravity,
                                                WorkerCLI::ollama};
    return list;
}

const std::vector<WorkerCLI>& offered() {
    // Gemini is left out of this list but stays in all(), so a stored "gemini" still resolves
    // through fromRaw.
    static const std::vector<WorkerCLI> list = {WorkerCLI::claude, WorkerCLI::antigravity, WorkerCLI::ollama};
    return list;
}

QString rawValue(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude: return QStringLiteral("claude");
    case WorkerCLI::gemini: return QStringLiteral("gemini");
    case WorkerCLI::antigravity: return QStringLiteral("antigravity");
    case WorkerCLI::ollama: return QStringLiteral("ollama");
    }
    return {};
}

// Reverses rawValue by trying each engine in all(), so an engine missing from that list can never
// be read back. The match is exact: "Claude" gives nothing.
std::optional<WorkerCLI> fromRaw(const QString& raw) {
    for (WorkerCLI cli : all())
        if (rawValue(cli) == raw) return cli;
    return std::nullopt;
}

QString displayName(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude: return QStringLiteral("Claude Code");
    case WorkerCLI::gemini: return QStringLiteral("Gemini CLI");
    case WorkerCLI::antigravity: return QStringLiteral("Antigravity (agy)");
    case WorkerCLI::ollama: return QStringLiteral("Ollama (locale)");
    }
    return {};
}

QString executable(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude: return QStringLiteral("claude");
    case WorkerCLI::gemini: return QStringLiteral("gemini");
    case WorkerCLI::antigravity: return QStringLiteral("agy");
    // Empty means there is no program name to look for, so callers must handle it before
    // searching.
    case WorkerCLI::ollama: return {};
    }
    return {};
}

// StreamParser relies on this to choose between JSON events and plain text.
bool outputsStreamJSON(WorkerCLI cli) { return cli == WorkerCLI::claude || cli == WorkerCLI::gemini; }

QString defaultModel(WorkerCLI cli) {
    switch (cli) {
    case WorkerCLI::claude: return QStringLiteral("sonnet");
    case WorkerCLI::gemini: return QStringLiteral("gemini-2.5-flash");
    case WorkerCLI::antigravity: return {};
    case WorkerCLI::ollama: {
        // The setting is asked for at each call, and the fixed model applies only when it yields
        // nothing.
        const auto v = Defaults::shared().optionalString(QStringLiteral("Ollama.model"));
        return v ? *v : QStringLiteral("qwen2.5:0.5b");
    }
    }
    return {};
}

}  // namespace WorkerCLIs
