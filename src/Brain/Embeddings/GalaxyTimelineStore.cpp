#include "Brain/Embeddings/GalaxyTimelineStore.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/Embeddings/PoolEmbeddingStore.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Intents/IntentCategory.h"
#include "Intents/IntentRegistry.h"
#include "Model/JsonAdapters.h"
#include "Model/PetStats.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"

TARBIK_DEFINE_LOG(lcGalaxyTimeline, "GalaxyTimelineStore")

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The names this store gives its files; anything else in an index is not opened or deleted.
bool galaxyOwnFile(const QString& name) {
    static const QRegularExpression own(
        QStringLiteral("^snap-\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(-\\d+)?\\.json$"));
    return own.match(name).hasMatch();
}

SpontaneousKind galaxyKindOf(const QString& id) {
    for (const auto& row : PoolEmbeddingStore::kindRows())
        if (row.key == id) return row.kind;
    return SpontaneousKind::desire;
}

bool galaxyFinite(const EmbeddingFiles::VectorMap& map) {
    for (const auto& [id, vec] : map)
        for (float x : vec)
            if (!std::isfinite(x)) return false;
    return true;
}

ordered_json galaxyVectors(const EmbeddingFiles::VectorMap& map) {
    ordered_json o = ordered_json::object();
    for (const auto& [id, vec] : map) {
        ordered_json a = ordered_json::array();
        for (float x : vec) a.push_back(x);
        o[id.toStdString()] = std::move(a);
    }
    return o;
}

