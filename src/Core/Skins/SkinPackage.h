#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include "Core/Skins/SpriteManifest.h"
#include "Core/Skins/SpriteMotion.h"

// A sprite skin package as the headless core sees it: where it lies, what its manifest says once
// defaults are applied, and the process-wide services around packages (the roots searched for
// skins, the catalogue, invalidation, per-skin tuning, frame data lookups). Decoded frame images are
// the desktop side's business (SpriteSkin derives from this and adds them).
//
// Everything here runs on the main thread.
class SkinPackage {
public:
    // A canvas in pixels, measured from the top edge.
    struct Geometry {
        double canvasW = 138;
        double canvasH = 153;
        double baselineYFromTop = 153;
        double charTop = 0;
        bool operator==(const Geometry&) const = default;
    };
    struct Tuning {
        double scale = 1;
        double fpsScale = 1;
        double moveScale = 1;
        bool operator==(const Tuning&) const = default;
    };
    struct SpriteSignature {
        QStringList actions;
        QString label;
        std::optional<QString> ball;
        std::optional<int> fireFrame;
    };
    // The playback view of one action, defaults applied.
    struct ActionMeta {
        double fps = 6;
        bool loop = true;
        std::optional<int> loopFrom;
        std::optional<int> flightFrame;
        std::optional<QStringList> flightFrames;
        std::optional<int> holdFrame;
        std::optional<std::vector<int>> swingThrowFrames;
        std::optional<std::vector<int>> swingLoopFrames;
        std::optional<std::vector<SpriteMotion>> motionSegments;
        bool motionIsList = false;
        std::optional<SpriteAnchorTable> anchors;
        std::optional<SpriteFrameTable> frameOffsets;
    };

    SkinPackage(QString name, QString rootPath, const std::optional<SpriteManifest>& manifest);

    const QString name;
    const QString rootPath;  // <root>/<name>
    Geometry geometry;
    bool facingDefaultRight = true;
    bool jumpFacingDefaultRight = true;
    Tuning tuning;
    QString swingStyle = QStringLiteral("rope");
    std::optional<QString> ropeTheme;
    std::optional<QString> locomotionStyle;
    std::optional<QString> landingStyle;
    std::optional<QString> carriedStyle;
    std::optional<QString> jumpStyle;
    std::optional<SpriteSignature> signature;
    bool chasesMouse = false;
    bool isBeta = true;
    // The canvas of each action that declares its own.
    QHash<QString, Geometry> actionGeoms;

    ActionMeta meta(const QString& actionFolder) const;
    // The action's frames_from when present and not empty.
    std::optional<QString> framesFrom(const QString& actionFolder) const;
    // The action's proc as written.
    std::optional<QString> proc(const QString& actionFolder) const;
    // The action's own canvas, else the skin's.
    const Geometry& geometryFor(const QString& actionFolder) const;

    QString actionsPath() const { return rootPath + QStringLiteral("/actions"); }
    QString actionFolderPath(const QString& folder) const { return actionsPath() + QLatin1Char('/') + folder; }

    // --- Packages on disk ---------------------------------------------------------------------

    // The folders searched for skins, in order: the user's skins, the installed resources, and in a
    // development build the source tree's and the working directory's assets/skins.
    static QStringList skinsRoots();
    // <root>/<name> of the first root holding <name>/actions as a directory.
    static std::optional<QString> packageRoot(const QString& name);
    // A fresh package read from disk; nothing when no root holds it. An unreadable manifest counts
    // as none.
    static std::shared_ptr<SkinPackage> load(const QString& name);
    static std::optional<SpriteManifest> readManifest(const QString& packageRoot);
    // The installed skins that have a manifest, each name once, in natural order.
    static QStringList availableSkins();
    // Prints the catalogue once per process.
    static void logDiscoveredSkins();
    // File names of the frames of an action folder: PNG in any letter case, not starting with "_",
    // in natural order. Empty when the folder cannot be listed.
    static QStringList frameFileNames(const QString& folderPath);
    // The same for a cameo folder, where names starting with "_" are frames too.
    static QStringList cameoFrameFileNames(const QString& folderPath);
    // Opens a file of a skin for reading when it is a regular file. The open never waits (a pipe
    // put in a frame's place would hold it until a writer came) and what was opened is what is
    // checked. False otherwise, with the reason in `why` when given.
    static bool openFrameFile(const QString& path, QFile& file, QString* why = nullptr);
    // Pixel size of the first frame of an action whose header gives a size of at least 1 × 1,
    // read without decoding the image.
    static std::optional<QSize> firstFramePixelSize(const QString& packageRoot, const QString& folder);
    static Geometry makeGeometry(const std::optional<SpriteManifest::Canvas>& canvas, double fallbackW,
                                 double fallbackH);

