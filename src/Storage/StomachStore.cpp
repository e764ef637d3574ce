#include "Storage/StomachStore.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/TextCut.h"

namespace {

constexpr double refreshInterval = 300;
constexpr size_t maxEntries = 50;
constexpr qsizetype recentNames = 8;
constexpr size_t extensionCounts = 4;
constexpr qsizetype maxLine = 320;
// At most 50 entries of a name, a path and two dates: some 20 KB. A file beyond this is set aside
// unread.
constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// The top-level names in the Trash, hidden ones skipped; nothing when it cannot be listed.
std::optional<QStringList> listTrash(const QString& dir) {
    const QFileInfo info(dir);
    if (!info.exists()) return QStringList{};  // nothing was ever thrown away
    if (!info.isDir() || !info.isReadable()) return std::nullopt;
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The record's folder is made when the store is pointed at it; a save never makes it again.
void makeFolder(const QString& url) {
    const QString folder = QFileInfo(url).absolutePath();
    if (Paths::isPrivate(url)) FileUtil::makePrivateDir(folder);
    else QDir().mkpath(folder);
}

}  // namespace

StomachStore::StomachStore(QString url, QString trashFilesDir, const Clock& clock)
    : url_(std::move(url)), trashDir_(std::move(trashFilesDir)), clock_(clock), memory_(load(url_)) {
    makeFolder(url_);
}

StomachStore& StomachStore::shared() {
    static StomachStore store(Paths::dataFile(QStringLiteral("stomaco.json")), defaultTrashFilesDir(), Clock::system());
    store.follow(Paths::dataFile(QStringLiteral("stomaco.json")), defaultTrashFilesDir());
    return store;
}

void StomachStore::follow(const QString& url, const QString& trashFilesDir) {
    std::lock_guard lock(mutex_);
    if (url == url_ && trashFilesDir == trashDir_) return;
    // The data folder moved (a test's home came and went): the record of the old one is not this
    // one's, and the old folder is never written again.
    url_ = url;
    trashDir_ = trashFilesDir;
    memory_ = load(url_);
    lastRefreshAt_.reset();
    makeFolder(url_);
}

std::vector<StomachEntry> StomachStore::load(const QString& url) {
    if (const auto bytes = FileUtil::read(url, maxFileBytes)) {
        if (const auto j = Json::parse(*bytes)) {
            try {
                return j->get<std::vector<StomachEntry>>();
            } catch (const nlohmann::json::exception&) {
            }
        }
    }
    return {};
}

QString StomachStore::defaultTrashFilesDir() { return Paths::appSupport() + QStringLiteral("/Trash/files"); }

int StomachStore::refresh(bool force) {
    const QDateTime now = clock_.wallNow();
    QString trashDir;
    {
        std::lock_guard lock(mutex_);
        if (!force && lastRefreshAt_ && lastRefreshAt_->msecsTo(now) < refreshInterval * 1000)
            return int(memory_.size());
        trashDir = trashDir_;
    }
    const auto names = listTrash(trashDir);
    std::lock_guard lock(mutex_);
    if (!names || trashDir != trashDir_) return int(memory_.size());

    std::erase_if(memory_, [&](const StomachEntry& e) { return !names->contains(e.filename); });
    for (const QString& name : *names) {
        const bool known = std::any_of(memory_.begin(), memory_.end(), [&](const StomachEntry& e) { return e.filename == name; });
        if (!known) memory_.push_back({name, QFileInfo(name).suffix().toLower(), now});
    }
    if (memory_.size() > maxEntries) {
        std::stable_sort(memory_.begin(), memory_.end(),
                         [](const StomachEntry& a, const StomachEntry& b) { return a.observedAt < b.observedAt; });
        memory_.erase(memory_.begin(), memory_.end() - maxEntries);
    }
    lastRefreshAt_ = now;
    saveToDiskLocked();
    return int(memory_.size());
}

std::optional<QString> StomachStore::promptSnippet() const {
    std::vector<StomachEntry> copy = entries();
    if (copy.empty()) return std::nullopt;

    std::stable_sort(copy.begin(), copy.end(),
                     [](const StomachEntry& a, const StomachEntry& b) { return a.observedAt > b.observedAt; });
    QStringList recent;
    for (qsizetype i = 0; i < qsizetype(copy.size()) && i < recentNames; ++i) recent << copy[size_t(i)].filename;

    std::map<QString, int> counts;
    for (const auto& e : copy)
        if (!e.ext.isEmpty()) ++counts[e.ext];
    std::vector<std::pair<QString, int>> byCount(counts.begin(), counts.end());
    std::stable_sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList exts;
    for (size_t i = 0; i < byCount.size() && i < extensionCounts; ++i)
        exts << QLatin1Char('.') + byCount[i].first + QStringLiteral("×") + QString::number(byCount[i].second);

    QString line = QStringLiteral("Nello stomaco: ") + QString::number(copy.size()) + QStringLiteral(" file");
    if (!exts.isEmpty()) line += QStringLiteral(" (") + exts.join(QLatin1Char(' ')) + QLatin1Char(')');
    line += QStringLiteral(". Recenti: ") + recent.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (TextCut::graphemeCount(line) > maxLine) line = TextCut::leftGraphemes(line, maxLine) + QStringLiteral("…");
    return line;
}

void StomachStore::wipe() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    QFile::remove(url_);
    lastRefreshAt_.reset();
}

std::vector<StomachEntry> StomachStore::entries() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void StomachStore::saveToDiskLocked() const {
    // A record whose folder is gone (its home was removed) is not brought back.
    if (!QFileInfo(QFileInfo(url_).absolutePath()).isDir()) return;
    // Pretty-printed, keys sorted (nlohmann's objects are ordered by key).
    FileUtil::writeAtomically(url_, Json::pretty(nlohmann::json(memory_)));
}
