#pragma once

#include <optional>

#include <QString>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "Brain/LLMSettings.h"
#include "Brain/Tools/ToolSchema.h"

// The web search a model may call: the cloud model's grounded answer when the cloud brain is
// ready, else the Tavily search with the user's own key; a small dictionary either way, or
// {"error": "<Italian text>"}.
namespace WebSearchTool {

ToolSchema schema();
QCoro::Task<nlohmann::json> execute(nlohmann::json args);
// The same with the brain settings and the search key already read.
QCoro::Task<nlohmann::json> executeWith(nlohmann::json args, LLMSettings settings, std::optional<QString> tavilyKey);
// The search provider alone; `baseUrl` empty means the setting "tavily.baseURL", else the service.
QCoro::Task<nlohmann::json> callTavily(QString query, QString apiKey, QString baseUrl = {});

}  // namespace WebSearchTool

// The user's own search key: in the credential vault ("tavily-key"), the user default
// "Tavily.apiKey" being its older place, still read.
namespace TavilySettings {
std::optional<QString> apiKey();
// False when the vault would not keep it: the key is then not stored anywhere.
bool setApiKey(const std::optional<QString>& key);
}  // namespace TavilySettings
