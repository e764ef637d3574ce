#include "Storage/CredentialVault.h"

#include <nlohmann/json.hpp>

#include "Model/JsonAdapters.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcKeychain, "keychain")

namespace {

const QString unifiedAccount = QStringLiteral("credentials");

void logLine(const QString& text) { qCWarning(lcKeychain).noquote() << QStringLiteral("🔐 Keychain: ") + text; }

std::optional<CredentialVault::Dictionary> decodeDictionary(const QString& text) {
    const auto j = Json::parse(text.toUtf8());
    if (!j || !j->is_object()) return std::nullopt;
    CredentialVault::Dictionary dict;
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it->is_string()) return std::nullopt;
        dict[QString::fromStdString(it.key())] = QString::fromStdString(it->get<std::string>());
    }
    return dict;
}

}  // namespace

QStringList CredentialVault::defaultLegacyAccounts() {
    return {QStringLiteral("gemini-api-key"), QStringLiteral("tts-key"), QStringLiteral("tavily-key")};
}

CredentialVault::CredentialVault(std::unique_ptr<CredentialBackend> backend, QStringList legacyAccounts,
                                 std::unique_ptr<CredentialVault> fallback)
    : backend_(std::move(backend)), legacyAccounts_(std::move(legacyAccounts)), fallback_(std::move(fallback)) {}

CredentialVault::~CredentialVault() = default;

void CredentialVault::loadLocked() {
    if (phase_ != Phase::notLoaded) return;
    const auto r = backend_->read(unifiedAccount);
    if (r.status == CredentialBackend::success) {
        const auto dict = r.text ? decodeDictionary(*r.text) : std::nullopt;
        if (!dict) {
            logLine(QStringLiteral("voce unica illeggibile, la ignoro"));
            phase_ = Phase::unavailable;
            return;
        }
        dict_ = *dict;
        phase_ = Phase::loaded;
        return;
    }
    if (r.status == CredentialBackend::itemNotFound) {
        phase_ = migrateLegacyLocked();
        return;
    }
    // No keyring on this desktop is an ordinary case (the file fallback takes over): not a warning.
    qCDebug(lcKeychain).noquote() << QStringLiteral("🔐 Keychain: voce unica non accessibile (status %1)").arg(r.status);
    phase_ = Phase::unavailable;
}

CredentialVault::Phase CredentialVault::migrateLegacyLocked() {
    Dictionary found;
    for (const QString& account : legacyAccounts_) {
        const auto r = backend_->read(account);
        if (r.status == CredentialBackend::success) {
            if (r.text && !r.text->isEmpty()) found[account] = *r.text;
        } else if (r.status != CredentialBackend::itemNotFound) {
            logLine(QStringLiteral("vecchia voce %1 non accessibile (status %2), migrazione rimandata")
                        .arg(account)
                        .arg(r.status));
            return Phase::unavailable;
        }
    }
    if (found.empty()) {
        dict_.clear();
        return Phase::loaded;
    }
    if (!writeUnifiedLocked(found)) {
        logLine(QStringLiteral("scrittura della voce unica fallita, tengo le vecchie"));
        return Phase::unavailable;
    }
    for (const auto& [account, secret] : found) backend_->remove(account);
    logLine(QStringLiteral("migrate %1 credenziali nella voce unica").arg(found.size()));
    dict_ = found;
    return Phase::loaded;
}

bool CredentialVault::writeUnifiedLocked(const Dictionary& dict) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [account, secret] : dict) j[account.toStdString()] = secret.toStdString();
    return backend_->write(unifiedAccount, QString::fromUtf8(Json::compact(j)));
}

std::optional<QString> CredentialVault::getOwn(const QString& account) {
    std::lock_guard guard(lock_);
    loadLocked();
    if (phase_ != Phase::loaded) return std::nullopt;
    const auto it = dict_.find(account);
    if (it != dict_.end() && !it->second.isEmpty()) return it->second;
    return std::nullopt;
}

std::optional<QString> CredentialVault::get(const QString& account) {
    if (auto own = getOwn(account)) return own;
    // Absent here: it may have been put in the fallback while this store was refusing.
    return fallback_ ? fallback_->get(account) : std::nullopt;
}

bool CredentialVault::set(const std::optional<QString>& value, const QString& account) {
    bool stored = false;
    {
        std::lock_guard guard(lock_);
        loadLocked();
        if (phase_ == Phase::loaded) {
            Dictionary next = dict_;
            if (!value || value->isEmpty()) next.erase(account);
            else next[account] = *value;
            if (next == dict_) {
                stored = true;
            } else if (writeUnifiedLocked(next)) {
                dict_ = std::move(next);
                stored = true;
            }
        }
    }
    if (!fallback_) return stored;
    // Held here now: a copy left in the fallback from an earlier outage would only go stale.
    if (stored) {
        fallback_->set(std::nullopt, account);
        return true;
    }
    return fallback_->set(value, account);
}

bool CredentialVault::isUnavailable() {
    std::lock_guard guard(lock_);
    loadLocked();
    return phase_ == Phase::unavailable;
}

QString CredentialVault::activeBackendName() {
    if (isUnavailable() && fallback_) return fallback_->activeBackendName();
    return backend_->name();
}
