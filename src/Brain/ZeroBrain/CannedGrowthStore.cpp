#include "Brain/ZeroBrain/CannedGrowthStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Intents/IntentMatcher.h"
#include "Platform/FileUtil.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Platform/Random.h"
#include "Storage/DodeVevedEraruz.h"

TARBIK_DEFINE_LOG(lcCannedGrowth, "CannedGrowthStore")

namespace {

constexpr int minLength = 5;
constexpr int minGrownForMix = 5;
constexpr double grownShare = 0.7;
constexpr double nearDuplicateThreshold = 0.7;
constexpr double shortLineThreshold = 0.85;
constexpr int removedPrefix = 90;

std::mutex sharedBackupLock;
std::function<void(const QString&)> sharedBackup;

const QStringList& codeMarkers() {
    static const QStringList list = {"{", "}", ";", "=", "func ", "var ", "class ", "let ", "```", "</", "://"};
    return list;
}

const QStringList& refusalPhrases() {
    static const QStringList list = {"non posso ", "mi dispiace", "i can't ", "i cannot ", "i can not ", "as an ai",
                                     "as a language model", "sorry, ", "i'm sorry", "i am sorry", "i'm afraid",
                                     "non sono in grado", "non mi è possibile"};
    return list;
}

bool containsAny(const QString& text, const QStringList& needles) {
    for (const QString& n : needles)
        if (text.contains(n)) return true;
    return false;
}

// The table in a file, or nothing when the bytes are not a JSON object of string arrays.
std::optional<CannedGrowthStore::Table> decode(const QByteArray& bytes) {
    const auto parsed = Json::parse(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& json = *parsed;
    CannedGrowthStore::Table table;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_array()) return std::nullopt;
        QStringList lines;
        for (const auto& item : value) {
            if (!item.is_string()) return std::nullopt;
            lines << QString::fromStdString(item.get<std::string>());
        }
        table[QString::fromStdString(key)] = lines;
    }
    return table;
}

QString removedLines(const QString& label, const CannedGrowthStore::Removed& removed) {
    QString out;
    for (const auto& [kind, line] : removed)
        out += QStringLiteral("\n  ") + label + u'[' + kind + QStringLiteral("]  \"") + line.left(removedPrefix) + u'"';
    return out;
}

}  // namespace

CannedGrowthStore::CannedGrowthStore(QString filePath, std::function<void(const QString&)> backup,
                                     DodeVevedEraruz* events, Random* random)
    : path_(std::move(filePath)), random_(random) {
    load(backup, events);
}

CannedGrowthStore& CannedGrowthStore::shared() {
    static CannedGrowthStore instance(
        Paths::dataFile(QStringLiteral("canned-growth.json")),
        [](const QString& reason) {
            std::function<void(const QString&)> backup;
            {
                std::lock_guard guard(sharedBackupLock);
                backup = sharedBackup;
            }
            if (backup) backup(reason);
        },
        &DodeVevedEraruz::shared());
    return instance;
}

void CannedGrowthStore::setSharedBackup(std::function<void(const QString&)> backup) {
    std::lock_guard guard(sharedBackupLock);
    sharedBackup = std::move(backup);
}

QString CannedGrowthStore::key(SpontaneousKind kind) {
    switch (kind) {
    case SpontaneousKind::desire: return QStringLiteral("desire");
    case SpontaneousKind::observation: return QStringLiteral("observation");
    case SpontaneousKind::reflection: return QStringLiteral("reflection");
    case SpontaneousKind::hungerComplaint: return QStringLiteral("hunger");
    case SpontaneousKind::tiredComment: return QStringLiteral("tired");
    case SpontaneousKind::greeting: return QStringLiteral("greeting");
    case SpontaneousKind::sageWisdom: return QStringLiteral("sage_wisdom");
    case SpontaneousKind::sharedMemory: return QStringLiteral("shared_memory");
    case SpontaneousKind::playProposal: return QStringLiteral("play_proposal");
    }
    return {};
}

void CannedGrowthStore::load(const std::function<void(const QString&)>& backup, DodeVevedEraruz* events) {
    Paths::ensureDir(QFileInfo(path_).absolutePath());
    const std::optional<QByteArray> bytes = FileUtil::read(path_, maxFileBytes);
    if (!bytes) return;
    std::optional<Table> table = decode(*bytes);
    if (!table) {
        // Keep what the user had: the next save would otherwise replace it with a near-empty table.
        const QString moved = FileUtil::moveAside(path_, QDateTime::currentSecsSinceEpoch());
        qCWarning(lcCannedGrowth) << "CannedGrowthStore: canned-growth.json illeggibile, spostato in" << moved;
        return;
    }
    Sanitized clean = sanitize(*table);
    if (clean.errors.isEmpty() && clean.duplicates.isEmpty()) {
        memory_ = std::move(*table);
        return;
    }
    if (backup) backup(QStringLiteral("pre-canned-sanitize"));
    memory_ = std::move(clean.table);
    saveLocked();
    if (events) {
        events->event(QStringLiteral("canned-sanitize"),
                      QStringLiteral("riepilogo: ") + QString::number(clean.errors.size()) +
                          QStringLiteral(" placeholder-errore + ") + QString::number(clean.duplicates.size()) +
                          QStringLiteral(" quasi-doppioni rimossi da canned-growth.json") +
                          removedLines(QStringLiteral("errore "), clean.errors) +
                          removedLines(QStringLiteral("quasi-doppione "), clean.duplicates));
    }
}

