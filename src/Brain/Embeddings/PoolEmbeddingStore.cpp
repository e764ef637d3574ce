#include "Brain/Embeddings/PoolEmbeddingStore.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Model/JsonAdapters.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcPoolEmbeddings, "PoolEmbeddingStore")

using nlohmann::json;

namespace {

json poolEmbeddingObject(const EmbeddingFiles::VectorMap& map, bool* finite) {
    json o = json::object();
    for (const auto& [id, vec] : map) {
        for (float x : vec) *finite = *finite && std::isfinite(x);
        o[id.toStdString()] = EmbeddingFiles::vectorToJson(vec);
    }
    return o;
}

}  // namespace

const QList<PoolEmbeddingStore::KindRow>& PoolEmbeddingStore::kindRows() {
    using SK = SpontaneousKind;
    static const QList<KindRow> rows = {
        {QStringLiteral("desire"), QStringLiteral("Desideri"), SK::desire},
        {QStringLiteral("observation"), QStringLiteral("Osservazioni"), SK::observation},
        {QStringLiteral("reflection"), QStringLiteral("Riflessioni"), SK::reflection},
        {QStringLiteral("hungerComplaint"), QStringLiteral("Lamentele fame"), SK::hungerComplaint},
        {QStringLiteral("tiredComment"), QStringLiteral("Stanchezza"), SK::tiredComment},
        {QStringLiteral("greeting"), QStringLiteral("Saluti"), SK::greeting},
        {QStringLiteral("sageWisdom"), QStringLiteral("Saggezza"), SK::sageWisdom},
    };
    return rows;
}

PoolEmbeddingStore::PoolEmbeddingStore(QString filePath)
    : path_(std::move(filePath)),
      pools_(std::make_shared<const EmbeddingFiles::VectorMap>()),
      kinds_(std::make_shared<const EmbeddingFiles::VectorMap>()) {
    load();
}

PoolEmbeddingStore& PoolEmbeddingStore::shared() {
    static PoolEmbeddingStore instance;
    return instance;
}

QString PoolEmbeddingStore::filePath() const {
    if (!path_.isEmpty()) return path_;
    return Paths::dataFile(QStringLiteral("pools.embeddings.json"));
}

void PoolEmbeddingStore::load() {
    const QString path = filePath();
    std::optional<EmbeddingFiles::VectorMap> pools, kinds;
    QString model;
    double createdAt = 0;
    if (const auto bytes = FileUtil::read(path)) {
        const auto parsed = Json::parse(*bytes);
        if (parsed && parsed->is_object() && parsed->contains("pools") && parsed->contains("kinds") &&
            parsed->contains("createdAt") && (*parsed)["createdAt"].is_number() && parsed->contains("model") &&
            (*parsed)["model"].is_string()) {
            pools = EmbeddingFiles::vectorMapFromJson((*parsed)["pools"]);
            kinds = EmbeddingFiles::vectorMapFromJson((*parsed)["kinds"]);
            createdAt = (*parsed)["createdAt"].get<double>();
            model = QString::fromStdString((*parsed)["model"].get<std::string>());
        }
        if (!pools || !kinds) FileUtil::moveAside(path, QDateTime::currentSecsSinceEpoch());
    }
    std::lock_guard guard(lock_);
    if (!pools || !kinds) {
        pools_ = std::make_shared<const EmbeddingFiles::VectorMap>();
        kinds_ = std::make_shared<const EmbeddingFiles::VectorMap>();
        modelName_.reset();
        lastComputedAt_.reset();
        return;
    }
    const size_t np = pools->size(), nk = kinds->size();
    pools_ = std::make_shared<const EmbeddingFiles::VectorMap>(std::move(*pools));
    kinds_ = std::make_shared<const EmbeddingFiles::VectorMap>(std::move(*kinds));
    modelName_ = model;
    lastComputedAt_ = EmbeddingFiles::fromReferenceSeconds(createdAt);
    qCInfo(lcPoolEmbeddings).noquote()
        << QStringLiteral("PoolEmbeddingStore: loaded %1 pools + %2 kinds (%3)").arg(np).arg(nk).arg(model);
}

void PoolEmbeddingStore::save(const EmbeddingFiles::VectorMap& pools, const EmbeddingFiles::VectorMap& kinds,
                              const QString& model) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    bool finite = true;
    const json file = {{"pools", poolEmbeddingObject(pools, &finite)},
                       {"kinds", poolEmbeddingObject(kinds, &finite)},
                       {"createdAt", EmbeddingFiles::referenceSeconds(now)},
                       {"model", model.toStdString()}};
    if (!finite) return;
    FileUtil::writeAtomically(filePath(), QByteArray::fromStdString(file.dump()));
    {
        std::lock_guard guard(lock_);
        pools_ = std::make_shared<const EmbeddingFiles::VectorMap>(pools);
        kinds_ = std::make_shared<const EmbeddingFiles::VectorMap>(kinds);
        modelName_ = model;
        lastComputedAt_ = now;
    }
    qCInfo(lcPoolEmbeddings).noquote() << QStringLiteral("PoolEmbeddingStore: saved %1 pools + %2 kinds (%3)")
                                              .arg(pools.size())
                                              .arg(kinds.size())
                                              .arg(model);
}

std::shared_ptr<const EmbeddingFiles::VectorMap> PoolEmbeddingStore::pools() const {
    std::lock_guard guard(lock_);
    return pools_;
}

