#include "Core/Cameo/CameoClips.h"

#include "Core/Motion/MotionSkin.h"
#include "Core/Skins/SkinPackage.h"
#include "Platform/FileUtil.h"

namespace {

int cameoFramesIn(const QString& folder) { return int(SkinPackage::cameoFrameFileNames(folder).size()); }

CameoClips::SkinCameo readCameo(const std::shared_ptr<MotionSkin>& skin) {
    CameoClips::SkinCameo info;
    if (!skin) return info;
    info.skin = skin->name();
    const QString root = skin->package().rootPath + QStringLiteral("/cameo");
    // Read like the skin's manifest: a pipe or a device in its place must not hold the pet.
    const QByteArray bytes = FileUtil::read(root + QStringLiteral("/cameo.json")).value_or(QByteArray());
    if (const auto events = CameoDescription::decodeEvents(bytes); events && !events->empty()) {
        for (const auto& e : *events) {
            CameoClips::Clip c;
            c.event = e;
            c.folderPath = e.folder ? root + QLatin1Char('/') + *e.folder : root;
            c.frameCount = cameoFramesIn(c.folderPath);
            info.hasFrames = info.hasFrames || c.frameCount > 0;
            info.clips.push_back(c);
        }
        return info;
    }
    info.meta = CameoDescription::decodeMeta(bytes);
    const int rootFrames = cameoFramesIn(root);
    if (rootFrames > 0) {
        CameoClips::Clip c;
        c.event.mode = QStringLiteral("cross");
        if (info.meta) {
            c.event.fps = info.meta->fps;
            c.event.name = info.meta->name;
        }
        c.event.holdFirst = 0;
        c.folderPath = root;
        c.frameCount = rootFrames;
        info.clips.push_back(c);
        info.hasFrames = true;
    }
    return info;
}

}  // namespace

const CameoClips::SkinCameo& CameoClips::active() {
    static SkinCameo cached;
    static QString cachedSkin;
    static quint64 cachedGeneration = ~quint64(0);
    const auto skin = MotionSkin::active();
    const QString name = skin ? skin->name() : QString();
    if (name != cachedSkin || cachedGeneration != SkinPackage::cacheGeneration()) {
        cached = readCameo(skin);
        cachedSkin = name;
        cachedGeneration = SkinPackage::cacheGeneration();
    }
    return cached;
}

CameoClips::SkinCameo CameoClips::forSkin(const QString& name) { return readCameo(MotionSkin::named(name)); }
