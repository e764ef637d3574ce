#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

namespace Json {

// JSON from outside (servers, programs): a discarded value on malformed or too deeply nested
// input, which would otherwise cost a stack frame per level wherever it is copied.
nlohmann::json parseOrDiscarded(const QByteArray& bytes);

}  // namespace Json
