#include "UI/Skins/UserSkins.h"

#include <algorithm>
#include <cstdio>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include "Core/Pursuit/SwordfishAsset.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "Storage/SafeArchive.h"

TARBIK_DEFINE_LOG(lcUserSkins, "UserSkins")

namespace UserSkins {
namespace {

QString freshUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

bool isPng(const QFileInfo& f) { return f.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0; }

bool isFrameFile(const QFileInfo& f) { return f.isFile() && isPng(f) && !f.fileName().startsWith(QLatin1Char('_')); }

// Each frame is decoded once per import, whichever step asks first.
QHash<QString, bool>& frameVerdicts() {
    static QHash<QString, bool> verdicts;
    return verdicts;
}

bool isReadableFrame(const QString& path) {
    auto& verdicts = frameVerdicts();
    if (const auto it = verdicts.constFind(path); it != verdicts.constEnd()) return *it;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const bool ok = !reader.read().isNull();
    verdicts.insert(path, ok);
    return ok;
}

struct FrameVerdictsScope {
    FrameVerdictsScope() { frameVerdicts().clear(); }
    ~FrameVerdictsScope() { frameVerdicts().clear(); }
};

// Hidden entries included, no "." and "..": the entries as the folder holds them.
QFileInfoList listing(const QString& folder, QDir::Filters filters = QDir::AllEntries) {
    QDir dir(folder);
    if (!dir.exists()) return {};
    return dir.entryInfoList(filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

int readableFrameCount(const QString& actionsDir, const QString& folder) {
    int n = 0;
    for (const QFileInfo& f : listing(actionsDir + QLatin1Char('/') + folder, QDir::Files))
        if (isFrameFile(f) && isReadableFrame(f.absoluteFilePath())) ++n;
    return n;
}

bool hasSkinOrCameoLayout(const QString& root) {
    return QFileInfo(root + QStringLiteral("/actions")).isDir() || QFileInfo(root + QStringLiteral("/cameo")).isDir();
}

// Copies a folder tree of plain files and folders (links were refused before).
bool copyTree(const QString& from, const QString& to, QString* error) {
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("impossibile creare ") + to;
        return false;
    }
    for (const QFileInfo& e : listing(from)) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isSymLink()) continue;
        if (e.isDir()) {
            if (!copyTree(e.absoluteFilePath(), target, error)) return false;
        } else if (e.isFile()) {
            QFile src(e.absoluteFilePath());
            if (!src.copy(target)) {
                *error = src.errorString();
                return false;
            }
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return true;
}

// The extraction folder of an archive, removed when the import returns.
struct ExtractionFolder {
    QString path;
    ~ExtractionFolder() {
        if (!path.isEmpty()) QDir(path).removeRecursively();
    }
};

std::variant<QString, ImportError> unzip(const QString& archivePath, ExtractionFolder& folder, quint64 cap) {
    const QString dir = QDir::tempPath() + QStringLiteral("/tarbik-skin-import-") + freshUuid();
    if (!QDir().mkpath(dir)) return ImportError::other(QStringLiteral("impossibile creare la cartella temporanea di import."));
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    folder.path = dir;
    SafeArchive::Limits limits;
    limits.maxTotalBytes = cap;
    const auto outcome = SafeArchive::extract(archivePath, dir, SafeArchive::Format::zip, limits);
    using R = SafeArchive::Refusal;
    switch (outcome.refusal) {
    case R::none: return dir;
    case R::link: return ImportError::containsSymlink();
    case R::tooLarge: return ImportError::packageTooLarge(outcome.bytes);
    case R::unsafePath:
        return ImportError::unzipFailed(QStringLiteral("voce con un percorso non sicuro: ") + outcome.detail);
    case R::writeFailed:
        return ImportError::unzipFailed(QStringLiteral("scrittura non riuscita: ") + outcome.detail);
    case R::libraryMissing:
        return ImportError::other(QStringLiteral("non posso aprire i pacchetti zip: su questo computer manca la libreria "
                                                 "libarchive (") + outcome.detail +
                                  QStringLiteral("). Le skin già installate restano; una cartella si importa lo stesso."));
    case R::unreadable:
        break;
    }
    return ImportError::unzipFailed(outcome.detail.isEmpty() ? QStringLiteral("exit 1") : outcome.detail);
}

ImportResult installCameoOnly(const QString& root) {
    ensureCameoRootExists();
    ImportReport report;
    for (const QFileInfo& e : listing(root + QStringLiteral("/cameo"), QDir::Files)) {
        if (!isPng(e) || !e.isFile()) continue;
        const QString target = cameoRoot() + QLatin1Char('/') + e.fileName();
        const QString staged = target + QStringLiteral(".import-") + freshUuid();
        if (!QFile::copy(e.absoluteFilePath(), staged)) continue;
        // The earlier picture goes only once the new one is complete beside it.
        QFile::remove(target);
        if (QFile::rename(staged, target)) report.cameoInstalled = true;
        else QFile::remove(staged);
    }
    return report;
}

QString quoted(const QStringList& list) {
    QStringList parts;
    for (const QString& s : list) parts << QLatin1Char('"') + s + QLatin1Char('"');
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

QString ImportError::description() const {
    switch (case_) {
    case Case::unzipFailed: return QStringLiteral("il pacchetto è corrotto o non è uno zip valido (") + text_ + QStringLiteral(").");
    case Case::missingAction:
        return QStringLiteral("manca actions/") + text_ + QStringLiteral(": il tarbik non può ") +
               (text_ == QLatin1String("walk") ? QStringLiteral("camminare") : QStringLiteral("stare fermo/a")) +
               QStringLiteral(" senza — import annullato.");
    case Case::packageTooLarge:
        return QString::asprintf("il pacchetto dichiara %.0f MB da decomprimere (oltre il limite di %.0f MB) — import "
                                 "annullato per sicurezza (possibile zip-bomb).",
                                 double(bytes_) / 1048576.0, 500.0);
    case Case::other: return text_;
    case Case::sourceNotFound: return QStringLiteral("il file o la cartella scelti non esistono più.");
    case Case::notASkinOrCameoPackage:
        return QStringLiteral("non sembra una skin: manca 'actions/' (e non è nemmeno un pacchetto cameo con 'cameo/') — "
                              "import annullato.");
    case Case::manifestUnreadable: return QStringLiteral("manifest.json non è leggibile (JSON non valido) — import annullato.");
    case Case::containsSymlink:
        return QStringLiteral("il pacchetto contiene un collegamento simbolico (symlink) — potrebbe puntare fuori dalla "
                              "cartella della skin: import annullato per sicurezza.");
    }
    return text_;
}

const QStringList& requiredActions() {
    static const QStringList list{QStringLiteral("walk"), QStringLiteral("idle")};
    return list;
}

const QStringList& standardActions() {
    static const QStringList list = {
        "walk",   "idle",     "sleep",   "climb_up", "climb_down", "eat",       "alert",      "carried",
        "fall",   "jump",     "hiding",  "exercise", "running",    "yoga",      "collapsed",  "drinking",
        "swinging", "thinking", "askingFeed", "askingSelfSnack", "relaxing", "phoenixAscension", "sageAscension"};
    return list;
}

ImportResult importPackage(const QString& path) { return importPackage(path, sizeCap); }

ImportResult importPackage(const QString& path, quint64 cap) {
    const FrameVerdictsScope frameVerdictsScope;
    // 1. Source.
    const QFileInfo source(QDir::current().absoluteFilePath(path));
    if (!source.exists() && !source.isSymLink()) return ImportError::sourceNotFound();
    const bool isFolder = source.isDir() && !source.isSymLink();
    ExtractionFolder extraction;
    QString root = source.absoluteFilePath();
    if (!isFolder && !source.isSymLink()) {
        // 2. Size guard, from the table of contents alone.
        if (const auto total = totalUncompressedSize(root); total && *total > cap)
            return ImportError::packageTooLarge(*total);
        // 3. Extraction.
        auto unpacked = unzip(root, extraction, cap);
        if (auto* e = std::get_if<ImportError>(&unpacked)) return *e;
        root = std::get<QString>(unpacked);
    }
    // 4. Links.
    if (containsSymlink(root)) return ImportError::containsSymlink();
    // 5. One wrapper folder around the package.
    std::optional<QString> wrapper;
    if (!hasSkinOrCameoLayout(root)) {
        QFileInfoList folders;
        for (const QFileInfo& e : listing(root, QDir::Dirs))
            if (!e.fileName().startsWith(QLatin1Char('.'))) folders << e;
        if (folders.size() == 1 && hasSkinOrCameoLayout(folders.first().absoluteFilePath())) {
            wrapper = folders.first().fileName();
            root = folders.first().absoluteFilePath();
        }
    }
    // 6. Layout.
    const QString actionsDir = root + QStringLiteral("/actions");
    const bool hasActions = QFileInfo(actionsDir).isDir();
    const bool hasCameo = QFileInfo(root + QStringLiteral("/cameo")).isDir();
    if (!hasActions) {
        if (hasCameo) return installCameoOnly(root);
        return ImportError::notASkinOrCameoPackage();
    }
    // 7. Manifest.
    const QString manifestPath = root + QStringLiteral("/manifest.json");
    const bool hasManifest = QFileInfo::exists(manifestPath);
    if (hasManifest) {
        QFile f(manifestPath);
        // A pipe or a device under that name would never end: only a plain file is read.
        if (!QFileInfo(manifestPath).isFile() || !f.open(QIODevice::ReadOnly)) return ImportError::manifestUnreadable();
        QJsonParseError err;
        const auto doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) return ImportError::manifestUnreadable();
    }
    // 8. Required actions.
    for (const QString& name : requiredActions())
        if (readableFrameCount(actionsDir, name) == 0) return ImportError::missingAction(name);
    ImportReport report;
    // 9. Fallback warnings.
    for (const QString& name : standardActions()) {
        if (requiredActions().contains(name)) continue;
        if (readableFrameCount(actionsDir, name) == 0)
            report.fallbackWarnings << QStringLiteral("manca actions/") + name +
                                           QStringLiteral(": userà la posa 'idle' finché non gliela dai.");
    }
    // 10. Frame warnings.
    for (const QFileInfo& folder : listing(actionsDir, QDir::Dirs)) {
        for (const QFileInfo& f : listing(folder.absoluteFilePath(), QDir::Files)) {
            if (isFrameFile(f) && !isReadableFrame(f.absoluteFilePath()))
                report.frameWarnings << folder.fileName() + QLatin1Char('/') + f.fileName() +
                                            QStringLiteral(": PNG illeggibile, scartato.");
        }
    }
    // 11. Name: one folder name, never a way out of the skins folder.
    QString name;
    if (wrapper) name = *wrapper;
    else if (isFolder) name = QDir(source.absoluteFilePath()).dirName();
    else name = source.completeBaseName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return ImportError::other(QStringLiteral("nome skin non determinabile."));
    // 12. Install: the new copy is made complete beside the skins folder, then takes the name.
    ensureRootExists();
    const QString dest = skinsRoot() + QLatin1Char('/') + name;
    const QString staging = Paths::tarbikSupportDir() + QStringLiteral("/.skin-import-") + freshUuid();
    QString error;
    bool ok = copyTree(actionsDir, staging + QStringLiteral("/actions"), &error);
    if (ok && hasManifest) {
        QFile m(manifestPath);
        ok = m.copy(staging + QStringLiteral("/manifest.json"));
        if (!ok) error = m.errorString();
    }
    if (!ok) {
        QDir(staging).removeRecursively();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: ") + error);
    }
    if (hasCameo) {
        QString cameoError;
        report.cameoInstalled = copyTree(root + QStringLiteral("/cameo"), staging + QStringLiteral("/cameo"), &cameoError);
    }
    const QString old = Paths::tarbikSupportDir() + QStringLiteral("/.skin-old-") + freshUuid();
    const bool hadOld = QFileInfo::exists(dest) || QFileInfo(dest).isSymLink();
    if (hadOld && !QDir().rename(dest, old)) {
        QDir(staging).removeRecursively();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: impossibile sostituire ") + dest);
    }
    if (!QDir().rename(staging, dest)) {
        if (hadOld) QDir().rename(old, dest);
        QDir(staging).removeRecursively();
        return ImportError::other(QStringLiteral("copia in Application Support fallita: impossibile scrivere ") + dest);
    }
    if (hadOld) {
        if (QFileInfo(old).isSymLink()) QFile::remove(old);
        else QDir(old).removeRecursively();
    }
    // 13. Caches.
    SkinPackage::invalidateCache(name);
    report.installedSkinName = name;
    qCInfo(lcUserSkins).noquote() << "UserSkins: importata la skin" << name;
    return report;
}

std::optional<quint64> totalUncompressedSize(const QString& archivePath) {
    return SafeArchive::declaredTotal(archivePath, SafeArchive::Format::zip);
}

std::optional<quint64> parseUnzipListTotal(const QString& listing) {
    static const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\s+\\d{2}-\\d{2}-\\d{4}\\s+\\d{1,2}:\\d{2}\\s+.+$"));
    quint64 sum = 0;
    int counted = 0;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = entry.match(line);
        if (!m.hasMatch()) continue;
        bool ok = false;
        const quint64 n = m.captured(1).toULongLong(&ok);
        if (!ok) continue;
        sum = (sum > ~quint64(0) - n) ? ~quint64(0) : sum + n;
        ++counted;
    }
    if (counted == 0) return std::nullopt;
    return sum;
}

bool containsSymlink(const QString& folder) {
    if (QFileInfo(folder).isSymLink()) return true;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink()) return true;
    }
    return false;
}

