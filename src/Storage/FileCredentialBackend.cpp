#include "Storage/FileCredentialBackend.h"

#include <map>

#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"

namespace {

using Items = std::map<QString, QString>;

// Nothing when the file is there but unusable; an empty map when there is no file.
// A handful of keys: under 1 KB. A file beyond this is set aside unread (renamed in the same private
// folder, keeping its mode).
constexpr qint64 maxFileBytes = 1024 * 1024;

std::optional<Items> loadItems(const QString& path) {
    const auto read = FileUtil::readDetailed(path, maxFileBytes);
    if (read.missing || !read.setAsideTo.isEmpty()) return Items{};
    if (!read.bytes) return std::nullopt;  // logged and held by FileUtil
    const auto j = Json::parse(*read.bytes);
    if (!j || !j->is_object()) {
        FileUtil::hold(path, QStringLiteral("contenuto non valido"));
        return std::nullopt;
    }
    Items items;
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it->is_string()) {
            FileUtil::hold(path, QStringLiteral("contenuto non valido"));
            return std::nullopt;
        }
        items[QString::fromStdString(it.key())] = QString::fromStdString(it->get<std::string>());
    }
    return items;
}

bool storeItems(const QString& path, const Items& items) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [account, text] : items) j[account.toStdString()] = text.toStdString();
    Paths::ensureDir(QFileInfo(path).absolutePath());
    return FileUtil::writeAtomically(path, Json::compact(j), 0600);
}

}  // namespace

FileCredentialBackend::FileCredentialBackend(QString path) : path_(std::move(path)) {}

QString FileCredentialBackend::defaultPath() { return Paths::configDir() + QStringLiteral("/credentials.json"); }

CredentialBackend::ReadResult FileCredentialBackend::read(const QString& account) {
    const auto items = loadItems(path_);
    if (!items) return {authFailed, std::nullopt};
    const auto it = items->find(account);
    if (it == items->end()) return {itemNotFound, std::nullopt};
    return {success, it->second};
}

bool FileCredentialBackend::write(const QString& account, const QString& value) {
    auto items = loadItems(path_);
    if (!items) return false;
    (*items)[account] = value;
    return storeItems(path_, *items);
}

bool FileCredentialBackend::remove(const QString& account) {
    auto items = loadItems(path_);
    if (!items) return false;
    if (items->erase(account) == 0) return true;
    return storeItems(path_, *items);
}
