/*
 * Pulls the realm tag out of a model's reply and shortens long file names; both work on their
 * argument alone.
 */
#include "Core/Food/FoodReply.h"

#include <QRegularExpression>

FoodReply FoodReply::split(const QString& reply) {
    static const QRegularExpression tag(QStringLiteral("\\[(?:DNA|dna)\\s*:[^\\]]+\\]"));
    const QRegularExpressionMatch m = tag.match(reply);
    if (!m.hasMatch()) return {reply, std::nullopt};
    QString rest = reply;
    rest.remove(m.capturedStart(), m.capturedLength());
    return {rest.trimmed(), m.captured()};
}

QString FoodReply::fileNameForEatLine(const QString& name) {
    // A name of 24 characters passes whole; one of 25 becomes 23, ellipsis included.
    if (name.size() < 25) return name;
    return name.left(22) + QStringLiteral("…");
}