QString describe(const ImportReport& r) {
    return QStringLiteral("ImportReport(installedSkinName: ") +
           (r.installedSkinName ? QStringLiteral("Optional(\"") + *r.installedSkinName + QStringLiteral("\")")
                                : QStringLiteral("nil")) +
           QStringLiteral(", cameoInstalled: ") + (r.cameoInstalled ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", fallbackWarnings: ") + quoted(r.fallbackWarnings) + QStringLiteral(", frameWarnings: ") +
           quoted(r.frameWarnings) + QLatin1Char(')');
}

QString skinsRoot() { return Paths::appSupport() + QStringLiteral("/Tarbik/skins"); }
QString cameoRoot() { return Paths::appSupport() + QStringLiteral("/Tarbik/cameo"); }
bool ensureRootExists() { return QDir().mkpath(skinsRoot()); }
bool ensureCameoRootExists() { return QDir().mkpath(cameoRoot()); }

QStringList listNames() {
    QStringList names;
    for (const QFileInfo& e : listing(skinsRoot()))
        if (QFileInfo(e.absoluteFilePath() + QStringLiteral("/actions")).isDir()) names << e.fileName();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.normalized(QString::NormalizationForm_C) < b.normalized(QString::NormalizationForm_C);
    });
    return names;
}

QStringList choosableSkins(const QStringList& imported) {
    QStringList skins = SkinPackage::availableSkins();
    for (const QString& id : imported)
        if (!skins.contains(id)) skins << id;
    return skins;
}

