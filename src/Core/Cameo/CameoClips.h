#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Core/Skins/CameoDescription.h"

// The active skin's cameo clips as its package describes them (cameo/cameo.json and the clip
// folders), read once per skin and kept until the skin caches are invalidated. Main thread only.
namespace CameoClips {

struct Clip {
    CameoDescription::Event event;
    QString folderPath;  // where the clip's PNG frames lie
    int frameCount = 0;
};

struct SkinCameo {
    QString skin;  // empty without an active skin
    std::vector<Clip> clips;
    std::optional<CameoDescription::Meta> meta;
    bool hasFrames = false;
};

const SkinCameo& active();
// The named skin's cameo, read afresh (the importer's self-test looks at skins it installed).
SkinCameo forSkin(const QString& name);

}  // namespace CameoClips
