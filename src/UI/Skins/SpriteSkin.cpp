#include "UI/Skins/SpriteSkin.h"

#include <array>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>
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
// three: the frame comes out in see-through stripes with its colours shifted. Such a file is shown to
// the reader without its key, which is then applied here to the full 16-bit samples, as the PNG
// format compares them. Every other file is left to the reader untouched.
bool isWideRgbPng(const QByteArray& head) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (!head.startsWith(QByteArrayView(kSignature, 8)) || head.size() < 26) return false;
    const char* d = head.constData();
    if (QByteArrayView(d + 12, 4) != "IHDR" || bigEndian32(d + 8) != 13) return false;
    return uchar(d[24]) == 16 && uchar(d[25]) == 2;  // bit depth, colour type
}

struct WideColourKey {
    std::array<quint16, 3> rgb;  // red, green, blue
    qint64 chunkAt = 0;          // where the tRNS chunk starts in the file
    qint64 chunkLength = 0;      // with its length, type and checksum
};

// A frame carries a handful of chunks before its picture. The key is looked for among this many, so a
// file made of chunk headers costs what any other frame costs.
constexpr int kChunksBeforePictureCap = 1024;

struct WideColourKeySearch {
    std::optional<WideColourKey> key;
    bool tooManyChunks = false;  // the picture did not begin within the chunks looked at
};

// Finds the key of such a file by walking the chunk headers before the image data; only the headers
// are read. No key when the file is not one or has none.
WideColourKeySearch findWideColourKey(QFile& file) {
    if (!isWideRgbPng(file.peek(26))) return {};
    const qint64 size = file.size();
    WideColourKeySearch found;
    int chunks = 0;
    for (qint64 at = 8; at + 12 <= size; ++chunks) {
        if (chunks == kChunksBeforePictureCap) {
            found.tooManyChunks = true;
            break;
        }
        if (!file.seek(at)) break;
        const QByteArray head = file.read(8);
        if (head.size() < 8) break;
        const qint64 length = bigEndian32(head.constData());
        const QByteArrayView type(head.constData() + 4, 4);
        if (length > size - at - 12 || type == "IDAT" || type == "IEND") break;
        if (type == "tRNS") {
            const QByteArray k = file.read(6);
            if (length != 6 || k.size() != 6) break;
            const auto* u = reinterpret_cast<const uchar*>(k.constData());
            found.key = WideColourKey{{quint16(u[0] << 8 | u[1]), quint16(u[2] << 8 | u[3]), quint16(u[4] << 8 | u[5])},
                                      at, length + 12};
            break;
        }
        at += length + 12;
    }
    file.seek(0);
    return found;
}

// A file as the reader should see it: with one byte range left out. Reads go to the file as the
// reader asks, so the reader takes what it takes of any other frame and nothing more (a file that
// goes on after the picture's end is never read to its end).
class FileWithoutRange : public QIODevice {
public:
    FileWithoutRange(QIODevice& file, qint64 from, qint64 length) : file_(file), from_(from), length_(length) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return std::max<qint64>(0, file_.size() - length_); }

protected:
    qint64 readData(char* data, qint64 max) override {
        qint64 done = 0;
        while (done < max) {
            const qint64 at = pos() + done;
            const qint64 room = at < from_ ? std::min(max - done, from_ - at) : max - done;
            if (!file_.seek(at < from_ ? at : at + length_)) break;
            const qint64 n = file_.read(data + done, room);
            if (n < 0) return done > 0 ? done : -1;
            if (n == 0) break;
            done += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    const qint64 from_;
    const qint64 length_;
};

QImage withColourKey(const QImage& image, const std::array<quint16, 3>& key) {
    QImage out = image.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (row[x].red() == key[0] && row[x].green() == key[1] && row[x].blue() == key[2]) row[x].setAlpha(0);
    }
    return out;
}

void logUnreadable(const QString& path, const QString& why) {
    qCInfo(lcSpriteSkin).noquote() << "SpriteSkin: immagine illeggibile, scartata:" << path << "(" << why << ")";
}