bool CannedGrowthStore::validate(const QString& raw) {
    const QString line = raw.trimmed();
    if (line.size() < minLength || line.size() > maxLineLength) return false;
    bool letter = false;
    for (const char32_t cp : line.toUcs4()) letter = letter || QChar::isLetter(cp);
    if (!letter) return false;
    if (line.contains(u'\n') || line.contains(u'\r')) return false;
    const QString lower = line.toLower();
    return !containsAny(lower, codeMarkers()) && !containsAny(lower, refusalPhrases());
}

bool CannedGrowthStore::looksLikeErrorPlaceholder(const QString& line) {
    static const QStringList markers = {"(gemini: quota esaurita", "(gemini: chiave non valida", "(gemini: modello",
                                        "(gemini: il modello", "(gemini non ha prodotto risposta",
                                        "ha esaurito i token pensando", "è debole sui tool",
                                        "ho fatto troppi giri di pensiero"};
    return containsAny(line.toLower(), markers);
}

bool CannedGrowthStore::isNearDuplicate(const QString& line, const QStringList& others, double threshold) {
    const QSet<QString> tokens = IntentMatcher::tokenize(line);
    for (const QString& other : others) {
        const QSet<QString> otherTokens = IntentMatcher::tokenize(other);
        const bool shortPair = std::min(tokens.size(), otherTokens.size()) < 5;
        const double pairThreshold = shortPair && threshold <= shortLineThreshold ? shortLineThreshold : threshold;
        if (IntentMatcher::dice(tokens, otherTokens) > pairThreshold) return true;
    }
    return false;
}

CannedGrowthStore::Sanitized CannedGrowthStore::sanitize(const Table& table) {
    Sanitized out;
    for (const auto& [kind, lines] : table) {
        QStringList kept;
        for (const QString& line : lines) {
            if (looksLikeErrorPlaceholder(line)) out.errors.append({kind, line});
            else if (isNearDuplicate(line, kept, nearDuplicateThreshold)) out.duplicates.append({kind, line});
            else kept << line;
        }
        out.table[kind] = kept;
    }
    return out;
}

bool CannedGrowthStore::add(SpontaneousKind kind, const QString& raw) {
    const QString line = raw.trimmed();
    if (!validate(line)) return false;
    std::lock_guard guard(lock_);
    QStringList list = memory_.count(key(kind)) ? memory_.at(key(kind)) : QStringList();
    const QString lower = line.toLower();
    for (const QString& existing : list)
        if (existing.toLower() == lower) return false;
    if (isNearDuplicate(line, list, nearDuplicateThreshold)) return false;
    list << line;
    if (list.size() > maxLinesPerKind) list = list.mid(list.size() - maxLinesPerKind);
    memory_[key(kind)] = list;
    saveLocked();
    return true;
}

QStringList CannedGrowthStore::lines(SpontaneousKind kind) const {
    std::lock_guard guard(lock_);
    const auto it = memory_.find(key(kind));
    return it == memory_.end() ? QStringList() : it->second;
}

CannedGrowthStore::Table CannedGrowthStore::table() const {
    std::lock_guard guard(lock_);
    return memory_;
}

std::optional<QString> CannedGrowthStore::pickRandom(SpontaneousKind kind, const QStringList& fallback) const {
    const QStringList grown = lines(kind);
    Random& random = random_ ? *random_ : Random::system();
    if (grown.size() >= minGrownForMix && random.nextDouble() < grownShare) return random.pick(grown);
    if (!fallback.isEmpty()) return random.pick(fallback);
    if (!grown.isEmpty()) return random.pick(grown);
    return std::nullopt;
}

void CannedGrowthStore::wipe() {
    std::lock_guard guard(lock_);
    memory_.clear();
    QFile::remove(path_);
}

void CannedGrowthStore::reload(const QString& filePath) {
    std::lock_guard guard(lock_);
    if (!filePath.isEmpty()) path_ = filePath;
    memory_.clear();
    // The restored file came from a backup of this store, so a cleaning needs no backup of its own.
    load(nullptr, nullptr);
}

void CannedGrowthStore::saveLocked() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [kind, lines] : memory_) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString& line : lines) list.push_back(line.toStdString());
        json[kind.toStdString()] = list;
    }
    FileUtil::writeAtomically(path_, QByteArray::fromStdString(json.dump(2)) + '\n');
}
