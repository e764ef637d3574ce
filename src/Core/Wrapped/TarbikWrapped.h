#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "Core/Wrapped/WrappedSnapshot.h"

class World;

// The life-story report ("Wrapped"): the snapshot of the pet's whole life and the self-contained
// page made of it. Pure apart from the files and settings the snapshot reads.
namespace TarbikWrapped {

// What the snapshot cannot draw itself: the pictures come from the desktop side.
struct Pictures {
    std::optional<QByteArray> heroPNG;  // the procedural pet, cropped
    std::optional<QByteArray> skinPNG;  // the active skin's first idle frame
};

// Reads the world (never changes it), the diary backups and the settings "skin.active" and
// "pet.forcedRealm". Never fails: a missing input gives an empty or absent field.
WrappedSnapshot snapshot(const World& world, const Pictures& pictures, const QDateTime& now);

// The bullets ("- " or "* ") of one "# " section, in file order.
QStringList extractBullets(const QString& text, const QString& section);
// The first non-empty line of a "# " section; none when the section is missing or empty.
std::optional<QString> firstLineOfSection(const QString& text, const QString& section);
QString relationshipPhrase(qint64 tier, qint64 peak);
int affinityTier(double affinity);
// "Estraneo" … "Complice".
QString tierName(qint64 tier);
// The Italian names the settings use for realms ("Bio 🌿") and skins ("Nekarota 🥕").
QString realmDisplayName(int index);
QString skinDisplayName(const QString& identifier);

// The whole page; `now` is the moment written in its footer.
QString renderHTML(const WrappedSnapshot& s, const QDateTime& now);
QString htmlEscape(const QString& text);
// "3 mar".
QString dayString(const QDateTime& date);
QString tarbikSVG(int size);
QString tarbikHeartSVG(int size);

}  // namespace TarbikWrapped
