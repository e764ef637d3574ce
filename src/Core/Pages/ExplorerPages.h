#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

class World;
class GalaxyTimelineStore;
struct GalaxySnapshot;

// The brain explorer's pages, built from the pet's stores. The explorer only reads: nothing here
// writes a file or changes the world.
namespace ExplorerPages {

QString galaxy(const World* world);
QString brainMap();
QString timeline(const GalaxyTimelineStore& store, const QDateTime& now);
QString diary();
QString personality();
QString dna(const World& world);
// A saved snapshot as a read-only galaxy.
QString snapshot(const GalaxySnapshot& snapshot);
QString snapshotTitle(const GalaxySnapshot& snapshot);

// A name a page posted is accepted only as a plain file name the timeline lists.
bool isListedSnapshotName(const GalaxyTimelineStore& store, const QString& name);

// The labels of the spontaneous-thought kinds ("🌟 Desideri" …).
QString kindLabel(int kind);

}  // namespace ExplorerPages
