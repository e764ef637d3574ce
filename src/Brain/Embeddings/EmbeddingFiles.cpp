#include "Brain/Embeddings/EmbeddingFiles.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "Storage/TextCut.h"

namespace EmbeddingFiles {

namespace {
const QDateTime& embeddingReferenceDate() {
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}
}  // namespace

double referenceSeconds(const QDateTime& when) {
    return double(embeddingReferenceDate().msecsTo(when)) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds) {
    return embeddingReferenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

double cosine(const Embedding& a, const Embedding& b) {
    if (a.empty() || a.size() != b.size()) return 0;
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double x = a[i], y = b[i];
        dot += x * y;
        na += x * x;
        nb += y * y;
    }
    if (na == 0 || nb == 0) return 0;
    return dot / (std::sqrt(na) * std::sqrt(nb));
}

std::optional<Embeddings::EmbeddingModel> chooseModel(bool cloudReachable, bool localEnabled, bool ollamaUp) {
    if (cloudReachable) return Embeddings::EmbeddingModel::gemini;
    if (localEnabled && ollamaUp) return Embeddings::EmbeddingModel::nomic;
    return std::nullopt;
}

QString capText(const QString& text) {
    return TextCut::graphemeCount(text) > 800 ? TextCut::leftGraphemes(text, 800) : text;
}

QString joinDotted(const QStringList& parts) { return parts.join(QStringLiteral(" · ")); }

std::optional<Embedding> vectorFromJson(const nlohmann::json& j) {
    if (!j.is_array()) return std::nullopt;
    Embedding v;
    v.reserve(j.size());
    for (const auto& x : j) {
        if (!x.is_number()) return std::nullopt;
        v.push_back(x.get<float>());
    }
    return v;
}

std::optional<VectorMap> vectorMapFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    VectorMap map;
    for (const auto& [key, value] : j.items()) {
        auto vec = vectorFromJson(value);
        if (!vec) return std::nullopt;
        map[QString::fromStdString(key)] = std::move(*vec);
    }
    return map;
}

nlohmann::json vectorToJson(const Embedding& v) {
    nlohmann::json a = nlohmann::json::array();
    for (float x : v) a.push_back(x);
    return a;
}

}  // namespace EmbeddingFiles
