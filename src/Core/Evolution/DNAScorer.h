#pragma once

#include <optional>
#include <vector>

#include <QString>

class Random;

// Turns one eaten file into 17 realm weights from its name and extension, a snippet of its content
// and the realm tag a model wrote about it. Pure functions: no state, safe on any thread.
namespace DNAScorer {

using Weights = std::vector<double>;

// The weights of a file: name and extension always, the snippet and the model's tag when they
// carry a signal; scaled to `totalGain`. A name with no signal feeds one classic realm (0…9) drawn
// from `random` (the process-wide source when none is given).
Weights score(const QString& filename, const std::optional<QString>& contentSnippet,
              const std::optional<QString>& llmTag, double totalGain, Random* random = nullptr);
// Normalised weights of the lower-cased name; nothing when the name says nothing about a realm.
std::optional<Weights> scoreByExtensionAndNameSignal(const QString& lower);
// Normalised weights of the first 2048 characters of a snippet; nothing without enough signal.
std::optional<Weights> scoreByContentSnippet(const QString& snippet);
// The "[DNA: cyber 0.6, academic 0.4]" tag of a model text, normalised; nothing without one.
std::optional<Weights> parseLLMTag(const QString& text);
// The realm a model's tag word names ("organic", "stellar", "ember"…); nothing for other words.
std::optional<int> indexForRegno(const QString& lowerWord);
// The DNA key of a realm: "bio" … "funghi"; "?" outside 0…16.
QString regnoName(int index);
// Index of the largest weight, the first on ties; 0 with fewer than 2 weights.
int dominantIndex(const Weights& w);

}  // namespace DNAScorer
