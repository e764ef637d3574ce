#pragma once

#include <optional>

#include <QString>

struct EnglishPersonalitySettings;

// personality.en.json: English renderings of the personality texts, pretty-printed.
namespace EnglishPersonalityStore {

QString url();
// The English texts of the personality: a few KB. A file beyond this is set aside unread.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The stored record; one with no fields when the file is missing or does not decode (an
// undecodable file is moved aside as personality.en.json.corrupt-<unix seconds>).
EnglishPersonalitySettings load();
// The file's settings, or nothing when the file is missing or does not decode.
std::optional<EnglishPersonalitySettings> loadIfPresent();
void save(const EnglishPersonalitySettings& settings);

}  // namespace EnglishPersonalityStore
