#include "Brain/LLMSettings.h"

#include <array>

#include "Model/JsonAdapters.h"

namespace {

constexpr std::array<std::pair<LLMBackendKind, const char*>, 6> kinds{{
    {LLMBackendKind::ollama, "ollama"},
    {LLMBackendKind::gemini, "gemini"},
    {LLMBackendKind::auto_, "auto"},
    {LLMBackendKind::zero, "zero"},
    {LLMBackendKind::apple, "apple"},
    {LLMBackendKind::claudeCLI, "claudeCLI"},
}};

}  // namespace

QString rawValue(LLMBackendKind kind) {
    for (const auto& [k, raw] : kinds)
        if (k == kind) return QString::fromLatin1(raw);
    return QStringLiteral("auto");
}

std::optional<LLMBackendKind> llmBackendKindFromRaw(const QString& raw) {
    for (const auto& [k, name] : kinds)
        if (raw == QLatin1String(name)) return k;
    return std::nullopt;
}

void to_json(nlohmann::json& j, const LLMSettings& s) {
    j = nlohmann::json::object();
    j["backend"] = rawValue(s.backend);
    Json::putOptional(j, "geminiApiKey", s.geminiApiKey);
    Json::putOptional(j, "geminiModel", s.geminiModel);
    Json::putOptional(j, "googleTTSApiKey", s.googleTTSApiKey);
    Json::putOptional(j, "claudeCLIModel", s.claudeCLIModel);
}

void from_json(const nlohmann::json& j, LLMSettings& s) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "settings must be an object", &j);
    const auto it = j.find("backend");
    if (it == j.end() || !it->is_string())
        throw nlohmann::json::type_error::create(302, "backend missing", &j);
    const auto kind = llmBackendKindFromRaw(QString::fromStdString(it->get<std::string>()));
    if (!kind) throw nlohmann::json::type_error::create(302, "unknown backend", &j);
    LLMSettings out;
    out.backend = *kind;
    Json::get(j, "geminiApiKey", out.geminiApiKey);
    Json::get(j, "geminiModel", out.geminiModel);
    Json::get(j, "googleTTSApiKey", out.googleTTSApiKey);
    Json::get(j, "claudeCLIModel", out.claudeCLIModel);
    s = std::move(out);
}
