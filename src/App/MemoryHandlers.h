#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>
#include <QCoro/QCoroTask>

class HandlerPrompts;
class VectorMemoryStore;
class World;
struct OllamaPullProgress;
struct PetMemory;

// The memory commands of the settings and the status panel: what the pet remembers lately, the
// clipboard history, and the semantic memory and brain files (local embeddings, indexing the
// memories, wiping the index, reusing earlier replies, the brain backups).
class MemoryHandlers {
public:
    struct Hooks {
        std::function<void()> refreshPanel;
        // Shows a folder in the file manager; false when nothing could open it.
        std::function<bool(const QString&)> openFolder;
        // Reloads the clipboard picker when it is on screen (a hidden one loads on opening).
        std::function<void()> refreshVisibleClipboardPicker;
    };
    // `store` is the semantic memory's database (the process's one when null).
    MemoryHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks,
                   VectorMemoryStore* store = nullptr);

    // Off at once; on after checking for (and if the user agrees, downloading) the local model.
    // The returned task ends when the outcome was shown.
    QCoro::Task<void> toggleF4Local();
    QCoro::Task<void> migrateVectorMemory();
    void wipeVectorMemory();
    void toggleZeroRetrieval(bool on);
    void createBrainSnapshotNow();
    void restoreLastBrainSnapshot();
    void openBrainBackupsDir();
    void expandBrainViaGemini();

    // Forgets every entry of the clipboard history, on disk and in the world.
    void clearClipboardHistory();
    // The pet says (and speaks) its last chat lines and the last files it ate.
    void showRecentMemories();
    // The lines of that summary; nothing when there is neither chat nor food to tell.
    static std::optional<QString> recentMemoriesText(const PetMemory& memory);

    // The download's progress line: "nomic… N%" for a report with a total and a completed count.
    static std::optional<QString> pullPercentLine(const OllamaPullProgress& progress);

private:
    static QCoro::Task<void> checkAndEnableLocal(QPointer<World> world, std::shared_ptr<HandlerPrompts> prompts,
                                                 Hooks hooks);
    static QCoro::Task<void> pullNomicAndEnable(QPointer<World> world, Hooks hooks);
    static QCoro::Task<void> runMigration(QPointer<World> world, Hooks hooks, VectorMemoryStore* store);
    VectorMemoryStore& store() const;
    void refresh() const;
    void say(const QString& text, double seconds) const;

    World& world_;
    std::shared_ptr<HandlerPrompts> prompts_;
    Hooks hooks_;
    VectorMemoryStore* store_;
};
