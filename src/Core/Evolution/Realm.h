#pragma once

#include <optional>

#include <QString>

// The 17 visual realms by index. Realm 4 has two names: "void" as the DNA scorer and model tags key
// it, "stellar" in the realm list (icons, laser targets, per-realm settings). Both map to index 4.
namespace Realm {

inline constexpr int count = 17;

// DNA key of a realm ("bio" … "funghi", "void" for 4); "?" outside 0…16.
QString dnaKey(int index);
// Realm-list key of a realm ("bio" … "funghi", "stellar" for 4); "?" outside 0…16.
QString listKey(int index);
// The index named by either kind of key (so "void" and "stellar" both give 4); nothing otherwise.
std::optional<int> indexForKey(const QString& key);

}  // namespace Realm
