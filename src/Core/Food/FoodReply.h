#pragma once

#include <optional>

#include <QString>

// A model's description of a file, split into the sentence the pet says and its realm tag.
struct FoodReply {
    QString description;
    std::optional<QString> dnaTag;

    // The first "[DNA: …]" (or "[dna: …]") is the tag; the rest, trimmed, is the description.
    // Without a tag the reply is kept exactly as it came.
    static FoodReply split(const QString& reply);
    // The name as the eat line says it: 25 characters or more are cut to 22 and "…".
    static QString fileNameForEatLine(const QString& name);
};
