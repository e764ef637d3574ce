#include "Core/Motion/MotionSkin.h"

#include <algorithm>

#include "Core/Skins/RenderDefaults.h"

namespace {

struct MotionSkinCache {
    quint64 generation = 0;
    // A skin that failed to load is remembered as null until the caches are invalidated, so a
    // missing package is not searched for on every frame.
    std::map<QString, std::shared_ptr<MotionSkin>> skins;
};

MotionSkinCache& motionSkinCache() {
    static MotionSkinCache c;
    return c;
}

}  // namespace

std::shared_ptr<MotionSkin> MotionSkin::named(const QString& name) {
    auto& c = motionSkinCache();
    if (c.generation != SkinPackage::cacheGeneration()) {
        c.skins.clear();
        c.generation = SkinPackage::cacheGeneration();
    }
    if (auto it = c.skins.find(name); it != c.skins.end()) return it->second;
    auto package = SkinPackage::load(name);
    auto skin = package ? std::make_shared<MotionSkin>(std::move(package)) : nullptr;
    c.skins.emplace(name, skin);
    return skin;
}

std::shared_ptr<MotionSkin> MotionSkin::active() {
    const auto name = RenderDefaults::skinActive();
    if (!name) return nullptr;
    return named(*name);
}

int MotionSkin::frameCount(const QString& action) const {
    if (auto it = frameCounts_.find(action); it != frameCounts_.end()) return it->second;
    const int n = int(SkinPackage::frameFileNames(package_->actionFolderPath(action)).size());
    frameCounts_.emplace(action, n);
    return n;
}

std::optional<double> MotionSkin::actionLength(const QString& action) const {
    const int n = frameCount(action);
    if (n <= 0) return std::nullopt;
    return n / std::max(package_->meta(action).fps, 0.1);
}

double MotionSkin::height() const {
    return 52.8 * SkinPackage::feelKnob(QStringLiteral("scale"), package_->name) * package_->tuning.scale;
}
