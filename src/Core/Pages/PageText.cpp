/*
 * Turns values into text that can go straight into markup or script. Both escapers read the input
 * one UTF-16 unit at a time and append to a new string, so an entity or escape just written is
 * never escaped again, and jsStringArray sends each item through jsString.
 */
#include "Core/Pages/PageText.h"

#include <cmath>

namespace PageText {

QString html(const QString& text) {
    QString s;
    s.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': s += QStringLiteral("&amp;"); break;
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        default: s += c;
        }
    }
    return s;
}

QString jsString(const QString& text) {
    QString s;
    s.reserve(text.size() + 8);
    s += u'"';
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '"': s += QStringLiteral("\\\""); break;
        case '\\': s += QStringLiteral("\\\\"); break;
        case '\n': s += QStringLiteral("\\n"); break;
        case '\r': s += QStringLiteral("\\r"); break;
        case '\t': s += QStringLiteral("\\t"); break;
        case '<': s += QStringLiteral("\\u003c"); break;
        case '>': s += QStringLiteral("\\u003e"); break;
        case '&': s += QStringLiteral("\\u0026"); break;
        case 0x2028: s += QStringLiteral("\\u2028"); break;
        case 0x2029: s += QStringLiteral("\\u2029"); break;
        default:
            // Control characters without a short form get four hex digits, padded with zeros: 0x1f
            // ends in u001f.
            if (u < 0x20)
                s += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    s += u'"';
    return s;
}

// An empty list gives [], and the items a and b give ["a","b"].
QString jsStringArray(const QStringList& items) {
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& i : items) parts << jsString(i);
    return QLatin1Char('[') + parts.join(u',') + QLatin1Char(']');
}

// The finite test comes first because QString::number would spell such values as words like nan or
// inf.
QString fixed3(double value) { return QString::number(std::isfinite(value) ? value : 0.0, 'f', 3); }

}  // namespace PageText
