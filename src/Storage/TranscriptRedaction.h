#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Keeps secrets and bulky inline data out of the transcript logs.
namespace TranscriptRedaction {

// A copy of the value in which every member whose name contains "key", "token", "secret" or
// "password" (any case) reads "***", a "data" string longer than 200 characters reads
// "<base64 N chars>", and secrets in URL query strings are masked; at every depth.
nlohmann::json redact(const nlohmann::json& value);

// Masks the value of every URL query parameter whose name contains "key", "token", "secret" or
// "password" (any case): "...?key=abc&alt=sse" becomes "...?key=***&alt=sse".
QString redactUrls(const QString& text);

}  // namespace TranscriptRedaction
