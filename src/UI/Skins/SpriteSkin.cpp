#include "UI/Skins/SpriteSkin.h"

#include <array>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent>

#include "Core/Skins/NaturalOrder.h"
#include "Core/Skins/RenderDefaults.h"
#include "Platform/Log.h"
#include "Platform/Paths.h"
#include "SourcePaths.h"

TARBIK_DEFINE_LOG(lcSpriteSkin, "spriteskin")

namespace {

// Skins other than the one the pet wears that stay decoded: a look tried in the settings, a picture of
// another skin.
constexpr qsizetype kSpriteSkinsKeptBesidesActive = 2;

struct UiCaches {
    QHash<QString, std::shared_ptr<SpriteSkin>> skins;
    QStringList skinsByAge;  // the names in `skins`, oldest first
    QHash<QString, QImage> icons;
};

UiCaches& uiCaches() {
    static UiCaches* c = [] {
        auto* caches = new UiCaches;
        SkinPackage::addInvalidationListener([caches](const QString& name) {
            caches->skins.remove(name);
            caches->skinsByAge.removeAll(name);
            caches->icons.remove(name);
        });
        return caches;
    }();
    return *c;
}

quint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const uchar*>(p);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

// Qt's PNG reader lays out a 16-bit RGB picture with a colour key (a tRNS chunk, what ImageMagick
// writes for a frame with one transparent colour) as if it had four channels while the decoder gives
// three: the frame comes out in see-through stripes with its colours shifted. Such a file is read
// without its key, which is then applied here to the full 16-bit samples, as the PNG format compares
// them. Every other file is left to the reader untouched.
bool isWideRgbPng(const QByteArray& head) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (!head.startsWith(QByteArrayView(kSignature, 8)) || head.size() < 26) return false;
    const char* d = head.constData();
    if (QByteArrayView(d + 12, 4) != "IHDR" || bigEndian32(d + 8) != 13) return false;
    return uchar(d[24]) == 16 && uchar(d[25]) == 2;  // bit depth, colour type
}

// Takes the key out of such a file's bytes; returns its red, green and blue, or nothing without one.
std::optional<std::array<quint16, 3>> takeWideColourKey(QByteArray& bytes) {
    if (!isWideRgbPng(bytes)) return std::nullopt;
    const char* d = bytes.constData();
    qsizetype at = 8;
    while (at + 12 <= bytes.size()) {
        const quint32 length = bigEndian32(d + at);
        const QByteArrayView type(d + at + 4, 4);
        if (length > quint32(bytes.size() - at - 12)) return std::nullopt;
        if (type == "IDAT" || type == "IEND") return std::nullopt;
        if (type == "tRNS") {
            if (length != 6) return std::nullopt;
            const auto* k = reinterpret_cast<const uchar*>(d + at + 8);
            const std::array<quint16, 3> key{quint16(k[0] << 8 | k[1]), quint16(k[2] << 8 | k[3]),
                                             quint16(k[4] << 8 | k[5])};
            bytes.remove(at, qsizetype(length) + 12);
            return key;
        }
        at += qsizetype(length) + 12;
    }
    return std::nullopt;
}

QImage withColourKey(const QImage& image, const std::array<quint16, 3>& key) {
    QImage out = image.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (row[x].red() == key[0] && row[x].green() == key[1] && row[x].blue() == key[2]) row[x].setAlpha(0);
    }
    return out;
}

// The first image of a file, in a format that draws fast; a null image when it does not decode.
QImage decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcSpriteSkin).noquote() << "SpriteSkin: immagine illeggibile, scartata:" << path << "("
                                       << file.errorString() << ")";
        return {};
    }
    // Only such a file is read whole; any other goes to the reader straight from the disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    std::optional<std::array<quint16, 3>> colourKey;
    QIODevice* source = &file;
    if (isWideRgbPng(file.peek(26))) {
        bytes = file.readAll();
        colourKey = takeWideColourKey(bytes);
        buffer.open(QIODevice::ReadOnly);
        source = &buffer;
    }
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(lcSpriteSkin).noquote() << "SpriteSkin: immagine illeggibile, scartata:" << path << "("
                                       << reader.errorString() << ")";
        return {};
    }
    if (colourKey) image = withColourKey(image, *colourKey);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

SpriteSkin::SpriteSkin(QString name, QString rootPath, const std::optional<SpriteManifest>& manifest)
    : SkinPackage(std::move(name), std::move(rootPath), manifest) {}

std::shared_ptr<SpriteSkin> SpriteSkin::load(const QString& name) {
    const auto pkg = packageRoot(name);
    if (!pkg) return nullptr;
    return std::make_shared<SpriteSkin>(name, *pkg, readManifest(*pkg));
}

std::shared_ptr<SpriteSkin> SpriteSkin::cachedSkin(const QString& name) {
    auto& c = uiCaches();
    if (auto it = c.skins.constFind(name); it != c.skins.constEnd()) return *it;
    auto skin = load(name);
    if (!skin) return skin;
    // Each skin keeps every frame it has decoded: trying one look after another would keep them all.
    // The one the pet wears stays, and the two asked for last; whoever still draws with an older one
    // keeps its own reference.
    const QString active = RenderDefaults::skinActive().value_or(QString());
    qsizetype others = 0;
    for (const QString& n : std::as_const(c.skinsByAge))
        if (n != active) ++others;
    const qsizetype room = kSpriteSkinsKeptBesidesActive - (name == active ? 0 : 1);
    for (qsizetype i = 0; i < c.skinsByAge.size() && others > room;) {
        if (c.skinsByAge[i] == active) {
            ++i;
            continue;
        }
        c.skins.remove(c.skinsByAge[i]);
        c.skinsByAge.removeAt(i);
        --others;
    }
    c.skins.insert(name, skin);
    c.skinsByAge.append(name);
    return skin;
}

