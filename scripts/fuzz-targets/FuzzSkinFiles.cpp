// A skin package's manifest.json and its cameo's cameo.json, as any package may carry them.
#include <cstdint>

#include <QByteArray>

#include "Core/Skins/CameoDescription.h"
#include "Core/Skins/SpriteManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)SpriteManifest::decode(bytes);
    (void)CameoDescription::decodeEvents(bytes);
    (void)CameoDescription::decodeMeta(bytes);
    return 0;
}
