#pragma once

#include <QDateTime>
#include <QString>

// One memory recalled from the semantic memory, ranked by the search.
struct VectorHit {
    qint64 id = 0;
    QString text;
    // "user_chat", "pet_chat", "milestone", "food", or another source's kind.
    QString kind;
    QDateTime ts;
    // The embedding model that made the stored vector ("gemini" or "nomic").
    QString model;
    float cosine = 0;
    float score = 0;

    bool operator==(const VectorHit&) const = default;

    // "<age>: <who> «<text>»", e.g. "ieri: tu hai detto «ciao»"; a future date reads as now.
    QString promptLine(const QDateTime& now) const;
    // Seconds of age as short Italian words: "pochi secondi fa", "5 min fa", "3h fa", "ieri", …
    static QString relativeIT(double ageSeconds);
};
