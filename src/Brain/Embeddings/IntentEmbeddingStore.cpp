#include "Brain/Embeddings/IntentEmbeddingStore.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QDateTime>
#include <nlohmann/json.hpp>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Intents/IntentRegistry.h"
#include "Model/JsonAdapters.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcIntentEmbeddings, "IntentEmbeddingStore")

using nlohmann::json;

namespace {

struct IntentEmbeddingFile {
    EmbeddingFiles::VectorMap entries;
    double createdAt = 0;
    QString model;
};

std::optional<IntentEmbeddingFile> intentEmbeddingDecode(const QByteArray& bytes) {
    const auto parsed = Json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& j = *parsed;
    if (!j.contains("entries") || !j["entries"].is_array() || !j.contains("createdAt") || !j["createdAt"].is_number() ||
        !j.contains("model") || !j["model"].is_string())
        return std::nullopt;
    IntentEmbeddingFile file;
    file.createdAt = j["createdAt"].get<double>();
    file.model = QString::fromStdString(j["model"].get<std::string>());
    for (const json& e : j["entries"]) {
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("model") ||
            !e["model"].is_string() || !e.contains("vec"))
            return std::nullopt;
        auto vec = EmbeddingFiles::vectorFromJson(e["vec"]);
        if (!vec) return std::nullopt;
        // Two entries with one id: the later one wins, as it would in a rewrite of the map.
        file.entries[QString::fromStdString(e["id"].get<std::string>())] = std::move(*vec);
    }
    return file;
}

}  // namespace

IntentEmbeddingStore::IntentEmbeddingStore(QString filePath)
    : path_(std::move(filePath)), byIntent_(std::make_shared<const EmbeddingFiles::VectorMap>()) {
    load();
}

IntentEmbeddingStore& IntentEmbeddingStore::shared() {
    static IntentEmbeddingStore instance;
    return instance;
}

QString IntentEmbeddingStore::filePath() const {
    if (!path_.isEmpty()) return path_;
    return Paths::dataFile(QStringLiteral("intents.embeddings.json"));
}

void IntentEmbeddingStore::load() {
    const QString path = filePath();
    std::optional<IntentEmbeddingFile> file;
    if (const auto bytes = FileUtil::read(path)) {
        file = intentEmbeddingDecode(*bytes);
        // Kept for the user to inspect: the next save writes a fresh file beside it.
        if (!file) FileUtil::moveAside(path, QDateTime::currentSecsSinceEpoch());
    }
    std::lock_guard guard(lock_);
    if (!file) {
        byIntent_ = std::make_shared<const EmbeddingFiles::VectorMap>();
        modelName_.reset();
        lastComputedAt_.reset();
        return;
    }
    const size_t n = file->entries.size();
    byIntent_ = std::make_shared<const EmbeddingFiles::VectorMap>(std::move(file->entries));
    modelName_ = file->model;
    lastComputedAt_ = EmbeddingFiles::fromReferenceSeconds(file->createdAt);
    qCInfo(lcIntentEmbeddings).noquote()
        << QStringLiteral("IntentEmbeddingStore: loaded %1 embeddings (%2)").arg(n).arg(file->model);
}

void IntentEmbeddingStore::save(const EmbeddingFiles::VectorMap& byIntent, const QString& model) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    json entries = json::array();
    for (const auto& [id, vec] : byIntent) {
        for (float x : vec)
            if (!std::isfinite(x)) return;  // JSON cannot hold it: nothing changes
        entries.push_back({{"id", id.toStdString()}, {"vec", EmbeddingFiles::vectorToJson(vec)}, {"model", model.toStdString()}});
    }
    const json file = {{"entries", entries}, {"createdAt", EmbeddingFiles::referenceSeconds(now)}, {"model", model.toStdString()}};
    FileUtil::writeAtomically(filePath(), QByteArray::fromStdString(file.dump()));
    {
        std::lock_guard guard(lock_);
        byIntent_ = std::make_shared<const EmbeddingFiles::VectorMap>(byIntent);
        modelName_ = model;
        lastComputedAt_ = now;
    }
    qCInfo(lcIntentEmbeddings).noquote()
        << QStringLiteral("IntentEmbeddingStore: saved %1 embeddings (%2)").arg(byIntent.size()).arg(model);
}

