#pragma once

#include <QStringList>

// Widens a handful of seed phrasings into the many examples the token matcher compares with:
// synonym swaps, filler and polite openers, end punctuation and, in Italian, common typing slips.
namespace PhrasingExpander {

enum class Locale { it, en };

// Seeds first (in order), then the variants; trimmed, 1…120 characters, no two equal apart from
// letter case. Each variant carries exactly one kind of change.
QStringList expand(const QStringList& seeds, Locale locale);

}  // namespace PhrasingExpander
