/*
 * Masks secrets by member name while walking a JSON value, and by parameter name inside the
 * strings it meets. redact calls itself for nested values and builds a copy; redactUrls also
 * serves plain log lines.
 */
#include "Storage/TranscriptRedaction.h"

#include <QRegularExpression>

namespace TranscriptRedaction {

namespace {

bool isSecretName(const QString& name) {
    const QString n = name.toLower();
    return n.contains(QLatin1String("key")) || n.contains(QLatin1String("token")) ||
           n.contains(QLatin1String("secret")) || n.contains(QLatin1String("password"));
}

constexpr int maxInlineData = 200;

}  // namespace

QString redactUrls(const QString& text) {
    // Group 1 keeps the separator, the name and the equals sign: "?api_key=abc#top" becomes
    // "?api_key=***#top".
    static const QRegularExpression param(
        QStringLiteral(R"(([?&;][^=&#\s"'<>?;]*(?:key|token|secret|password)[^=&#\s"'<>?;]*=)[^&#\s"'<>;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QLatin1Char('='))) return text;
    QString out = text;
    out.replace(param, QStringLiteral("\\1***"));
    return out;
}

nlohmann::json redact(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            const QString name = QString::fromStdString(it.key());
            // The name decides before the type does, so a whole object or a number such as
            // "max_tokens": 100 is replaced too.
            if (isSecretName(name)) {
                out[it.key()] = "***";
            } else if (name.toLower() == QLatin1String("data") && it->is_string() &&
                       QString::fromStdString(it->get<std::string>()).size() > maxInlineData) {
                // The count is in UTF-16 units; a string of 200 is kept, one of 201 is replaced.
                const auto count = QString::fromStdString(it->get<std::string>()).size();
                out[it.key()] = "<base64 " + std::to_string(count) + " chars>";
            } else {
                out[it.key()] = redact(*it);
            }
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : value) out.push_back(redact(e));
        return out;
    }
    if (value.is_string()) return redactUrls(QString::fromStdString(value.get<std::string>())).toStdString();
    return value;
}

}  // namespace TranscriptRedaction