std::shared_ptr<const EmbeddingFiles::VectorMap> IntentEmbeddingStore::byIntent() const {
    std::lock_guard guard(lock_);
    return byIntent_;
}

std::optional<QString> IntentEmbeddingStore::modelName() const {
    std::lock_guard guard(lock_);
    return modelName_;
}

std::optional<QDateTime> IntentEmbeddingStore::lastComputedAt() const {
    std::lock_guard guard(lock_);
    return lastComputedAt_;
}

std::vector<IntentEmbeddingStore::Neighbour> IntentEmbeddingStore::topK(const QString& intentId, int k,
                                                                        double minScore) const {
    const auto map = byIntent();
    const auto self = map->find(intentId);
    if (self == map->end() || k <= 0) return {};
    std::vector<Neighbour> kept;
    for (const auto& [id, vec] : *map) {
        if (id == intentId) continue;
        const double score = EmbeddingFiles::cosine(self->second, vec);
        if (score >= minScore) kept.push_back({id, score});  // a NaN never compares true
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Neighbour& a, const Neighbour& b) { return a.score > b.score; });
    if (int(kept.size()) > k) kept.resize(size_t(k));
    return kept;
}

std::vector<IntentEmbeddingStore::Edge> IntentEmbeddingStore::allEdges(int k, double minScore) const {
    const auto map = byIntent();
    std::vector<Edge> edges;
    std::set<QString> seen;
    for (const auto& [id, vec] : *map) {
        for (const Neighbour& n : topK(id, k, minScore)) {
            const QString key = id < n.id ? id + u'|' + n.id : n.id + u'|' + id;
            if (!seen.insert(key).second) continue;
            edges.push_back({id, n.id, n.score});
        }
    }
    return edges;
}

QString IntentEmbeddingStore::describe(const Intent& intent, const QStringList& generated) {
    QString label = intent.id;
    label.replace(u'.', QStringLiteral(" / "));
    const QString text = label + QStringLiteral(" · ") + EmbeddingFiles::joinDotted(intent.examples + generated);
    return EmbeddingFiles::capText(text);
}

QCoro::Task<int> IntentEmbeddingStore::computeAll(std::optional<QString> geminiKey, bool ollamaUp,
                                                  EmbeddingFiles::Progress progress) {
    Q_UNUSED(geminiKey);  // the installed credentials decide whether the cloud is reachable
    const bool localEnabled = Defaults::shared().boolValue(QStringLiteral("f4.localEnabled"), false);
    co_return co_await computeInto(shared(), IntentRegistry::shared().intents(),
                                   GeneratedPhrasingsStore::shared().snapshot(), ollamaUp, localEnabled,
                                   std::move(progress));
}

QCoro::Task<int> IntentEmbeddingStore::computeInto(IntentEmbeddingStore& store, QList<Intent> intents,
                                                   GeneratedPhrasingsStore::Map generated, bool ollamaUp,
                                                   bool localEnabled, EmbeddingFiles::Progress progress) {
    const auto model =
        EmbeddingFiles::chooseModel(EmbeddingService::credentials().cloudReachable(), localEnabled, ollamaUp);
    if (!model) co_return 0;
    QStringList texts, ids;
    for (const Intent& intent : intents) {
        texts << describe(intent, generated.value(intent.id));
        ids << intent.id;
    }
    const QString modelName = Embeddings::embeddingModelTag(*model);
    qCInfo(lcIntentEmbeddings).noquote()
        << QStringLiteral("IntentEmbeddingStore: computing %1 embeddings via %2…").arg(texts.size()).arg(modelName);
    const int total = int(texts.size());
    const std::vector<EmbeddingService::OptionalEmbedding> results =
        co_await EmbeddingService::embedBatch(texts, *model);
    EmbeddingFiles::VectorMap map;
    int kept = 0;
    for (int i = 0; i < total && i < int(results.size()); ++i) {
        if (results[size_t(i)]) {
            map[ids[i]] = *results[size_t(i)];
            ++kept;
        }
        if (progress) progress(kept, total);
    }
    if (map.empty()) co_return 0;
    store.save(map, modelName);
    co_return kept;
}
