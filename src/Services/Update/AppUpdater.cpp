/*
 * Works out where to ask for an update, whether the answer names an acceptable newer release, and
 * whether a downloaded archive is genuine. Settings give the manifest address, the JSON found
 * there is narrowed to one channel, and that manifest is judged against the running build. The
 * archive is then checked by digest and by Ed25519 signature. Nothing is fetched or installed
 * here, so callers carry each result to the next step. With a configured base address they must
 * also pass its host along, because the default is the built-in one.
 */
#include "Services/Update/AppUpdater.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "Platform/DebugGate.h"
#include "Platform/Defaults.h"
#include "Platform/LibCrypto.h"
#include "Platform/Log.h"
#include "Services/Utilities/RegularFile.h"

TARBIK_DEFINE_LOG(lcAppUpdater, "AppUpdater")

namespace AppUpdater {
namespace {

// A JSON number without a fraction: 42 and 42.0 give 42, while 2.5 becomes 2 in the cast, no
// longer matches and gives nothing. The text "42" is refused too.
std::optional<qint64> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (d != double(qint64(d))) return std::nullopt;
    return qint64(d);
}

// A text, an absent value (nothing) or a failure (wrong type).
bool optionalText(const QJsonObject& o, const char* key, std::optional<QString>& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isString()) return false;
    out = v.toString();
    return true;
}

// All or nothing: one missing or mistyped required field, or an optional field that is neither
// text nor null, refuses the whole entry. Only types are checked here; evaluate judges the values.
std::optional<UpdateManifest> manifestFrom(const QJsonObject& o) {
    UpdateManifest m;
    const QJsonValue version = o.value(QLatin1String("version")), url = o.value(QLatin1String("url")),
                     sha = o.value(QLatin1String("sha256"));
    const auto build = wholeNumber(o.value(QLatin1String("build")));
    const auto size = wholeNumber(o.value(QLatin1String("size")));
    if (!version.isString() || !url.isString() || !sha.isString() || !build || !size) return std::nullopt;
    m.version = version.toString();
    m.url = url.toString();
    m.sha256 = sha.toString();
    m.build = *build;
    m.size = *size;
    if (!optionalText(o, "notes_it", m.notes_it) || !optionalText(o, "signature", m.signature)) return std::nullopt;
    return m;
}

// Owns the key and the digest context for one operation, so every early return frees both. The
// context is made at once, the key is set by the caller, and either may be null: the OpenSSL free
// functions accept that, but callers must test both before use.
struct PKeyHolder {
    explicit PKeyHolder(const LibCrypto& c) : crypto(c), ctx(c.EVP_MD_CTX_new()) {}
    ~PKeyHolder() {
        crypto.EVP_MD_CTX_free(ctx);
        crypto.EVP_PKEY_free(key);
    }
    const LibCrypto& crypto;
    EVP_PKEY* key = nullptr;
    EVP_MD_CTX* ctx = nullptr;
};

}  // namespace

QString baseURL(const Defaults& d) {
    const QString configured = d.stringValue(QStringLiteral("update.baseURL")).trimmed();
    const QUrl url(configured);
    if (!configured.isEmpty() && url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        // Trailing slashes go because manifestBase adds "/latest.json": a setting ending in
        // "/rel//" leads to "/rel/latest.json".
        QString s = configured;
        while (s.endsWith(QLatin1Char('/'))) s.chop(1);
        return s;
    }
    return QStringLiteral("https://") + kDefaultHost;
}

QString downloadHost(const Defaults& d) { return QUrl(baseURL(d)).host(); }

// The result is more than an address: trustedPublicKey takes a value here as leave to use a test
// key. Both the developer gate and the local-address test must therefore hold before anything is
// returned.
std::optional<QString> localManifestOverride(const Defaults& d) {
    if (!DebugGate::unlocked(d)) return std::nullopt;
    const QString override = d.stringValue(QStringLiteral("update.manifestURL"));
    if (override.isEmpty()) return std::nullopt;
    if (!isLocalURL(QUrl(override))) {
        qCWarning(lcAppUpdater).noquote() << "⬆️ update: update.manifestURL ignorato, non è su questo computer:" << override;
        return std::nullopt;
    }
    return override;
}

QString manifestBase(const Defaults& d) {
    // The override is the complete manifest address, so no file name is added to it.
    if (const auto local = localManifestOverride(d)) return *local;
    return baseURL(d) + QStringLiteral("/latest.json");
}

