#pragma once

#include <QString>

struct PersonalitySettings;

// personality.json: the editable personality, pretty-printed because the user may open it.
namespace PersonalityStore {

QString url();
// A name, two paragraphs and a list of interests, edited by hand: a few KB. A file beyond this is set
// aside unread.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The stored settings; the defaults when the file is missing or does not decode (an undecodable
// file, often a hand edit gone wrong, is moved aside as personality.json.corrupt-<unix seconds>).
PersonalitySettings load();
void save(const PersonalitySettings& settings);

}  // namespace PersonalityStore