QList<QImage> SpriteSkin::decodeFrames(const QString& folderPath) {
    QStringList paths;
    for (const QString& f : frameFileNames(folderPath)) paths << folderPath + QLatin1Char('/') + f;
    if (paths.isEmpty()) return {};
    // Each file decodes on a pool thread; the order of the result is the order of the files.
    const QList<QImage> decoded = QtConcurrent::blockingMapped<QList<QImage>>(paths, decodeFile);
    QList<QImage> frames;
    frames.reserve(decoded.size());
    for (const QImage& img : decoded)
        if (!img.isNull()) frames << img;
    return frames;
}

QList<QImage> SpriteSkin::frames(const QString& folder) {
    if (auto it = frameCache_.constFind(folder); it != frameCache_.constEnd()) return *it;
    QList<QImage> list;
    if (auto pending = pendingDecodes_.find(folder); pending != pendingDecodes_.end()) {
        list = pending->result();
        pendingDecodes_.erase(pending);
    } else {
        list = decodeFrames(actionFolderPath(folder));
    }
    frameCache_.insert(folder, list);
    return list;
}

void SpriteSkin::prefetch(const QString& folder) {
    if (frameCache_.contains(folder) || pendingDecodes_.contains(folder)) return;
    pendingDecodes_.insert(folder, QtConcurrent::run(&SpriteSkin::decodeFrames, actionFolderPath(folder)));
}

QStringList SpriteSkin::availableActionFolders() {
    QDir dir(actionsPath());
    if (!dir.exists()) return {};
    QStringList out;
    for (const QFileInfo& e : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString n = e.fileName();
        if (n.startsWith(QLatin1Char('.'))) continue;
        if (!frames(n).isEmpty()) out << n;
    }
    NaturalOrder::sort(out);
    return out;
}

std::optional<QImage> SpriteSkin::actionAsset(const QString& folder, const QString& fileName) {
    const QString key = folder + QLatin1Char('/') + fileName;
    if (auto it = assetCache_.constFind(key); it != assetCache_.constEnd()) return *it;
    std::optional<QImage> result;
    // A file name names a file inside the folder, nothing outside it.
    if (!fileName.contains(QLatin1Char('/')) && fileName != QLatin1String("..")) {
        const QString path = actionFolderPath(folder) + QLatin1Char('/') + fileName;
        if (QFileInfo::exists(path)) {
            QImage img = decodeFile(path);
            if (!img.isNull()) result = std::move(img);
        }
    }
    assetCache_.insert(key, result);
    return result;
}

std::optional<QImage> SpriteSkin::anyFirstFrame() {
    QDir dir(actionsPath());
    if (!dir.exists()) return std::nullopt;
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(entries.begin(), entries.end());  // code-point order: "Walk" before "idle"
    for (const QString& e : entries) {
        const QList<QImage> f = frames(e);
        if (!f.isEmpty()) return f.first();
    }
    return std::nullopt;
}

double SpriteSkin::alphaCentroidXOffset(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w < 1 || h < 1) return 0;
    const QImage img = image.format() == QImage::Format_ARGB32_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return 0;
    double sumXA = 0, sumA = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(row[x]);
            if (a <= 16) continue;
            sumXA += double(x) * a;
            sumA += a;
        }
    }
    return sumA > 0 ? sumXA / sumA - double(w) / 2.0 : 0.0;
}

std::vector<double> SpriteSkin::horizontalCentroidOffsets(const QString& folder) {
    if (auto it = centroidCache_.constFind(folder); it != centroidCache_.constEnd()) return *it;
    if (centroidPending_.contains(folder)) return {};
    centroidPending_.insert(folder);
    const QList<QImage> images = frames(folder);
    std::weak_ptr<SpriteSkin> weak = weak_from_this();
    QThreadPool::globalInstance()->start([weak, folder, images] {
        std::vector<double> offsets;
        offsets.reserve(size_t(images.size()));
        for (const QImage& img : images) offsets.push_back(alphaCentroidXOffset(img));
        // The caches belong to the main thread: hand the result over there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, folder, offsets = std::move(offsets)] {
                if (auto skin = weak.lock()) {
                    skin->centroidCache_.insert(folder, offsets);
                    skin->centroidPending_.remove(folder);
                }
            },
            Qt::QueuedConnection);
    });
    return {};
}

QStringList SpriteSkin::iconSearchPaths(const QString& file) {
    QStringList out;
    const QString resources = Paths::resourcesDir();
    if (!resources.isEmpty()) out << resources + QStringLiteral("/icone_skins/") + file + QStringLiteral(".png");
    const QString sourceResources = QStringLiteral(TARBIK_SOURCE_RESOURCES);
    if (!sourceResources.isEmpty()) {
        out << QFileInfo(sourceResources).absolutePath() + QStringLiteral("/assets/icone_skins/") + file +
                   QStringLiteral(".png");
        out << QDir::currentPath() + QStringLiteral("/assets/icone_skins/") + file + QStringLiteral(".png");
    }
    return out;
}

std::optional<QImage> SpriteSkin::activeIconImage() {
    const auto active = RenderDefaults::skinActive();
    if (!active) return std::nullopt;
    auto& c = uiCaches();
    if (auto it = c.icons.constFind(*active); it != c.icons.constEnd()) return *it;
    const QString file = *active == QLatin1String("girl") ? QStringLiteral("boxer") : *active;
    if (file.contains(QLatin1Char('/'))) return std::nullopt;
    for (const QString& path : iconSearchPaths(file)) {
        QImage img(path);
        if (img.isNull()) continue;
        c.icons.insert(*active, img);
        return img;
    }
    return std::nullopt;
}