bool remove(const QString& name) {
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    const QStringList names = listNames();
    const auto it = std::find_if(names.begin(), names.end(), [&](const QString& n) {
        return n.normalized(QString::NormalizationForm_C) == wanted;
    });
    if (it == names.end()) return false;
    if (!QFile::moveToTrash(skinsRoot() + QLatin1Char('/') + *it)) return false;
    SkinPackage::invalidateCache(*it);
    return true;
}

void migrateDevedSkinNameIfNeeded() {
    Defaults& d = Defaults::shared();
    if (d.optionalString(QStringLiteral("skin.active")) == QStringLiteral("deved"))
        d.setString(QStringLiteral("skin.active"), QStringLiteral("zevevodo"));
}

QStringList swordfishAssetSearchURLs() { return SwordfishAsset::searchPaths(); }
bool swordfishAssetIsRealAvailable() { return SwordfishAsset::isRealAvailable(); }

int runImportDebug(const QString& path) {
    const auto result = importPackage(path);
    if (const auto* e = std::get_if<ImportError>(&result)) {
        std::printf("❌ import fallito: %s\n", e->description().toUtf8().constData());
        return 1;
    }
    std::printf("✅ import riuscito: %s\n", describe(std::get<ImportReport>(result)).toUtf8().constData());
    return 0;
}

}  // namespace UserSkins