std::shared_ptr<const EmbeddingFiles::VectorMap> PoolEmbeddingStore::kinds() const {
    std::lock_guard guard(lock_);
    return kinds_;
}

std::optional<QString> PoolEmbeddingStore::modelName() const {
    std::lock_guard guard(lock_);
    return modelName_;
}

std::optional<QDateTime> PoolEmbeddingStore::lastComputedAt() const {
    std::lock_guard guard(lock_);
    return lastComputedAt_;
}

QString PoolEmbeddingStore::describePool(const CannedPool::PoolInfo& pool) {
    return EmbeddingFiles::capText(pool.label + QStringLiteral(" · ") + pool.group + QStringLiteral(" · ") +
                                   EmbeddingFiles::joinDotted(pool.lines.mid(0, 3)));
}

QString PoolEmbeddingStore::describeKind(const KindRow& row, const QStringList& grownLines) {
    if (grownLines.isEmpty()) return EmbeddingFiles::capText(row.label);
    return EmbeddingFiles::capText(row.label + QStringLiteral(" · ") + EmbeddingFiles::joinDotted(grownLines.mid(0, 3)));
}

QCoro::Task<int> PoolEmbeddingStore::computeAll(std::optional<QString> geminiKey, bool ollamaUp,
                                                EmbeddingFiles::Progress progress) {
    Q_UNUSED(geminiKey);
    const bool localEnabled = Defaults::shared().boolValue(QStringLiteral("f4.localEnabled"), false);
    co_return co_await computeInto(shared(), CannedPool::allPools(), CannedGrowthStore::shared(), ollamaUp,
                                   localEnabled, std::move(progress));
}

QCoro::Task<int> PoolEmbeddingStore::computeInto(PoolEmbeddingStore& store, QList<CannedPool::PoolInfo> catalogue,
                                                 const CannedGrowthStore& grown, bool ollamaUp, bool localEnabled,
                                                 EmbeddingFiles::Progress progress) {
    const auto model =
        EmbeddingFiles::chooseModel(EmbeddingService::credentials().cloudReachable(), localEnabled, ollamaUp);
    if (!model) co_return 0;
    QStringList texts;
    std::vector<std::pair<bool, QString>> tags;  // (is a pool, id)
    for (const CannedPool::PoolInfo& pool : catalogue) {
        texts << describePool(pool);
        tags.emplace_back(true, pool.id);
    }
    for (const KindRow& row : kindRows()) {
        texts << describeKind(row, grown.lines(row.kind));
        tags.emplace_back(false, row.key);
    }
    const QString modelName = Embeddings::embeddingModelTag(*model);
    qCInfo(lcPoolEmbeddings).noquote()
        << QStringLiteral("PoolEmbeddingStore: computing %1 embeddings via %2…").arg(texts.size()).arg(modelName);
    const int total = int(texts.size());
    const auto results = co_await EmbeddingService::embedBatch(texts, *model);
    EmbeddingFiles::VectorMap pools, kinds;
    int kept = 0;
    for (int i = 0; i < total && i < int(results.size()); ++i) {
        if (const auto& vec = results[size_t(i)]) {
            (tags[size_t(i)].first ? pools : kinds)[tags[size_t(i)].second] = *vec;
            ++kept;
        }
        if (progress) progress(kept, total);
    }
    if (pools.empty() && kinds.empty()) co_return 0;
    store.save(pools, kinds, modelName);
    co_return kept;
}

int PoolEmbeddingStore::regnoForPool(const QString& poolId) {
    const QString id = poolId.toLower();
    for (const char* prefix : {"cpu", "ram", "battery", "collapsed", "drinking"})
        if (id.startsWith(QLatin1String(prefix))) return 1;
    if (id.startsWith(QLatin1String("clipboard"))) {
        const QString rest = id.mid(9);
        static const std::pair<const char*, int> clipboard[] = {{"hexcolor", 3}, {"ip", 2},       {"uuid", 3},
                                                                {"base64", 3},   {"date", 9},     {"number", 9},
                                                                {"markdown", 9}, {"long", 9},     {"phone", 0}};
        for (const auto& [word, realm] : clipboard)
            if (rest.contains(QLatin1String(word))) return realm;
        return 1;
    }
    static const std::pair<const char*, int> rows[] = {{"carrot", 0},   {"hunger", 0},   {"tired", 0},
                                                       {"selfsnack", 0}, {"fall", 0},     {"greeting", 0},
                                                       {"farewell", 0}, {"music", 6},    {"sage", 9},
                                                       {"wisdom", 9}};
    for (const auto& [word, realm] : rows)
        if (id.contains(QLatin1String(word))) return realm;
    return 0;
}

std::vector<IntentEmbeddingStore::Neighbour> PoolEmbeddingStore::topIntentsForVector(const Embedding& vector, int k,
                                                                                     double minScore,
                                                                                     const IntentEmbeddingStore* intents) {
    const auto map = (intents ? *intents : IntentEmbeddingStore::shared()).byIntent();
    std::vector<IntentEmbeddingStore::Neighbour> kept;
    if (k <= 0) return kept;
    for (const auto& [id, vec] : *map) {
        const double score = EmbeddingFiles::cosine(vector, vec);
        if (score >= minScore) kept.push_back({id, score});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    if (int(kept.size()) > k) kept.resize(size_t(k));
    return kept;
}