    // --- Process-wide caches ------------------------------------------------------------------

    // Raised by one on every invalidation; the pet view rebuilds its renderer when it changes.
    static quint64 cacheGeneration();
    // Forgets one skin in every cache (also the desktop side's, through the listeners).
    static void invalidateCache(const QString& name);
    // Called with the skin name on every invalidation; lives for the process.
    static void addInvalidationListener(std::function<void(const QString&)> listener);
    // The skin's manifest multipliers, cached; (1, 1, 1) when it cannot be loaded.
    static Tuning tuningForSkin(const QString& name);
    // The skin's beta flag, cached; true when it cannot be loaded.
    static bool isBetaSkin(const QString& name);

    // --- Tuning ---------------------------------------------------------------------------------

    // The user's factor for one knob: skin.<skin>.<knob>, else skin.<knob>, else 1. Values at or
    // below 0.01 count as unset.
    static double feelKnob(const QString& knob, const std::optional<QString>& skinName);
    // The swing style of the active skin, cached per skin; nothing with no skin active.
    static std::optional<QString> activeSwingStyle();
    static bool resolvesCarriedPendulum(const std::optional<QString>& carriedStyle,
                                        const std::optional<QString>& locomotionStyle);
    static bool resolvesLadderSwing(const std::optional<QString>& swingStyle,
                                    const std::optional<QString>& skinName);
    static bool resolvesChargeJump(const std::optional<QString>& jumpStyle,
                                   const std::optional<QString>& skinName);

    // --- Per-frame data -------------------------------------------------------------------------

    // The named anchor point that holds at a frame: the entry with the highest frame number not
    // above it. Canvas pixels from the top-left.
    static std::optional<std::pair<double, double>> anchorValue(const std::optional<SpriteAnchorTable>& anchors,
                                                                const QString& named, int frameIndex);
    // The frame's own drawing offset times scale; (0, 0) when the frame has no usable entry.
    static std::pair<double, double> frameOffsetDelta(const std::optional<SpriteFrameTable>& offsets,
                                                      int frameIndex, double scale);
    // The next signature action: never the avoided one when there is a choice.
    static std::optional<QString> pickSignatureAction(const QStringList& actions,
                                                      const std::optional<QString>& avoiding,
                                                      const std::function<int(int)>& randomIndex);

    // --- Probes of manifest text for the motion self-test (nothing when it does not decode) ---

    using MotionPerAction = std::map<QString, std::optional<SpriteMotion>>;
    using MotionCountPerAction = std::map<QString, std::pair<int, bool>>;
    using OffsetsPerAction = std::map<QString, std::optional<SpriteFrameTable>>;
    struct Styles {
        std::optional<QString> carried, jump, swing, landing;
    };
    static std::optional<MotionPerAction> probeActionMotions(const QByteArray& manifestJSON);
    static std::optional<MotionCountPerAction> probeActionMotionList(const QByteArray& manifestJSON);
    static std::optional<OffsetsPerAction> probeActionFrameOffsets(const QByteArray& manifestJSON);
    static std::optional<Styles> probeSkinStyles(const QByteArray& manifestJSON);

private:
    std::vector<std::pair<QString, SpriteManifest::Action>> manifestActions_;
    const SpriteManifest::Action* manifestAction(const QString& folder) const;
};