bool galaxyString(const json& j, const char* key, QString& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

bool galaxyInt(const json& j, const char* key, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

std::optional<QByteArray> galaxyEncode(const GalaxySnapshot& s) {
    if (!galaxyFinite(s.intentEmbeddings) || !galaxyFinite(s.poolEmbeddings) || !galaxyFinite(s.kindEmbeddings))
        return std::nullopt;
    for (double x : s.dna)
        if (!std::isfinite(x)) return std::nullopt;
    ordered_json o = ordered_json::object();
    o["timestamp"] = s.timestamp.toUTC().toString(Qt::ISODate).toStdString();
    o["modelName"] = s.modelName.toStdString();
    o["intentEmbeddings"] = galaxyVectors(s.intentEmbeddings);
    o["poolEmbeddings"] = galaxyVectors(s.poolEmbeddings);
    o["kindEmbeddings"] = galaxyVectors(s.kindEmbeddings);
    ordered_json intents = ordered_json::array();
    for (const auto& m : s.intentMeta)
        intents.push_back({{"id", m.id.toStdString()}, {"category", m.category.toStdString()}, {"phrasings", m.phrasings}});
    o["intentMeta"] = std::move(intents);
    ordered_json pools = ordered_json::array();
    for (const auto& m : s.poolMeta)
        pools.push_back({{"id", m.id.toStdString()},
                         {"label", m.label.toStdString()},
                         {"group", m.group.toStdString()},
                         {"regnoIdx", m.regnoIdx},
                         {"count", m.count}});
    o["poolMeta"] = std::move(pools);
    ordered_json kinds = ordered_json::array();
    for (const auto& m : s.kindMeta)
        kinds.push_back(
            {{"id", m.id.toStdString()}, {"label", m.label.toStdString()}, {"regnoIdx", m.regnoIdx}, {"count", m.count}});
    o["kindMeta"] = std::move(kinds);
    o["dna"] = s.dna;
    if (s.ascensionPath) o["ascensionPath"] = s.ascensionPath->toStdString();
    o["phoenixGenerations"] = s.phoenixGenerations;
    o["currentEra"] = s.currentEra;
    return QByteArray::fromStdString(o.dump());
}

std::optional<GalaxySnapshot> galaxyDecode(const QByteArray& bytes) {
    const auto parsed = Json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& j = *parsed;
    GalaxySnapshot s;
    QString stamp;
    if (!galaxyString(j, "timestamp", stamp)) return std::nullopt;
    s.timestamp = QDateTime::fromString(stamp, Qt::ISODate);
    if (!s.timestamp.isValid()) return std::nullopt;
    if (!galaxyString(j, "modelName", s.modelName)) return std::nullopt;
    for (auto [key, target] : {std::pair{"intentEmbeddings", &s.intentEmbeddings},
                               std::pair{"poolEmbeddings", &s.poolEmbeddings},
                               std::pair{"kindEmbeddings", &s.kindEmbeddings}}) {
        if (!j.contains(key)) return std::nullopt;
        auto map = EmbeddingFiles::vectorMapFromJson(j[key]);
        if (!map) return std::nullopt;
        *target = std::move(*map);
    }
    for (const char* key : {"intentMeta", "poolMeta", "kindMeta", "dna"})
        if (!j.contains(key) || !j[key].is_array()) return std::nullopt;
    for (const json& m : j["intentMeta"]) {
        GalaxySnapshot::IntentMeta meta;
        if (!m.is_object() || !galaxyString(m, "id", meta.id) || !galaxyString(m, "category", meta.category) ||
            !galaxyInt(m, "phrasings", meta.phrasings))
            return std::nullopt;
        s.intentMeta.push_back(std::move(meta));
    }
    for (const json& m : j["poolMeta"]) {
        GalaxySnapshot::PoolMeta meta;
        if (!m.is_object() || !galaxyString(m, "id", meta.id) || !galaxyString(m, "label", meta.label) ||
            !galaxyString(m, "group", meta.group) || !galaxyInt(m, "regnoIdx", meta.regnoIdx) ||
            !galaxyInt(m, "count", meta.count))
            return std::nullopt;
        s.poolMeta.push_back(std::move(meta));
    }
    for (const json& m : j["kindMeta"]) {
        GalaxySnapshot::KindMeta meta;
        if (!m.is_object() || !galaxyString(m, "id", meta.id) || !galaxyString(m, "label", meta.label) ||
            !galaxyInt(m, "regnoIdx", meta.regnoIdx) || !galaxyInt(m, "count", meta.count))
            return std::nullopt;
        s.kindMeta.push_back(std::move(meta));
    }
    for (const json& x : j["dna"]) {
        if (!x.is_number()) return std::nullopt;
        s.dna.push_back(x.get<double>());
    }
    if (j.contains("ascensionPath")) {
        QString path;
        if (!galaxyString(j, "ascensionPath", path)) return std::nullopt;
        s.ascensionPath = path;
    }
    if (!galaxyInt(j, "phoenixGenerations", s.phoenixGenerations) || !galaxyInt(j, "currentEra", s.currentEra))
        return std::nullopt;
    return s;
}

}  // namespace

const QList<std::pair<QString, QString>>& GalaxySnapshot::kindLabels() {
    static const QList<std::pair<QString, QString>> labels = {
        {QStringLiteral("desire"), QStringLiteral("🌟 Desideri")},
        {QStringLiteral("observation"), QStringLiteral("👁️ Osservazioni")},
        {QStringLiteral("reflection"), QStringLiteral("💭 Riflessioni")},
        {QStringLiteral("hungerComplaint"), QStringLiteral("🍽️ Lamentele fame")},
        {QStringLiteral("tiredComment"), QStringLiteral("😴 Stanchezza")},
        {QStringLiteral("greeting"), QStringLiteral("👋 Saluti")},
        {QStringLiteral("sageWisdom"), QStringLiteral("🧙 Saggezza")},
    };
    return labels;
}

GalaxySnapshot::Sources GalaxySnapshot::sharedSources() {
    return Sources{IntentRegistry::shared().intents(), GeneratedPhrasingsStore::shared().snapshot(),
                   &IntentEmbeddingStore::shared(),     &PoolEmbeddingStore::shared(),
                   &CannedGrowthStore::shared(),        CannedPool::allPools()};
}

GalaxySnapshot GalaxySnapshot::captureCurrent(const PetStats& stats) {
    return capture(stats, sharedSources(), QDateTime::currentDateTimeUtc());
}

GalaxySnapshot GalaxySnapshot::capture(const PetStats& stats, const Sources& sources, const QDateTime& now) {
    GalaxySnapshot s;
    // Whole seconds: the file keeps no more, and the index must match what the file reads back as.
    s.timestamp = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
    const auto intentVectors = sources.intentVectors ? sources.intentVectors->byIntent()
                                                     : std::make_shared<const EmbeddingFiles::VectorMap>();
    const auto poolVectors =
        sources.poolVectors ? sources.poolVectors->pools() : std::make_shared<const EmbeddingFiles::VectorMap>();
    const auto kindVectors =
        sources.poolVectors ? sources.poolVectors->kinds() : std::make_shared<const EmbeddingFiles::VectorMap>();
    for (const Intent& intent : sources.intents) {
        if (!intentVectors->count(intent.id)) continue;
        s.intentMeta.push_back({intent.id, IntentCategories::rawValue(intent.category),
                                int(intent.examples.size() + sources.generated.value(intent.id).size())});
    }
    for (const CannedPool::PoolInfo& pool : sources.catalogue) {
        if (!poolVectors->count(pool.id)) continue;
        s.poolMeta.push_back(
            {pool.id, pool.label, pool.group, PoolEmbeddingStore::regnoForPool(pool.id), int(pool.lines.size())});
    }
    for (const auto& [id, label] : kindLabels()) {
        if (!kindVectors->count(id)) continue;
        const QString lower = id.toLower();
        const int realm = lower == u"sagewisdom" || lower == u"reflection" || lower == u"observation" ? 9 : 0;
        const int count = sources.grown ? int(sources.grown->lines(galaxyKindOf(id)).size()) : 0;
        s.kindMeta.push_back({id, label, realm, count});
    }
    const std::optional<QString> model = sources.intentVectors ? sources.intentVectors->modelName() : std::nullopt;
    s.modelName = model.value_or(QStringLiteral("?"));
    s.intentEmbeddings = *intentVectors;
    s.poolEmbeddings = *poolVectors;
    s.kindEmbeddings = *kindVectors;
    s.dna = stats.dna;
    s.ascensionPath = stats.ascensionPath;
    s.phoenixGenerations = stats.phoenixGenerations;
    s.currentEra = stats.currentEra;
    return s;
}

GalaxyTimelineStore::GalaxyTimelineStore(QString baseDir) : baseDir_(std::move(baseDir)) { load(); }

GalaxyTimelineStore& GalaxyTimelineStore::shared() {
    static GalaxyTimelineStore instance;
    return instance;
}

QString GalaxyTimelineStore::baseDir() const {
    const QString dir = baseDir_.isEmpty() ? Paths::dataDir() + QStringLiteral("/galaxy-snapshots") : baseDir_;
    // Snapshots hold what the pet learned of the user: the folder is the owner's alone from the start.
    Paths::ensureDir(dir);
    return dir;
}

void GalaxyTimelineStore::load() {
    entries_.clear();
    const auto bytes = FileUtil::read(baseDir() + QStringLiteral("/index.json"));
    if (!bytes) return;
    const auto parsed = Json::parse(*bytes);
    if (!parsed || !parsed->is_object() || !parsed->contains("snapshots") || !(*parsed)["snapshots"].is_array()) return;
    std::vector<GalaxyTimelineEntry> read;
    for (const json& e : (*parsed)["snapshots"]) {
        GalaxyTimelineEntry entry;
        if (!e.is_object() || !galaxyString(e, "filename", entry.filename) || !e.contains("timestamp") ||
            !e["timestamp"].is_number() || !galaxyInt(e, "nIntents", entry.nIntents) ||
            !galaxyInt(e, "nPools", entry.nPools) || !galaxyInt(e, "nKinds", entry.nKinds) ||
            !galaxyString(e, "modelName", entry.modelName))
            return;
        entry.timestamp = EmbeddingFiles::fromReferenceSeconds(e["timestamp"].get<double>());
        read.push_back(std::move(entry));
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const GalaxyTimelineEntry& a, const GalaxyTimelineEntry& b) { return a.timestamp > b.timestamp; });
    entries_ = std::move(read);
}

