#pragma once

#include <QString>

struct PetStats;
class World;

// The pet's one-line account of itself (the tray's and the pie menu's "status" command).
namespace StatusLine {

// "fame … • felicità … • energia … • età …m • xp … • mangiati …", each value cut to a whole number.
QString text(const PetStats& stats);
// Says the line for 4 s and, when the voice may speak, speaks it too.
void show(World& world);

}  // namespace StatusLine
