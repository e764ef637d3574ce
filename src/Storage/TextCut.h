#pragma once

#include <QString>

// Cutting text by user-perceived characters, so an emoji or an accented letter is never split.
namespace TextCut {

qsizetype graphemeCount(const QString& s);
// The first `count` characters (all of them when there are fewer).
QString leftGraphemes(const QString& s, qsizetype count);

}  // namespace TextCut
