#pragma once

#include <QPointer>
#include <QCoro/QCoroTask>

class World;

// Copies the memory file's chats, milestones and meals into the semantic memory once per embedding
// model; the task ends when the copy is done (at once when there is nothing to do or a copy is
// already running).
QCoro::Task<> migrateVectorMemoryNow(QPointer<World> world);
