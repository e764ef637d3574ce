#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The cities a message may name, mostly in their Italian spelling.
namespace CityDictionary {
const QStringList& cities();
// The first known city in a lower-cased text: longer names are tried first, and a city counts only
// after a space (or the start) and before a space, "?", ".", "!", "," or the end.
std::optional<QString> firstMatch(const QString& lowerText);
}  // namespace CityDictionary
