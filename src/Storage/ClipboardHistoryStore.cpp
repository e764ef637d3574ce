#include "Storage/ClipboardHistoryStore.h"

#include "Model/JsonAdapters.h"
#include "Model/ClipboardEntry.h"
#include "Model/RecordJson.h"
#include "Platform/Clock.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Storage/JsonStoreFile.h"

namespace ClipboardHistoryStore {

QString url() { return Paths::dataFile(QStringLiteral("clipboard-history.json")); }

std::vector<ClipboardEntry> load() {
    return JsonStoreFile::load<std::vector<ClipboardEntry>>(url(), "ClipboardHistoryStore.load", maxFileBytes,
                                                            [](const nlohmann::json& j) {
                                                                return RecordJson::read<std::vector<ClipboardEntry>>(j);
                                                            })
        .value_or(std::vector<ClipboardEntry>{});
}

void save(const std::vector<ClipboardEntry>& history) {
    try {
        FileUtil::writeAtomically(url(), Json::compact(nlohmann::json(history)));
    } catch (const nlohmann::json::exception&) {
    }
}

std::vector<ClipboardEntry> add(const QString& text) { return add(text, Clock::system().wallNow()); }

std::vector<ClipboardEntry> add(const QString& text, const QDateTime& now) {
    const QString trimmed = text.trimmed();
    std::vector<ClipboardEntry> history = load();
    if (trimmed.isEmpty() || trimmed.size() >= maxTextLength) return history;
    if (!history.empty() && history.front().text == trimmed) return history;
    std::erase_if(history, [&](const ClipboardEntry& e) { return e.text == trimmed; });
    history.insert(history.begin(), ClipboardEntry{trimmed, QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC)});
    if (history.size() > size_t(maxEntries)) history.resize(maxEntries);
    save(history);
    return history;
}

}  // namespace ClipboardHistoryStore
