/*
 * Collects the data for the explorer's pages and returns each page as finished HTML. The galaxy
 * and brain map views read the shared stores at the moment of the call, the diary and personality
 * views read their files, and the DNA view reads the world it is given. snapshot() draws the
 * galaxy from one saved state instead, working out the links again from the saved vectors. Nothing
 * is kept between calls, so a page shows the state at the time it was built.
 */
#include "Core/Pages/ExplorerPages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <QLocale>
#include <nlohmann/json.hpp>

#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/Embeddings/PoolEmbeddingStore.h"
#include "Brain/SpontaneousKind.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/Pages/BrainMapPage.h"
#include "Core/Pages/GalaxyPage.h"
#include "Core/Pages/TextPages.h"
#include "Core/Pages/TimelinePage.h"
#include "Core/World/World.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentCategory.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Storage/PersonalityStore.h"
#include "Storage/TarbikMDStore.h"

namespace ExplorerPages {

namespace {
// The order matters: galaxy() takes row r of GalaxySnapshot::kindLabels() to be entry r here, so
// both lists must run in the same order and that one must not be longer. brainMap() shows exactly
// these kinds, which leaves out sharedMemory and playProposal.
const SpontaneousKind kExplorerKinds[] = {SpontaneousKind::desire,        SpontaneousKind::observation,
                                          SpontaneousKind::reflection,    SpontaneousKind::hungerComplaint,
                                          SpontaneousKind::tiredComment,  SpontaneousKind::greeting,
                                          SpontaneousKind::sageWisdom};

// These names become the lookup keys of the brain map's grown lines, so they must differ from one
// another.
QString explorerKindName(SpontaneousKind k) {
    switch (k) {
    case SpontaneousKind::desire: return QStringLiteral("desire");
    case SpontaneousKind::observation: return QStringLiteral("observation");
    case SpontaneousKind::reflection: return QStringLiteral("reflection");
    case SpontaneousKind::hungerComplaint: return QStringLiteral("hungerComplaint");
    case SpontaneousKind::tiredComment: return QStringLiteral("tiredComment");
    case SpontaneousKind::greeting: return QStringLiteral("greeting");
    case SpontaneousKind::sageWisdom: return QStringLiteral("sageWisdom");
    case SpontaneousKind::sharedMemory: return QStringLiteral("sharedMemory");
    case SpontaneousKind::playProposal: return QStringLiteral("playProposal");
    }
    // Reached only by a value outside the cases above. Without a default label, compilers can warn
    // when a new kind is not handled.
    return {};
}

// The brain map shows carriage returns removed and tabs as spaces.
QString explorerFlat(QString s) { return s.remove(u'\r').replace(u'\t', u' '); }
// Order and length are kept, so the counts on the page match the lists passed in.
QStringList explorerFlat(const QStringList& list) {
    QStringList out;
    for (const QString& s : list) out << explorerFlat(s);
    return out;
}

// Cosine similarity, from -1 to 1. For (1,0) and (1,1) the dot product is 1 and the lengths are 1
// and 1.414, which gives 0.707 and passes the 0.55 limit used for intent links.
double explorerCosine(const Embedding& a, const Embedding& b) {
    // Vectors of different lengths cannot be compared; 0 keeps them below the link thresholds.
    if (a.empty() || a.size() != b.size()) return 0;
    double dot = 0, na = 0, nb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        dot += double(a[i]) * b[i];
        na += double(a[i]) * a[i];
        nb += double(b[i]) * b[i];
    }
    const double d = std::sqrt(na) * std::sqrt(nb);
    // An all-zero vector has length 0, and dividing by it would give NaN.
    return d > 0 ? dot / d : 0;
}
}  // namespace

// Unlike kExplorerKinds this covers all nine kinds handled here; any other number gives an empty
// label.
QString kindLabel(int kind) {
    switch (SpontaneousKind(kind)) {
    case SpontaneousKind::desire: return QStringLiteral("🌟 Desideri");
    case SpontaneousKind::observation: return QStringLiteral("👁️ Osservazioni");
    case SpontaneousKind::reflection: return QStringLiteral("💭 Riflessioni");
    case SpontaneousKind::hungerComplaint: return QStringLiteral("🍽️ Lamentele fame");
    case SpontaneousKind::tiredComment: return QStringLiteral("😴 Stanchezza");
    case SpontaneousKind::greeting: return QStringLiteral("👋 Saluti");
    case SpontaneousKind::sageWisdom: return QStringLiteral("🧙 Saggezza Sage");
    case SpontaneousKind::sharedMemory: return QStringLiteral("💞 Ricordi condivisi");
    case SpontaneousKind::playProposal: return QStringLiteral("🎲 Proposte di gioco");
    }
    return {};
}