void GalaxyTimelineStore::saveIndex() {
    ordered_json list = ordered_json::array();
    for (const GalaxyTimelineEntry& e : entries_)
        list.push_back({{"filename", e.filename.toStdString()},
                        {"timestamp", EmbeddingFiles::referenceSeconds(e.timestamp)},
                        {"nIntents", e.nIntents},
                        {"nPools", e.nPools},
                        {"nKinds", e.nKinds},
                        {"modelName", e.modelName.toStdString()}});
    const ordered_json index = {{"snapshots", list}};
    FileUtil::writeAtomically(baseDir() + QStringLiteral("/index.json"), QByteArray::fromStdString(index.dump()), 0600);
}

std::optional<QString> GalaxyTimelineStore::save(const GalaxySnapshot& snapshot) {
    const QString dir = baseDir();
    const QString stem = QStringLiteral("snap-") + snapshot.timestamp.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // Two snapshots in one second would share a file the index then names twice: the later one
    // gets a counter instead.
    auto taken = [&](const QString& name) {
        return QFileInfo::exists(dir + u'/' + name) ||
               std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.filename == name; });
    };
    QString filename = stem + QStringLiteral(".json");
    for (int n = 2; taken(filename); ++n) filename = stem + QStringLiteral("-%1.json").arg(n);

    const std::optional<QByteArray> bytes = galaxyEncode(snapshot);
    if (!bytes) {
        qCWarning(lcGalaxyTimeline).noquote() << QStringLiteral("GalaxyTimelineStore: encode failed");
        return std::nullopt;
    }
    if (!FileUtil::writeAtomically(dir + u'/' + filename, *bytes, 0600)) {
        qCWarning(lcGalaxyTimeline).noquote() << QStringLiteral("GalaxyTimelineStore: write failed: ") +
                                                     QStringLiteral("cannot write ") + filename;
        return std::nullopt;
    }
    GalaxyTimelineEntry entry{filename, snapshot.timestamp, int(snapshot.intentEmbeddings.size()),
                              int(snapshot.poolEmbeddings.size()), int(snapshot.kindEmbeddings.size()),
                              snapshot.modelName};
    entries_.insert(entries_.begin(), entry);
    while (int(entries_.size()) > maxSnapshots) {
        const QString gone = entries_.back().filename;
        entries_.pop_back();
        if (galaxyOwnFile(gone)) QFile::remove(dir + u'/' + gone);
    }
    saveIndex();
    qCInfo(lcGalaxyTimeline).noquote() << QStringLiteral("GalaxyTimelineStore: saved %1 (%2+%3+%4 embeddings)")
                                              .arg(filename)
                                              .arg(entry.nIntents)
                                              .arg(entry.nPools)
                                              .arg(entry.nKinds);
    return filename;
}

std::optional<GalaxySnapshot> GalaxyTimelineStore::loadSnapshot(const QString& filename) const {
    if (!galaxyOwnFile(filename)) return std::nullopt;
    const auto bytes = FileUtil::read(baseDir() + u'/' + filename);
    if (!bytes) return std::nullopt;
    return galaxyDecode(*bytes);
}
