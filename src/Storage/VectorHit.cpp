/*
 * Phrases a stored memory as one Italian line for a prompt: its age in coarse words, then a
 * lead-in chosen by kind, then the text.
 */
#include "Storage/VectorHit.h"

#include <algorithm>

// Whole units, rounded down: 90 minutes read "1h fa", and anything from 24 to under 48 hours reads
// "ieri".
QString VectorHit::relativeIT(double ageSeconds) {
    const qint64 m = ageSeconds > 0 ? qint64(ageSeconds / 60) : 0;
    if (m < 1) return QStringLiteral("pochi secondi fa");
    if (m < 60) return QString::number(m) + QStringLiteral(" min fa");
    if (m < 1440) return QString::number(m / 60) + QStringLiteral("h fa");
    if (m < 2880) return QStringLiteral("ieri");
    if (m < 10080) return QString::number(m / 1440) + QStringLiteral(" giorni fa");
    if (m < 50400) return QString::number(m / 10080) + QStringLiteral(" sett fa");
    // Months have 30 days but start at 35 days, so the smallest result is 50400 / 43200 = 1.
    return QString::number(m / 43200) + QStringLiteral(" mesi fa");
}

QString VectorHit::promptLine(const QDateTime& now) const {
    const double age = std::max(0.0, double(ts.msecsTo(now)) / 1000.0);
    QString who;
    if (kind == QLatin1String("user_chat"))
        who = QStringLiteral("tu hai detto");
    else if (kind == QLatin1String("pet_chat"))
        who = QStringLiteral("io ho detto");
    else if (kind == QLatin1String("milestone"))
        who = QStringLiteral("è successo");
    else if (kind == QLatin1String("food"))
        who = QStringLiteral("ho mangiato");
    else
        who = QStringLiteral("ho registrato");
    return relativeIT(age) + QStringLiteral(": ") + who + QStringLiteral(" «") + text + QStringLiteral("»");
}