QString galaxy(const World* world) {
    const IntentEmbeddingStore& intentStore = IntentEmbeddingStore::shared();
    const auto vectors = intentStore.byIntent();
    if (!vectors || vectors->empty()) return GalaxyPage::emptyState();
    const GeneratedPhrasingsStore::Map generated = GeneratedPhrasingsStore::shared().snapshot();
    GalaxyPage::Data d;
    for (const Intent& i : IntentRegistry::shared().intents()) {
        // An intent without a stored vector is left out of both the nodes and the DNA links.
        if (!vectors->count(i.id)) continue;
        // The node's size counts both sources: 3 examples and 2 generated phrasings give 5.
        d.nodes.push_back({i.id, IntentCategories::rawValue(i.category), int(i.examples.size() + generated.value(i.id).size())});
        d.dnaEdges.push_back({i.id, GalaxyPage::regnoIdx(IntentCategories::rawValue(i.category), i.id)});
    }
    // snapshot() uses the same 4 and 0.55 for its own links; change them together so that live and
    // saved views stay comparable.
    for (const auto& e : intentStore.allEdges(4, 0.55)) d.edges.push_back({e.from, e.to, e.score});
    const PoolEmbeddingStore& poolStore = PoolEmbeddingStore::shared();
    const auto poolVectors = poolStore.pools();
    const auto kindVectors = poolStore.kinds();
    for (const CannedPool::PoolInfo& p : CannedPool::allPools())
        if (poolVectors && poolVectors->count(p.id))
            d.pools.push_back({p.id, p.label, p.group, PoolEmbeddingStore::regnoForPool(p.id), int(p.lines.size())});
    const auto& kindRows = GalaxySnapshot::kindLabels();
    for (int r = 0; r < kindRows.size(); ++r) {
        const auto& [id, label] = kindRows[r];
        if (!kindVectors || !kindVectors->count(id)) continue;
        const QString lower = id.toLower();
        // The id is lower-cased first, so "sageWisdom" matches and gets 9, while "greeting" gets
        // 0.
        const int regno = lower == u"sagewisdom" || lower == u"reflection" || lower == u"observation" ? 9 : 0;
        d.kinds.push_back({id, label, regno, int(CannedGrowthStore::shared().lines(kExplorerKinds[r]).size())});
        for (const auto& n : PoolEmbeddingStore::topIntentsForVector(kindVectors->at(id), 3, 0.5))
            d.kindEdges.push_back({id, n.id, n.score});
    }
    const std::vector<double> dna = world ? world->pet.stats.dna : std::vector<double>(17, 0.1);
    d.planets = GalaxyPage::planetsFor(dna);
    if (world) {
        d.ascensionPath = world->pet.stats.ascensionPath;
        d.phoenixGen = world->pet.stats.phoenixGenerations;
    }
    const std::optional<QDateTime> at = intentStore.lastComputedAt();
    // The model name and the date go into one arg() call, so a "%6" inside the name would not be
    // replaced by the date.
    d.info = QStringLiteral("🧠 %1 intent · %2 pool · %3 cresciute · %4 connessioni · embedding %5 · %6")
                 .arg(d.nodes.size())
                 .arg(d.pools.size())
                 .arg(d.kinds.size())
                 .arg(d.edges.size())
                 .arg(intentStore.modelName().value_or(QStringLiteral("?")),
                      at ? QLocale(QStringLiteral("it_IT")).toString(at->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"))
                         : QStringLiteral("—"));
    return GalaxyPage::build(d, false);
}

QString brainMap() {
    const GeneratedPhrasingsStore::Map generated = GeneratedPhrasingsStore::shared().snapshot();
    std::vector<BrainMapPage::IntentEntry> intents;
    for (const Intent& i : IntentRegistry::shared().intents())
        intents.push_back({explorerFlat(i.id), IntentCategories::rawValue(i.category), i.priority, explorerFlat(i.examples),
                           explorerFlat(generated.value(i.id))});
    // Sorting by id also settles ties on the home view: intents with equal generated counts stay
    // in this order in its top five.
    std::sort(intents.begin(), intents.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    std::vector<BrainMapPage::CannedEntry> canned;
    for (SpontaneousKind k : kExplorerKinds)
        canned.push_back({explorerKindName(k), kindLabel(int(k)), explorerFlat(CannedGrowthStore::shared().lines(k))});
    std::vector<BrainMapPage::PoolEntry> pools;
    for (const CannedPool::PoolInfo& p : CannedPool::allPools())
        pools.push_back({explorerFlat(p.id), explorerFlat(p.label), explorerFlat(p.group), explorerFlat(p.lines)});
    return BrainMapPage::build(intents, canned, pools);
}

QString timeline(const GalaxyTimelineStore& store, const QDateTime& now) { return TimelinePage::build(store.entries(), now); }

QString diary() {
    const auto read = FileUtil::readAtMost(TarbikMDStore::baseDir() + QStringLiteral("/tarbik.md"), TarbikMDStore::maxFileBytes);
    // This text stays when the file yields no bytes.
    QString text = QStringLiteral("*(nessun diario salvato — ancora nessuna evoluzione)*");
    if (read.bytes) text = QString::fromUtf8(*read.bytes);
    return TextPages::wrapTextPage(QStringLiteral("Diario"), TextPages::renderMarkdown(text));
}

QString personality() {
    // Read without PersonalityStore::load(): the explorer must not move a broken file aside.
    PersonalitySettings settings;
    if (const auto read = FileUtil::readAtMost(PersonalityStore::url(), PersonalityStore::maxFileBytes); read.bytes) {
        // With exceptions switched off, a syntax error gives a discarded value and the defaults
        // are shown.
        const nlohmann::json j = nlohmann::json::parse(read.bytes->toStdString(), nullptr, false);
        if (!j.is_discarded()) {
            try {
                // Valid JSON can still have the wrong types, in which case get() throws and the
                // page falls back to the defaults.
                settings = j.get<PersonalitySettings>();
            } catch (const std::exception&) {
                settings = PersonalitySettings{};
            }
        }
    }
    return TextPages::wrapTextPage(QStringLiteral("Personalità"),
                                   TextPages::renderMarkdown(TextPages::personalityAsMarkdown(settings)));
}

QString dna(const World& world) {
    return TextPages::buildDNAHTML(world.pet.stats, world.evolutionConfig,
                                   world.defaults().stringValue(QStringLiteral("v3.evolutionPreset"), QStringLiteral("standard")),
                                   world.clock().wallNow());
}

QString snapshotTitle(const GalaxySnapshot& s) {
    return QStringLiteral("⏱️ Snapshot · ") +
           QLocale(QStringLiteral("it_IT")).toString(s.timestamp.toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm"));
}

QString snapshot(const GalaxySnapshot& s) {
    GalaxyPage::Data d;
    for (const auto& m : s.intentMeta) d.nodes.push_back({m.id, m.category, m.phrasings});
    std::vector<QString> ids;
    for (const auto& [id, v] : s.intentEmbeddings) ids.push_back(id);  // the map is ordered by id
    std::set<QString> seen;
    // Each intent picks its own best neighbours, at most 4, yet it can end up with more links when
    // others pick it.
    for (const QString& a : ids) {
        std::vector<std::pair<QString, double>> kept;
        for (const QString& b : ids) {
            if (a == b) continue;
            const Embedding& va = s.intentEmbeddings.at(a);
            const Embedding& vb = s.intentEmbeddings.at(b);
            if (va.empty() || va.size() != vb.size()) continue;
            const double c = explorerCosine(va, vb);
            if (c >= 0.55) kept.push_back({b, c});
        }
        // The stable sort leaves equal scores in id order, so the same snapshot gives the same
        // links.
        std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
        for (size_t i = 0; i < std::min<size_t>(4, kept.size()); ++i) {
            const QString& b = kept[i].first;
            // Putting the smaller id first gives both directions one key: a with b and b with a
            // both become "a|b".
            const QString key = std::min(a, b) + u'|' + std::max(a, b);
            // A pair already drawn still uses up one of the 4 places; the fifth neighbour does not
            // move up.
            if (!seen.insert(key).second) continue;
            d.edges.push_back({a, b, kept[i].second});
        }
    }
    for (const auto& p : s.poolMeta) d.pools.push_back({p.id, p.label, p.group, p.regnoIdx, p.count});
    for (const auto& k : s.kindMeta) d.kinds.push_back({k.id, k.label, k.regnoIdx, k.count});
    // Kinds link only to intents, so no pair can occur twice and no key set is needed.
    for (const auto& [kind, kv] : s.kindEmbeddings) {
        std::vector<std::pair<QString, double>> kept;
        for (const auto& [intent, iv] : s.intentEmbeddings) {
            // No size check is needed here, since mismatched vectors score 0 and miss the 0.5
            // limit.
            const double c = explorerCosine(kv, iv);
            if (c >= 0.5) kept.push_back({intent, c});
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
        for (size_t i = 0; i < std::min<size_t>(3, kept.size()); ++i) d.kindEdges.push_back({kind, kept[i].first, kept[i].second});
    }
    d.planets = GalaxyPage::planetsFor(s.dna);
    d.ascensionPath = s.ascensionPath;
    d.phoenixGen = s.phoenixGenerations;
    // The arg() calls apply only to the last literal, and the model name is added after them, so
    // percent signs in it are left alone.
    d.info = QStringLiteral("⏱️ ") +
             QLocale(QStringLiteral("it_IT")).toString(s.timestamp.toLocalTime(), QStringLiteral("ddd d MMM yyyy, HH:mm")) +
             QStringLiteral(" · %1 intent · %2 pool · %3 cresciute · embedding ")
                 .arg(s.intentMeta.size())
                 .arg(s.poolMeta.size())
                 .arg(s.kindMeta.size()) +
             s.modelName;
    return GalaxyPage::build(d, true);
}

// Accepts only the exact, case-sensitive file name of an entry in the store's timeline.
bool isListedSnapshotName(const GalaxyTimelineStore& store, const QString& name) {
    // Names with a path separator or a null character, and the two directory names, are refused
    // before the list is read, so they fail even if an entry carries them.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)) || name == u"." ||
        name == u"..")
        return false;
    for (const GalaxyTimelineEntry& e : store.entries())
        if (e.filename == name) return true;
    return false;
}

}  // namespace ExplorerPages
