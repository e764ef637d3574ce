// Once per embedding model, the chats, milestones and meals of the memory file are copied into the
// semantic memory, so recall also reaches what was said before it existed.

#include <QPointer>

#include "Brain/Router/ModelRouter.h"
#include "Core/Chat/VectorMemoryMigration.h"
#include "Core/World/Services/StoreSemanticMemory.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcWorldMemoryMigration, "World")

namespace {

bool& worldMigrationRunning() {
    static bool running = false;
    return running;
}

// Holds the semantic memory itself; the mark is set only if the world (and its defaults) remain.
QCoro::Task<> worldMigrationRun(QPointer<World> world, std::shared_ptr<StoreSemanticMemory> memory, PetMemory copy,
                                EmbeddingModel model, QString tag) {
    const int added = co_await memory->migrateFromMemory(std::move(copy), model);
    worldMigrationRunning() = false;
    if (!world) co_return;
    // Rows a lock keeps out would be lost if the pet quit before the file is free: without the
    // mark, the next start indexes again and stores only what the file does not hold yet.
    if (memory->waitsForTheFile()) {
        qCInfo(lcWorldMemoryMigration).noquote()
            << QStringLiteral("F4: %1 entries added with ").arg(added) + tag +
                   QStringLiteral(", some still wait for the memory file: indexing again at the next start");
        co_return;
    }
    world->defaults().setBool(QStringLiteral("f4.migrated.") + tag, true);
    qCInfo(lcWorldMemoryMigration).noquote()
        << QStringLiteral("F4: migration complete — %1 entries added with ").arg(added) + tag;
}

}  // namespace

void World::maybeMigrateVectorMemory() { migrateVectorMemoryNow(QPointer<World>(this)); }

QCoro::Task<> migrateVectorMemoryNow(QPointer<World> world) {
    if (!world) co_return;
    World& w = *world;
    // Only the program's own semantic memory has a store to fill.
    const auto real = std::dynamic_pointer_cast<StoreSemanticMemory>(w.services().semantic);
    if (!real) co_return;
    // Two runs at once would embed the same entries twice before either stored them.
    if (worldMigrationRunning()) co_return;
    const bool ollama = w.services().router->ollamaAvailable();
    EmbeddingModel model;
    if (w.services().semantic->credentials().cloudReachable())
        model = EmbeddingModel::gemini;
    else if (w.defaults().boolValue(QStringLiteral("f4.localEnabled"), false) && ollama)
        model = EmbeddingModel::nomic;
    else
        co_return;
    const QString tag = model == EmbeddingModel::gemini ? QStringLiteral("gemini") : QStringLiteral("nomic");
    if (w.defaults().boolValue(QStringLiteral("f4.migrated.") + tag, false)) co_return;
    qCInfo(lcWorldMemoryMigration).noquote()
        << QStringLiteral("F4: migrating %1 chats + %2 milestones + %3 foods to ")
                   .arg(w.memory.chat.size())
                   .arg(w.memory.milestones.size())
                   .arg(w.memory.food.size()) +
               tag + QStringLiteral("…");
    worldMigrationRunning() = true;
    co_await worldMigrationRun(world, real, w.memory, model, tag);
}
