#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include "Services/Update/UpdateManifest.h"

class Defaults;

// The pure pieces of the self-update: reading the manifest for a channel, judging a release,
// where to ask and how to trust what comes back (digest and Ed25519 signature). No state.
namespace AppUpdater {

// The update server's host when no other base address is set.
inline const QString kDefaultHost = QStringLiteral("aggiornamenti.tarbik.app");

// A release archive is far smaller than this; a manifest announcing more is refused, and no
// download is let grow past it.
inline constexpr qint64 kMaxReleaseBytes = qint64(500) * 1024 * 1024;
// A manifest is a few kB; an answer longer than this is cut off unread.
inline constexpr qint64 kMaxManifestBytes = 256 * 1024;

// The update server's base address: the user default "update.baseURL" when it is an https
// address, else https://<default host>.
QString baseURL(const Defaults& defaults);
// The host downloads may come from: the base address's host.
QString downloadHost(const Defaults& defaults);
// The developer's own manifest: in developer mode, "update.manifestURL" when it names a place on
// this computer (a file, or http(s) on a loopback address); nothing otherwise.
std::optional<QString> localManifestOverride(const Defaults& defaults);
// The manifest address: the developer's own manifest, else base + /latest.json.
QString manifestBase(const Defaults& defaults);
// "update.autoCheck" when it is a Boolean, else on.
bool autoCheckEnabled(const Defaults& defaults);

std::optional<UpdateManifest> decodeManifest(const QByteArray& json);
std::optional<UpdateFeed> decodeFeed(const QByteArray& json);
std::optional<UpdateManifest> parse(const QByteArray& json, const QString& channel);

bool isLocalURL(const QUrl& url);
bool isAllowedDownloadURL(const QString& url, bool allowLocal, const QString& host = kDefaultHost);
UpdateEvaluation evaluate(const UpdateManifest& m, qint64 currentBuild, bool allowLocal,
                          const QString& host = kDefaultHost);
std::optional<QUrl> requestURL(const QString& base, const QDateTime& now);

// 64 lowercase hex digits, read in 1 MiB pieces; nothing when the file cannot be opened.
std::optional<QString> sha256Hex(const QString& path);

// --- Signatures -------------------------------------------------------------------------------
// The release signing key built into the program: 32 raw Ed25519 public-key bytes.
QByteArray builtInPublicKey();
// The key releases are checked against: the built-in one; only while the developer's own manifest
// is in use (developer mode and a manifest on this computer), a test key from the environment
// variable TARBIK_UPDATE_TEST_KEY or the user default "update.testPublicKey" (64 hex digits). A
// settings file alone can then never make the pet trust releases from another host.
QByteArray trustedPublicKey(const Defaults& defaults);
// The signature library (libcrypto, opened on first use) is there: without it no release can be
// checked, so none is installed.
bool signatureCheckAvailable();
// The file's bytes carry a valid Ed25519 signature (base64) by that key.
bool verifySignature(const QString& path, const QString& signatureBase64, const QByteArray& publicKey);
// Signs bytes with a raw 32-byte Ed25519 private key (tests and the diagnostics make throw-away
// releases with it); nothing on failure.
std::optional<QByteArray> sign(const QByteArray& bytes, const QByteArray& privateKey);
// A fresh key pair: (private, public), raw 32 bytes each.
std::optional<std::pair<QByteArray, QByteArray>> generateKeyPair();

}  // namespace AppUpdater
