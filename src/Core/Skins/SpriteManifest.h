#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Core/Skins/SpriteMotion.h"

// A per-frame table of a skin action: frame number as decimal text → list of numbers, in the order
// the manifest wrote it. Entries that are not usable survive decoding and are skipped at lookup.
using SpriteFrameTable = std::vector<std::pair<QString, std::vector<double>>>;
// Named anchor points of an action: anchor name → its frame table.
using SpriteAnchorTable = std::vector<std::pair<QString, SpriteFrameTable>>;

// The decoded manifest.json of a skin package, before any default is applied. Every field is
// optional and carries its key's name. Decoding is strict about types (a present value of the wrong
// JSON type makes the manifest unreadable), except for an action's motion, frameOffsets and anchors,
// which degrade on their own.
struct SpriteManifest {
    struct Canvas {
        std::optional<int> w, h, baseline_y, char_top, char_w;
    };
    struct Tuning {
        std::optional<double> scale, fpsScale, moveScale;
    };
    struct Signature {
        QStringList actions;  // never empty
        QString label;
        std::optional<QString> ball;
        std::optional<int> fireFrame;
    };
    struct Action {
        std::optional<bool> loop;
        std::optional<double> fps;
        std::optional<int> n_frames;
        std::optional<int> loop_from;
        std::optional<Canvas> canvas;
        std::optional<int> flightFrame;
        std::optional<QStringList> flightFrames;
        std::optional<QString> frames_from;
        std::optional<QString> proc;
        std::optional<int> holdFrame;
        std::optional<std::vector<int>> swingThrowFrames;
        std::optional<std::vector<int>> swingLoopFrames;
        std::optional<std::vector<SpriteMotion>> motionSegments;
        bool motionIsList = false;
        std::optional<SpriteFrameTable> frameOffsets;
        std::optional<SpriteAnchorTable> anchors;
    };

    std::optional<Canvas> canvas;
    std::optional<QString> facing_default;
    std::optional<QString> jumpFacing;
    std::optional<QString> swingStyle;
    std::optional<QString> ropeTheme;
    std::optional<QString> locomotionStyle;
    std::optional<QString> landingStyle;
    std::optional<QString> carriedStyle;
    std::optional<QString> jumpStyle;
    std::optional<Signature> signature;
    std::optional<bool> chases_mouse;
    std::optional<bool> beta;
    // Action folder name → action object, in the manifest's order.
    std::optional<std::vector<std::pair<QString, Action>>> actions;
    std::optional<Tuning> tuning;

    // Nothing when the bytes are not a readable manifest.
    static std::optional<SpriteManifest> decode(const QByteArray& bytes);

    const Action* action(const QString& name) const;
};