bool autoCheckEnabled(const Defaults& d) { return d.optionalBool(QStringLiteral("update.autoCheck")).value_or(true); }

std::optional<UpdateManifest> decodeManifest(const QByteArray& json) {
    QJsonParseError err;
    const auto doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return manifestFrom(doc.object());
}

// The stable entry is the top-level object itself and must be complete; beta is an optional object
// nested inside it. A broken stable entry therefore discards a good beta too.
std::optional<UpdateFeed> decodeFeed(const QByteArray& json) {
    QJsonParseError err;
    const auto doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const auto stable = manifestFrom(doc.object());
    if (!stable) return std::nullopt;
    UpdateFeed feed{*stable, std::nullopt};
    // An incomplete beta entry never spoils the stable one.
    const QJsonValue beta = doc.object().value(QLatin1String("beta"));
    if (beta.isObject()) feed.beta = manifestFrom(beta.toObject());
    return feed;
}

std::optional<UpdateManifest> parse(const QByteArray& json, const QString& channel) {
    const auto feed = decodeFeed(json);
    if (!feed) return std::nullopt;
    // A beta older than the stable release is passed over: with stable at build 120, beta 118
    // yields stable, while beta 120 or 125 yields beta. Any channel name other than "beta" gets
    // stable.
    if (channel == QLatin1String("beta") && feed->beta && feed->beta->build >= feed->stable.build) return feed->beta;
    return feed->stable;
}

bool isLocalURL(const QUrl& url) {
    if (url.isLocalFile()) return true;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

bool isAllowedDownloadURL(const QString& text, bool allowLocal, const QString& host) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    if (allowLocal && isLocalURL(url)) return true;
    // The host must match exactly, so a subdomain of the permitted host is refused. Plain http and
    // file addresses pass only through the local branch above.
    return url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.host() == host;
}

UpdateEvaluation evaluate(const UpdateManifest& m, qint64 currentBuild, bool allowLocal, const QString& host) {
    if (!isAllowedDownloadURL(m.url, allowLocal, host))
        return {UpdateEvaluation::Invalid{QStringLiteral("url non ammesso: ") + m.url}};
    // The lowered copy serves this check alone. Available carries the manifest with its digest as
    // written, so comparing it with the lowercase result of sha256Hex has to allow for uppercase
    // digits.
    const QString sha = m.sha256.toLower();
    if (sha.size() != 64 || !std::all_of(sha.begin(), sha.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        }))
        return {UpdateEvaluation::Invalid{QStringLiteral("sha256 non valido")}};
    if (m.size < 1 || m.build < 1 || m.version.isEmpty()) return {UpdateEvaluation::Invalid{QStringLiteral("campi vuoti")}};
    // The limit itself is accepted: 524288000 bytes pass, one more is refused.
    if (m.size > kMaxReleaseBytes)
        return {UpdateEvaluation::Invalid{QStringLiteral("size oltre il limite: %1 byte").arg(m.size)}};
    // An equal build counts as up to date. A copy without a version record has build 0, so every
    // manifest that got this far is newer than it.
    if (m.build > currentBuild) return {UpdateEvaluation::Available{m}};
    return {UpdateEvaluation::UpToDate{}};
}

std::optional<QUrl> requestURL(const QString& base, const QDateTime& now) {
    QUrl url(base);
    if (!url.isValid() || base.isEmpty()) return std::nullopt;
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return url;
    QUrlQuery query(url);
    // An existing "t" is replaced rather than repeated, and other query items stay. The time in
    // seconds makes the address change between requests, so a cache keyed on it does not return an
    // old manifest. Addresses that are not http(s) were returned untouched above.
    query.removeAllQueryItems(QStringLiteral("t"));
    query.addQueryItem(QStringLiteral("t"), QString::number(now.toSecsSinceEpoch()));
    url.setQuery(query);
    return url;
}

