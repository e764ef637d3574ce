#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

#include "Model/Embedding.h"

// What the intent, pool and brain-map embedding files share: their dates, their similarity and
// the choice of the embedding model for a computation.
namespace EmbeddingFiles {

using VectorMap = std::map<QString, Embedding>;  // ordered by id: stable ties, stable files
using Progress = std::function<void(int done, int total)>;

// Seconds (with fraction) since 2001-01-01 00:00:00 UTC, the files' date form.
double referenceSeconds(const QDateTime& when);
QDateTime fromReferenceSeconds(double seconds);

// Cosine in double precision; 0 for an empty vector, different lengths or a zero norm.
double cosine(const Embedding& a, const Embedding& b);

// The model a computation uses: the cloud one with the user's key, else the local one when it is
// allowed and running; none otherwise.
std::optional<Embeddings::EmbeddingModel> chooseModel(bool cloudReachable, bool localEnabled, bool ollamaUp);

// A description cut to 800 user-perceived characters.
QString capText(const QString& text);
// " · " between the parts.
QString joinDotted(const QStringList& parts);

// A JSON array of numbers as a vector; none when an element is not a number.
std::optional<Embedding> vectorFromJson(const nlohmann::json& j);
nlohmann::json vectorToJson(const Embedding& v);
// A JSON object of id → vector; none when it is not an object or any vector is malformed.
std::optional<VectorMap> vectorMapFromJson(const nlohmann::json& j);

}  // namespace EmbeddingFiles
