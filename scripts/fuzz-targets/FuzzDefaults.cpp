// defaults.json as the user may have edited it: reading every kind of value, the zone grid and the
// pin from it, and writing it back.
#include <cstdint>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "Core/Space/PetSpaceStore.h"
#include "Platform/Defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/defaults.json");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Defaults d(path);
    for (const QString& key : d.keys()) {
        (void)d.boolValue(key);
        (void)d.intValue(key);
        (void)d.doubleValue(key);
        (void)d.stringValue(key);
        (void)d.stringList(key);
    }
    (void)PetSpaceStore::zoneCells(d);
    (void)PetSpaceStore::pinPoint(d);
    d.setBool(QStringLiteral("fuzz.touched"), true);
    d.flush();
    return 0;
}
