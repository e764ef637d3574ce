#include "Core/Skins/NaturalOrder.h"

#include <algorithm>

namespace {

int category(QChar c) {
    if (c.isDigit()) return 1;
    if (c.isLetter()) return 2;
    return 0;
}

// Compares two digit runs by value: leading zeros dropped, then length, then digits.
int compareDigits(QStringView a, QStringView b) {
    auto strip = [](QStringView s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
        return s.mid(i);
    };
    const QStringView sa = strip(a), sb = strip(b);
    if (sa.size() != sb.size()) return sa.size() < sb.size() ? -1 : 1;
    for (qsizetype i = 0; i < sa.size(); ++i) {
        if (sa[i] != sb[i]) return sa[i].digitValue() < sb[i].digitValue() ? -1 : 1;
    }
    return 0;
}

}  // namespace

namespace NaturalOrder {

int compare(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    int tieBreak = 0;  // first difference that the natural comparison ignores (leading zeros)
    while (i < a.size() && j < b.size()) {
        const QChar ca = a[i], cb = b[j];
        if (ca.isDigit() && cb.isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
            if (const int c = compareDigits(ra, rb); c != 0) return c;
            if (tieBreak == 0 && ra.size() != rb.size()) tieBreak = ra.size() > rb.size() ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const int ka = category(ca), kb = category(cb);
        if (ka != kb) return ka < kb ? -1 : 1;
        const char32_t fa = ca.toCaseFolded().unicode(), fb = cb.toCaseFolded().unicode();
        if (fa != fb) return fa < fb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    if (tieBreak != 0) return tieBreak;
    return a.compare(b);
}

void sort(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& x, const QString& y) { return less(x, y); });
}

}  // namespace NaturalOrder
