#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "Core/Skins/SkinPackage.h"

// What the pet's motion needs to know of the active sprite skin: its styles, tuning and how long
// its actions last. Loaded once per skin and kept until the skin caches are invalidated. Main
// thread only.
class MotionSkin {
public:
    // The active skin ("skin.active"), loaded; nothing without one or when it cannot be loaded.
    static std::shared_ptr<MotionSkin> active();
    // The named skin from the cache, loading it on first use.
    static std::shared_ptr<MotionSkin> named(const QString& name);

    explicit MotionSkin(std::shared_ptr<SkinPackage> package) : package_(std::move(package)) {}

    const QString& name() const { return package_->name; }
    const SkinPackage& package() const { return *package_; }
    const SkinPackage::Tuning& tuning() const { return package_->tuning; }
    bool isSpider() const { return package_->locomotionStyle == QStringLiteral("spider"); }
    bool isHeroLander() const { return package_->landingStyle == QStringLiteral("hero"); }
    // A carried pet dangles below the pointer on a thread instead of following it stiffly.
    bool hangsFromCursor() const {
        return SkinPackage::resolvesCarriedPendulum(package_->carriedStyle, package_->locomotionStyle);
    }
    bool chargesJumps() const { return SkinPackage::resolvesChargeJump(package_->jumpStyle, package_->name); }
    // The manifest says the character chases the mouse pointer.
    bool chasesMouse() const { return package_->chasesMouse; }

    // Frames in the action's folder (counted once).
    int frameCount(const QString& action) const;
    bool hasAction(const QString& action) const { return frameCount(action) > 0; }
    // Its frames at its own pace; nothing for an action without frames.
    std::optional<double> actionLength(const QString& action) const;
    // The character's height on screen: 1.6 × 33 pt times the user's and the skin's scale.
    double height() const;

private:
    std::shared_ptr<SkinPackage> package_;
    mutable std::map<QString, int> frameCounts_;
};