// The first image of a file, in a format that draws fast; a null image when it does not decode or is
// not a regular file.
QImage decodeFile(const QString& path) {
    QFile file;
    QString why;
    if (!SkinPackage::openFrameFile(path, file, &why)) {
        logUnreadable(path, why);
        return {};
    }
    const auto search = findWideColourKey(file);
    // Past the cap the key may still come, and without it the reader would draw the frame in stripes.
    if (search.tooManyChunks) {
        logUnreadable(path, QStringLiteral("troppi blocchi prima dell'immagine"));
        return {};
    }
    const auto& colourKey = search.key;
    std::optional<FileWithoutRange> withoutKey;
    QIODevice* source = &file;
    if (colourKey) source = &withoutKey.emplace(file, colourKey->chunkAt, colourKey->chunkLength);
    QImageReader reader(source);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(SpriteSkin::decodeLimitMB);
    QImage image = reader.read();
    if (image.isNull()) {
        logUnreadable(path, reader.errorString());
        return {};
    }
    if (colourKey) image = withColourKey(image, colourKey->rgb);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Frame decodes have a pool of their own, where nothing waits for anything: whoever waits for a
// decode (the main thread for an action's first frames) waits for work that always moves on,
// however busy the global pool is.
QThreadPool& frameDecodePool() {
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

QStringList framePaths(const QString& folderPath) {
    QStringList paths;
    for (const QString& f : SkinPackage::frameFileNames(folderPath)) paths << folderPath + QLatin1Char('/') + f;
    return paths;
}

QList<QImage> withoutFailures(const QList<QImage>& decoded) {
    QList<QImage> frames;
    frames.reserve(decoded.size());
    for (const QImage& img : decoded)
        if (!img.isNull()) frames << img;
    return frames;
}

// Width times height of a picture, from its header alone: a PNG's own header, else whatever the
// reader finds in the header of another format; 0 when the file is no picture.
quint64 pictureHeaderPixels(const QString& path) {
    QFile file;
    if (!SkinPackage::openFrameFile(path, file)) return 0;
    const QByteArray head = file.peek(24);
    if (head.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)) && head.size() == 24 &&
        QByteArrayView(head.constData() + 12, 4) == "IHDR")
        return quint64(bigEndian32(head.constData() + 16)) * bigEndian32(head.constData() + 20);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.isValid() ? quint64(size.width()) * quint64(size.height()) : 0;
}

QStringList pngPathsIn(const QString& folder) {
    QStringList paths;
    for (const QString& f : SkinPackage::cameoFrameFileNames(folder)) paths << folder + QLatin1Char('/') + f;
    return paths;
}

QStringList subfolders(const QString& folder) {
    QStringList out;
    for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        out << e.absoluteFilePath();
    return out;
}

}  // namespace

quint64 SpriteSkin::packagePixels(const QString& root, const std::function<bool(const QString&)>& leftOut,
                                  quint64 stopAbove) {
    // Every PNG of an action folder, "_" extras too: they are the action's named images.
    QStringList folders = subfolders(root + QStringLiteral("/actions"));
    const QString cameo = root + QStringLiteral("/cameo");
    folders << cameo << subfolders(cameo);
    quint64 total = 0;
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& path : pngPathsIn(folder)) {
            if (leftOut && leftOut(path)) continue;
            const quint64 pixels = pictureHeaderPixels(path);
            total = pixels > ~quint64(0) - total ? ~quint64(0) : total + pixels;
            if (total > stopAbove) return total;
        }
    }
    return total;
}

quint64 SpriteSkin::headerPixels(const QString& path) { return pictureHeaderPixels(path); }

bool SpriteSkin::fitsPixelBudget(const QString& name) {
    const auto root = packageRoot(name);
    return !root || packagePixels(*root, {}, pixelBudget) <= pixelBudget;
}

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

QImage SpriteSkin::decodeFrameFile(const QString& path) { return decodeFile(path); }

QList<QImage> SpriteSkin::decodeFrames(const QString& folderPath) {
    const QStringList paths = framePaths(folderPath);
    if (paths.isEmpty()) return {};
    // Each file decodes on a pool thread; the order of the result is the order of the files.
    return withoutFailures(QtConcurrent::blockingMapped<QList<QImage>>(&frameDecodePool(), paths, decodeFile));
}

QList<QImage> SpriteSkin::frames(const QString& folder) {
    if (auto it = frameCache_.constFind(folder); it != frameCache_.constEnd()) return *it;
    QList<QImage> list;
    if (auto pending = pendingDecodes_.find(folder); pending != pendingDecodes_.end()) {
        list = withoutFailures(pending->results());
        pendingDecodes_.erase(pending);
    } else {
        list = decodeFrames(actionFolderPath(folder));
    }
    frameCache_.insert(folder, list);
    return list;
}

void SpriteSkin::prefetch(const QString& folder) {
    if (frameCache_.contains(folder) || pendingDecodes_.contains(folder)) return;
    // The files are listed here and each is handed to the decode pool: no task waits for another.
    pendingDecodes_.insert(folder, QtConcurrent::mapped(&frameDecodePool(), framePaths(actionFolderPath(folder)),
                                                        decodeFile));
}

bool SpriteSkin::framesReady(const QString& folder) {
    if (frameCache_.contains(folder)) return true;
    const auto pending = pendingDecodes_.find(folder);
    if (pending == pendingDecodes_.end()) {
        prefetch(folder);
        return false;
    }
    if (!pending->isFinished()) return false;
    frameCache_.insert(folder, withoutFailures(pending->results()));
    pendingDecodes_.erase(pending);
    return true;
}

bool SpriteSkin::firstFrameReady() {
    for (const QString& e : actionEntriesInCodePointOrder()) {
        if (!framesReady(e)) return false;
        if (!frameCache_.value(e).isEmpty()) return true;
    }
    return true;
}

QStringList SpriteSkin::actionEntriesInCodePointOrder() const {
    QDir dir(actionsPath());
    if (!dir.exists()) return {};
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    std::sort(entries.begin(), entries.end());  // code-point order: "Walk" before "idle"
    return entries;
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
    for (const QString& e : actionEntriesInCodePointOrder()) {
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
