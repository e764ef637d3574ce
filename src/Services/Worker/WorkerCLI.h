#pragma once

#include <optional>
#include <vector>

#include <QString>

// The worker's engines: three coding-agent programs and the local model server. Raw values are
// what the settings store; the order is the order of every listing.
enum class WorkerCLI { claude, gemini, antigravity, ollama };

namespace WorkerCLIs {

const std::vector<WorkerCLI>& all();
// The engines the user is offered: every one but gemini.
const std::vector<WorkerCLI>& offered();
QString rawValue(WorkerCLI cli);
// Exactly the four raw strings; anything else is none.
std::optional<WorkerCLI> fromRaw(const QString& raw);
// The name in the pet's sentences ("Claude Code", …).
QString displayName(WorkerCLI cli);
// The program looked up for the engine; empty for the local model server.
QString executable(WorkerCLI cli);
// The engine writes one JSON event per line.
bool outputsStreamJSON(WorkerCLI cli);
// Read afresh each time: the local engine follows the local brain's model setting.
QString defaultModel(WorkerCLI cli);

}  // namespace WorkerCLIs
