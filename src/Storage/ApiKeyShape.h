#pragma once

#include <QString>

// The shapes of the keys the program asks the user to paste: the cloud model's Gemini key ("AIza"
// and 35 characters of [0-9A-Za-z_-]) and the web search's Tavily key ("tvly-" and at least 20 of
// them).
namespace ApiKeyShape {

// Whether `text` holds such a key as a word of its own: the whole text once trimmed (the key just
// copied to paste it), or a key standing between other words (a line of a settings file, a shell
// command). A longer run of key characters that merely starts like one is no key.
bool holdsKey(const QString& text);

}  // namespace ApiKeyShape