std::optional<QString> sha256Hex(const QString& path) {
    // The archive waits in the shared temporary folder: a pipe that takes its name is refused at the
    // open, never waited on.
    QFile f;
    if (RegularFile::open(f, path) != FileUtil::Kind::regular) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray chunk = f.read(1024 * 1024);
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray builtInPublicKey() {
    // The public half of the release key; the private half is kept outside the repository and
    // used only by scripts/release.
    return QByteArray::fromHex("1a13681f7adc2b4cf519ed6056753ee6c8736ec0cd6b2c001f69c9fb8bc4bf50");
}

QByteArray trustedPublicKey(const Defaults& d) {
    if (localManifestOverride(d)) {
        // The environment wins over the setting whenever it is not empty. If its text does not
        // decode to 32 bytes, the setting is not tried next; the built-in key is used.
        QByteArray hex = qgetenv("TARBIK_UPDATE_TEST_KEY");
        if (hex.isEmpty()) hex = d.stringValue(QStringLiteral("update.testPublicKey")).toLatin1();
        const QByteArray key = QByteArray::fromHex(hex.trimmed());
        if (key.size() == 32) {
            qCWarning(lcAppUpdater).noquote() << "⬆️ update: modalità sviluppatore, verifico con una chiave di prova";
            return key;
        }
    }
    return builtInPublicKey();
}

bool signatureCheckAvailable() { return LibCrypto::get() != nullptr; }

bool verifySignature(const QString& path, const QString& signatureBase64, const QByteArray& publicKey) {
    // Strict decoding refuses stray characters instead of skipping them, so a damaged signature
    // text fails here.
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray* sig = decoded ? &decoded.decoded : nullptr;
    if (!sig || sig->size() != 64 || publicKey.size() != 32) return false;
    QFile f;
    if (RegularFile::open(f, path) != FileUtil::Kind::regular) return false;
    // An empty file cannot be mapped, so it gets a non-null pointer with length 0 and its
    // signature is still checked over zero bytes. The mapping lasts only while the file object
    // lives, which must outlast the verification.
    const qint64 size = f.size();
    // Mapped, not read: a large archive never has to fit in memory.
    const uchar* bytes = size > 0 ? f.map(0, size) : reinterpret_cast<const uchar*>("");
    if (!bytes) return false;
    const LibCrypto* c = LibCrypto::get();
    if (!c) return false;
    PKeyHolder h(*c);
    h.key = c->EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                        reinterpret_cast<const unsigned char*>(publicKey.constData()), 32);
    // Ed25519 does its own hashing, so the digest type stays null and the whole message goes in
    // one call. OpenSSL can report errors as negative numbers, which would pass as true; only 1 is
    // success.
    const bool ok = h.key && h.ctx && c->EVP_DigestVerifyInit(h.ctx, nullptr, nullptr, nullptr, h.key) == 1 &&
                    c->EVP_DigestVerify(h.ctx, reinterpret_cast<const unsigned char*>(sig->constData()), 64, bytes,
                                     size_t(size)) == 1;
    return ok;
}

std::optional<QByteArray> sign(const QByteArray& bytes, const QByteArray& privateKey) {
    const LibCrypto* c = LibCrypto::get();
    if (privateKey.size() != 32 || !c) return std::nullopt;
    PKeyHolder h(*c);
    h.key = c->EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(privateKey.constData()), 32);
    if (!h.key || !h.ctx || c->EVP_DigestSignInit(h.ctx, nullptr, nullptr, nullptr, h.key) != 1) return std::nullopt;
    QByteArray sig(64, 0);
    // Goes in as the room in the buffer and comes back as the length written, which must still be
    // 64.
    size_t len = 64;
    if (c->EVP_DigestSign(h.ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())) != 1 ||
        len != 64)
        return std::nullopt;
    return sig;
}

std::optional<std::pair<QByteArray, QByteArray>> generateKeyPair() {
    const LibCrypto* c = LibCrypto::get();
    if (!c) return std::nullopt;
    // Null tells the key generation to allocate a new key, which this function then owns and frees
    // once both halves are copied out.
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = c->EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made = ctx && c->EVP_PKEY_keygen_init(ctx) == 1 && c->EVP_PKEY_keygen(ctx, &key) == 1;
    // Freed before the result is tested, so success and failure both release it; null is accepted.
    c->EVP_PKEY_CTX_free(ctx);
    if (!made) return std::nullopt;
    QByteArray priv(32, 0), pub(32, 0);
    size_t pl = 32, ql = 32;
    const bool ok = c->EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(priv.data()), &pl) == 1 &&
                    c->EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(pub.data()), &ql) == 1;
    c->EVP_PKEY_free(key);
    if (!ok) return std::nullopt;
    return std::pair{priv, pub};
}

}  // namespace AppUpdater
