#pragma once

#include <optional>

#include <QString>
#include <nlohmann/json_fwd.hpp>

// The user's brain choice. Stored and exchanged as its raw string, which never changes.
enum class LLMBackendKind {
    ollama,     // "ollama": the local model server
    gemini,     // "gemini": the cloud model with the user's own key
    auto_,      // "auto": the router picks
    zero,       // "zero": no model, the zero brain answers everything
    apple,      // "apple": the on-device system model
    claudeCLI,  // "claudeCLI": the coding-agent command-line program
};

// The raw string of a kind.
QString rawValue(LLMBackendKind kind);
// Exactly the six raw strings, case-sensitive; nothing for any other text.
std::optional<LLMBackendKind> llmBackendKindFromRaw(const QString& raw);

// The brain settings kept in llm.json. Absent optionals are left out of the file, never written
// as null; "backend" is required and a wrong type anywhere makes the whole record undecodable.
struct LLMSettings {
    LLMBackendKind backend = LLMBackendKind::auto_;
    std::optional<QString> geminiApiKey;     // a secret: lives in the credential vault
    std::optional<QString> geminiModel;      // replaces the per-task cloud model when not empty
    std::optional<QString> googleTTSApiKey;  // a secret: lives in the credential vault
    std::optional<QString> claudeCLIModel;   // "haiku" or "sonnet"

    bool operator==(const LLMSettings&) const = default;
};

void to_json(nlohmann::json& j, const LLMSettings& s);
// Throws nlohmann::json::exception when the object is not a valid record.
void from_json(const nlohmann::json& j, LLMSettings& s);
