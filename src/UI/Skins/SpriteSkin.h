#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>

#include "Core/Skins/SkinPackage.h"

// A loaded skin package with its decoded frames: the package's manifest view (SkinPackage) plus
// per-instance caches of frames, named action images and per-frame centroids. Frames are decoded on
// first use, on a thread pool of their own; the caches live and die with the instance, and
// invalidation only drops the instance from the process-wide cache. Used on the main thread.
class SpriteSkin : public SkinPackage, public std::enable_shared_from_this<SpriteSkin> {
public:
    SpriteSkin(QString name, QString rootPath, const std::optional<SpriteManifest>& manifest);

    // A fresh skin read from disk; nothing when no root holds <name>/actions.
    static std::shared_ptr<SpriteSkin> load(const QString& name);
    // The shared instance, loaded on first use; a name that cannot be loaded is not remembered.
    static std::shared_ptr<SpriteSkin> cachedSkin(const QString& name);

    // The decoded frames of an action folder, in natural file order; files that do not decode are
    // left out. Cached, also when empty (a folder created later is not seen by this instance).
    QList<QImage> frames(const QString& actionFolder);
    // Starts decoding an action's frames in the background, so that the first frames() call
    // finds them ready.
    void prefetch(const QString& actionFolder);
    bool hasFrames(const QString& actionFolder) { return !frames(actionFolder).isEmpty(); }
    // True once frames() answers for the action without decoding; begins its decode when none runs.
    // Never waits.
    bool framesReady(const QString& actionFolder);
    // True once anyFirstFrame() answers without decoding; begins the decodes it needs, one action at
    // a time. Never waits.
    bool firstFrameReady();
    // The action folders with at least one frame, in natural order. Decodes every action.
    QStringList availableActionFolders();
    // A named image of an action folder; a missing or broken file is remembered as missing.
    std::optional<QImage> actionAsset(const QString& folder, const QString& fileName);
    // The first frame of the first action folder (code-point order) that has one.
    std::optional<QImage> anyFirstFrame();

    // Per-frame horizontal centre of mass, in canvas pixels from the frame's centre. Computed in the
    // background on first request; empty until then.
    std::vector<double> horizontalCentroidOffsets(const QString& actionFolder);
    static double alphaCentroidXOffset(const QImage& image);

    // The icon of the active skin, from the skin icon folders; nothing when none loads.
    static std::optional<QImage> activeIconImage();
    // Candidate icon files, in search order.
    static QStringList iconSearchPaths(const QString& file);

    // Decodes the frame files of a folder on the frame decoders' own pool, blocking the caller
    // until done; nothing on that pool calls it.
    static QList<QImage> decodeFrames(const QString& folderPath);
    // The first image of one frame file, ready to draw; a null image when the file does not decode
    // or is not a regular file (opening it never waits).
    static QImage decodeFrameFile(const QString& path);

    // What all the pictures of one skin may hold once decoded: 64 million pixels (about 256 MB), room
    // for forty actions of twenty-four frames of 256 × 256 (a sprite frame is usually about 150
    // pixels a side).
    static constexpr quint64 pixelBudget = 64'000'000;
    // What the decoder may allocate for one picture, in MB: a single frame as large as the whole
    // budget, at the widest pixels it makes (16 bits a channel, 8 bytes). Qt's own default (128 MB)
    // would turn away frames the budget allows, and a skin would then seem to lack them.
    static constexpr int decodeLimitMB = int((pixelBudget * 8 + (1u << 20) - 1) >> 20);
    // Width times height of a picture from its header alone; 0 when the file is no picture.
    static quint64 headerPixels(const QString& path);
    // The pixels of every picture a package can decode: each PNG of its action folders and of its
    // cameo (its own folder and its clips' folders), measured from the file headers. Files for which
    // `leftOut` is true are not counted; the count stops once it passes `stopAbove`.
    static quint64 packagePixels(const QString& packageRoot, const std::function<bool(const QString&)>& leftOut = {},
                                 quint64 stopAbove = ~quint64(0));
    // The named skin's pictures stay within the budget; true for a name no root holds.
    static bool fitsPixelBudget(const QString& name);

private:
    QStringList actionEntriesInCodePointOrder() const;

    QHash<QString, QList<QImage>> frameCache_;
    QHash<QString, QFuture<QImage>> pendingDecodes_;
    QHash<QString, std::optional<QImage>> assetCache_;
    QHash<QString, std::vector<double>> centroidCache_;
    QSet<QString> centroidPending_;
};
