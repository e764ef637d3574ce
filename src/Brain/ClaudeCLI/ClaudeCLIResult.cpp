#include "Brain/ClaudeCLI/ClaudeCLIResult.h"
#include "Model/JsonParse.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

qint64 claudeResultInt(const json& object, const char* key) {
    if (!object.is_object()) return 0;
    const auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double v = it->get<double>();
        return std::isfinite(v) && std::abs(v) < 9.0e18 ? qint64(v) : 0;
    }
    return 0;
}

}  // namespace

std::optional<ClaudeCLIResult> ClaudeCLIResult::parse(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const json root = Json::parseOrDiscarded(bytes);
    if (!root.is_object()) return std::nullopt;
    ClaudeCLIResult r;
    r.isError = root.contains("is_error") && root["is_error"].is_boolean() && root["is_error"].get<bool>();
    if (root.contains("result") && root["result"].is_string()) {
        r.text = QString::fromStdString(root["result"].get<std::string>());
    } else if (root.contains("type") && root["type"].is_string() && root["type"].get<std::string>() == "result") {
        const QString subtype = root.contains("subtype") && root["subtype"].is_string()
                                    ? QString::fromStdString(root["subtype"].get<std::string>())
                                    : QStringLiteral("errore");
        QStringList errors;
        if (root.contains("errors") && root["errors"].is_array())
            for (const json& e : root["errors"])
                if (e.is_string()) errors << QString::fromStdString(e.get<std::string>());
        r.text = QLatin1Char('[') + subtype + QStringLiteral("] ") + errors.join(QStringLiteral("; "));
        r.isError = true;
    } else {
        return std::nullopt;
    }
    r.durationMs = claudeResultInt(root, "duration_ms");
    r.costUSD = root.contains("total_cost_usd") && root["total_cost_usd"].is_number() ? root["total_cost_usd"].get<double>() : 0;
    const json usage = root.contains("usage") && root["usage"].is_object() ? root["usage"] : json::object();
    r.cacheReadTokens = claudeResultInt(usage, "cache_read_input_tokens");
    r.inputTokens = claudeResultInt(usage, "input_tokens") + claudeResultInt(usage, "cache_creation_input_tokens") + r.cacheReadTokens;
    r.outputTokens = claudeResultInt(usage, "output_tokens");
    const json details = usage.contains("output_tokens_details") ? usage["output_tokens_details"] : json::object();
    r.thinkingTokens = claudeResultInt(details, "thinking_tokens");
    return r;
}

bool ClaudeCLIResult::looksLikeJSON(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('['))) return true;
    return text.contains(QLatin1String("\"type\":\"result\"")) || text.contains(QLatin1String("\"is_error\""));
}

QString ClaudeCLIResult::costLine(const QString& model) const {
    return QString::asprintf("%s · $%.4f equivalenti API · %lld token in (%lld dalla cache) · %lld out (%lld thinking) · %.1f s",
                             model.toUtf8().constData(), costUSD, static_cast<long long>(inputTokens),
                             static_cast<long long>(cacheReadTokens), static_cast<long long>(outputTokens),
                             static_cast<long long>(thinkingTokens), durationMs / 1000.0);
}
