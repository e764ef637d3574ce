#pragma once

#include <QString>
#include <QStringList>

// The order a file browser shows names in: runs of digits compare by their numeric value ("2" before
// "10" without leading zeros) and letters compare without regard to case. Punctuation sorts before
// digits, digits before letters. Names that only differ in case or in leading zeros keep a fixed
// order, so sorting is deterministic.
namespace NaturalOrder {

// Negative, zero or positive like QString::compare.
int compare(const QString& a, const QString& b);
inline bool less(const QString& a, const QString& b) { return compare(a, b) < 0; }
void sort(QStringList& names);

}  // namespace NaturalOrder
