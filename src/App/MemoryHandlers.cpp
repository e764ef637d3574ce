/*
 * Carries out the user's commands on the pet's memory, from local embeddings to backups and the
 * clipboard, and answers in a bubble; commands that change a setting also refresh the panel
 * through an optional hook. Work that waits for the model server or the index runs in static
 * coroutines, which get a guarded world pointer and copies of the hooks instead of the handler,
 * and test that pointer after a wait before using the world again. Turning local embeddings on
 * goes from the toggle to the installed check and, if needed, to the download; the setting is
 * stored as on only once the model is there.
 */
#include "App/MemoryHandlers.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "Core/Pet/OwedAnswers.h"
#include "App/HandlerPrompts.h"
#include "App/PetActionMenu.h"
#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/LLMBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/Chat/VectorMemoryMigration.h"
#include "Core/World/World.h"
#include "Core/World/Services/Voice.h"
#include "Intents/IntentExpander.h"
#include "Model/PetMemory.h"
#include "Storage/ClipboardHistoryStore.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Defaults.h"
#include "Storage/BrainSnapshot.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Storage/VectorMemoryStore.h"

namespace {

const QString kLocalKey = QStringLiteral("f4.localEnabled");
const QString kRetrievalKey = QStringLiteral("zero.retrievalEnabled");
const QString kAutoSnapshotKey = QStringLiteral("BrainSnapshot.autoCreated");
// Progress lines are built with this prefix and also found by it in the bubble queue. The closing
// line starts with "nomic pronto", without the ellipsis, so it is not taken for a progress line.
const QString kNomicPrefix = QStringLiteral("nomic… ");

void memorySay(World& w, const QString& text, double seconds) { OwedAnswers::showNow(w.pet, text, seconds); }
void memoryRefresh(const MemoryHandlers::Hooks& hooks) {
    if (hooks.refreshPanel) hooks.refreshPanel();
}

}  // namespace

// The world is held by reference and must outlive the handler. A null store stays null here:
// store() resolves it at each use, while wipeVectorMemory() still tells the two cases apart.
MemoryHandlers::MemoryHandlers(World& world, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks,
                               VectorMemoryStore* store)
    : world_(world), prompts_(std::move(prompts)), hooks_(std::move(hooks)), store_(store) {}

VectorMemoryStore& MemoryHandlers::store() const { return store_ ? *store_ : VectorMemoryStore::shared(); }
void MemoryHandlers::refresh() const { memoryRefresh(hooks_); }
void MemoryHandlers::say(const QString& text, double seconds) const { memorySay(world_, text, seconds); }

// Rounds down, so 100% appears only when the completed count has reached the total: 299 of 300 is
// 99.67 and shows 99%. A missing count or a total below 1 gives no line, which also keeps zero out
// of the division. The clamp holds a count above the total, such as 310 of 300, at 100%.
std::optional<QString> MemoryHandlers::pullPercentLine(const OllamaPullProgress& progress) {
    if (!progress.total || !progress.completed || *progress.total < 1) return std::nullopt;
    const double ratio = double(*progress.completed) / double(*progress.total) * 100.0;
    const int pct = std::clamp(int(std::floor(ratio)), 0, 100);
    return kNomicPrefix + QString::number(pct) + QStringLiteral("%");
}

// ---- local embeddings ----

QCoro::Task<void> MemoryHandlers::toggleF4Local() {
    // Switching off needs no wait: a QCoro task runs at once up to its first suspension, so all
    // this is done before the caller gets the task back.
    if (world_.defaults().boolValue(kLocalKey, false)) {
        world_.defaults().setBool(kLocalKey, false);
        refresh();
        say(QStringLiteral("memoria semantica locale: spenta"), 2.5);
        co_return;
    }
    // The members are copied into the arguments before any wait and not read after it, so the
    // check and the download do not depend on the handler.
    auto task = checkAndEnableLocal(QPointer<World>(&world_), prompts_, hooks_);
    co_await task;
}

// The setting keeps its off value through the question and the download, so a refusal or a failure
// has nothing to undo.
QCoro::Task<void> MemoryHandlers::checkAndEnableLocal(QPointer<World> world, std::shared_ptr<HandlerPrompts> prompts,
                                                      Hooks hooks) {
    const bool installed = co_await EmbeddingService::isNomicInstalled();
    if (!world) co_return;
    if (installed) {
        world->defaults().setBool(kLocalKey, true);
        memoryRefresh(hooks);
        memorySay(*world, QStringLiteral("memoria semantica locale: ATTIVA 🧠"), 3.0);
        co_return;
    }
    HandlerAlert alert;
    alert.message = QStringLiteral("Manca il modello nomic-embed-text");
    alert.informative = QStringLiteral("Per la memoria semantica con cervello locale serve scaricare nomic-embed-text "
                                       "(~300MB) via Ollama. Posso farlo ora?");
    alert.buttons = {QStringLiteral("Scarica"), QStringLiteral("Annulla")};
    alert.bringToFront = false;
    if (!prompts->confirm(alert)) {
        // The box the user ticked shows the switch as it stays: off.
        if (world) memoryRefresh(hooks);
        co_return;
    }
    // Tested again because the world may have gone while the dialog was open.
    if (!world) co_return;
    memorySay(*world, QStringLiteral("scarico nomic-embed-text… (~300MB)"), 6.0);
    auto pull = pullNomicAndEnable(world, hooks);
    co_await pull;
}

QCoro::Task<void> MemoryHandlers::pullNomicAndEnable(QPointer<World> world, Hooks hooks) {
    // One bubble per new whole percentage: the stream reports many times a second, and a queue of
    // identical lines would lag behind the download.
    auto lastShown = std::make_shared<QString>();
    // Copies of the callback share the last shown line through the pointer. Reports of 25.1% and
    // 25.9% both give "nomic… 25%", and the second stops at the comparison.
    auto progress = [world, lastShown](const OllamaPullProgress& p) {
        const auto line = pullPercentLine(p);
        if (!line || !world || *line == *lastShown) return;
        *lastShown = *line;
        Pet& pet = world->pet;
        // Older progress lines still queued are dropped first, so they do not pile up behind
        // another bubble; other queued lines keep their place.
        std::erase_if(pet.bubbleQueue, [](const SpeechBubble& b) { return b.text.startsWith(kNomicPrefix); });
        memorySay(*world, *line, 2.0);
    };
    const bool ok = co_await OllamaSetup::pullModel(QStringLiteral("nomic-embed-text"), progress);
    if (!world) co_return;
    if (ok) {
        world->defaults().setBool(kLocalKey, true);
        memoryRefresh(hooks);
        memorySay(*world, QStringLiteral("nomic pronto! memoria locale ATTIVA 🧠"), 4.0);
    } else {
        // The setting was not changed, so the refresh puts a ticked box back to off.
        memoryRefresh(hooks);
        memorySay(*world, QStringLiteral("non sono riuscito a scaricare nomic 😢"), 4.0);
    }
}

// ---- the index ----

QCoro::Task<void> MemoryHandlers::migrateVectorMemory() {
    say(QStringLiteral("indicizzazione semantica in corso…"), 6.0);
    auto task = runMigration(QPointer<World>(&world_), hooks_, &store());
    co_await task;
}

// The store passed in serves only for the count at the end and must stay valid until then; the
// indexing call gets the world alone. A negative total means that no count is known, and the pet
// says so instead of showing a number.
QCoro::Task<void> MemoryHandlers::runMigration(QPointer<World> world, Hooks hooks, VectorMemoryStore* store) {
    auto migration = migrateVectorMemoryNow(world);
    co_await migration;
    if (!world) co_return;
    // The total the store last read: counting afresh could wait on another program's lock.
    const int total = store->knownTotal();
    memorySay(*world,
              total >= 0 ? QStringLiteral("ricordi semantici: ") + QString::number(total) + QStringLiteral(" ora")
                         : QStringLiteral("ricordi semantici: non riesco a contarli adesso 🔒"),
              4.0);
    memoryRefresh(hooks);
}

void MemoryHandlers::wipeVectorMemory() {
    HandlerAlert alert;
    alert.message = QStringLiteral("Cancellare tutti i ricordi semantici?");
    alert.informative = QStringLiteral(
        "Il tarbik dimenticherà il contesto semantico delle conversazioni passate. Il diario, le statistiche e la "
        "chat history restano intatti — solo l'indice viene cancellato. Verrà ricostruito alla prossima migrazione.");
    alert.buttons = {QStringLiteral("Cancella"), QStringLiteral("Annulla")};
    alert.bringToFront = false;
    if (!prompts_->confirm(alert)) return;
    // The program's own memory wipes on its store's thread, behind whatever it is doing.
    if (store_) store_->wipe();
    else world_.services().semantic->wipe();
    // Both migration marks go together with the index, in line with the question's promise that
    // the next migration builds it again.
    world_.defaults().remove(QStringLiteral("f4.migrated.gemini"));
    world_.defaults().remove(QStringLiteral("f4.migrated.nomic"));
    say(QStringLiteral("ricordi semantici cancellati 🧹"), 3.0);
    refresh();
}

// The setting is written first, whichever way it goes. The first switch to on also takes a
// snapshot and sets a lasting mark, so switching off and on again later goes straight to the short
// line at the end. Switching off takes no snapshot.
void MemoryHandlers::toggleZeroRetrieval(bool on) {
    world_.defaults().setBool(kRetrievalKey, on);
    if (on && !world_.defaults().boolValue(kAutoSnapshotKey, false)) {
        // A safety copy before the first time earlier replies may be reused; its outcome does not
        // hold the switch back.
        BrainSnapshot::create(QStringLiteral("auto-pre-retrieval"), &store());
        world_.defaults().setBool(kAutoSnapshotKey, true);
        say(QStringLiteral("retrieval ON — snapshot di sicurezza creato 📦"), 3.5);
        refresh();
        return;
    }
    say(on ? QStringLiteral("retrieval ON") : QStringLiteral("retrieval OFF"), 2.0);
    refresh();
}

// ---- backups ----

void MemoryHandlers::createBrainSnapshotNow() {
    const auto folder = BrainSnapshot::create(QStringLiteral("manual"), &store());
    if (folder)
        say(QStringLiteral("snapshot creato 📦 (") + QFileInfo(*folder).fileName() + QStringLiteral(")"), 3.0);
    else
        say(QStringLiteral("errore creazione snapshot"), 3.0);
}

void MemoryHandlers::restoreLastBrainSnapshot() {
    const auto entries = BrainSnapshot::list();
    if (entries.empty()) {
        HandlerAlert none;
        none.message = QStringLiteral("Nessuno snapshot disponibile");
        none.informative = QStringLiteral("Crea prima uno snapshot per poter fare restore.");
        none.buttons = {QStringLiteral("OK")};
        none.bringToFront = false;
        prompts_->run(none);
        return;
    }
    // The first entry of the list counts as the latest. The list is not read again after the
    // optional snapshot below, so that new snapshot cannot become the one restored.
    const BrainSnapshot::Entry& last = entries.front();
    HandlerAlert ask;
    ask.message = QStringLiteral("Ripristinare cervello dallo snapshot ") + last.timestamp + QStringLiteral("?");
    ask.informative =
        QStringLiteral("Il file corrente di intents espansi, canned growth, memoria semantica F4, diario e personality "
                       "verrà SOSTITUITO con la versione del backup.\n\nReason: ") +
        last.reason + QStringLiteral("\nFile: ") + QString::number(last.fileCount) +
        QStringLiteral("\n\nSuggerimento: crea uno snapshot ADESSO prima del restore così puoi sempre tornare allo stato "
                       "attuale.\n\nL'operazione è IRREVERSIBILE.");
    ask.buttons = {QStringLiteral("🔁 Ripristina"), QStringLiteral("📦 Crea snapshot prima di restore"),
                   QStringLiteral("Annulla")};
    ask.bringToFront = false;
    const int answer = prompts_->run(ask).button;
    // Button numbers follow the order of the list above: 0 restores, 1 takes a snapshot and then
    // restores, and 2 or any other value leaves everything as it is.
    if (answer != 0 && answer != 1) return;
    if (answer == 1) BrainSnapshot::create(QStringLiteral("pre-restore-safety"), &store());
    if (BrainSnapshot::restore(last.url, &store()))
        say(QStringLiteral("cervello ripristinato 🔁 riavvia tarbik"), 6.0);
    else
        say(QStringLiteral("errore ripristino"), 4.0);
}

void MemoryHandlers::openBrainBackupsDir() {
    const QString dir = BrainSnapshot::backupsDir();
    // The tests stop at the first failure: a missing folder is not passed to the hook, and an
    // unset hook is not called. All three cases give the same line with the path, so the user can
    // go there by hand.
    if (!QFileInfo(dir).isDir() || !hooks_.openFolder || !hooks_.openFolder(dir))
        say(QStringLiteral("non riesco ad aprire la cartella dei backup: ") + QDir::toNativeSeparators(dir), 6.0);
}

void MemoryHandlers::expandBrainViaGemini() {
    // The cast gives null for an absent router as well as for one of another kind; both end in the
    // answer that the cloud brain is missing.
    auto* router = dynamic_cast<LLMRouter*>(world_.services().router.get());
    // The router always finds some backend; the expansion wants the cloud one, which needs the key.
    const auto backend =
        router && router->hasCloudAccess() ? router->resolvedBackend(router->geminiModel(LLMTask::chat)) : nullptr;
    if (!backend || !backend->isReady() || backend->isLocal()) {
        say(QStringLiteral("manca il cervello cloud, non posso espandermi!"), 3.0);
        return;
    }
    const int count = int(IntentRegistry::shared().intents().size());
    say(QStringLiteral("🧠 espando il cervello su ") + QString::number(count) + QStringLiteral(" intent… ~30s"), 60.0);
    // The callbacks come back on the main thread; the world may be gone by then.
    QPointer<World> world(&world_);
    const Hooks hooks = hooks_;
    IntentExpander::expandAll(
        world_.services().router,
        [world](int done, int total, const QString& intentId, int added) {
            if (!world) return;
            // Clears the line on show, be it the 60-second opening line or the previous count, to
            // make room for the new count.
            world->pet.bubble.reset();
            memorySay(*world,
                      QStringLiteral("🧠 ") + QString::number(done) + u'/' + QString::number(total) + QStringLiteral(" — ") +
                          intentId + QStringLiteral(" (+") + QString::number(added) + u')',
                      4.0);
        },
        [world, hooks](int total) {
            if (!world) return;
            world->pet.bubble.reset();
            memorySay(*world, QStringLiteral("🧠 fatto! ora ho ") + QString::number(total) + QStringLiteral(" modi di capirti"),
                      6.0);
            if (world->services().voice->enabled()) world->services().voice->speakInternal(QStringLiteral("cervello espanso"));
            memoryRefresh(hooks);
        });
}

// ---- clipboard history and recent memories ----

void MemoryHandlers::clearClipboardHistory() {
    // The stored history and the world's list are separate and both must be emptied. The picker is
    // reloaded last, when no old entry is left for it to show.
    ClipboardHistoryStore::save({});
    world_.clipboard.clipboardHistory.clear();
    if (hooks_.refreshVisibleClipboardPicker) hooks_.refreshVisibleClipboardPicker();
    say(QStringLiteral("dimenticati tutti gli appunti"), 2.5);
}

// Takes up to three entries from the end of each list, oldest first. With five chat lines the loop
// starts at the third; with one, min() keeps the start from falling before the beginning; an empty
// list adds nothing. A group without entries gets no line, so a pet that ate a.txt and never
// chatted gives just "file recenti: a.txt".
std::optional<QString> MemoryHandlers::recentMemoriesText(const PetMemory& memory) {
    constexpr std::size_t kLast = 3;
    QStringList chats;
    for (auto it = memory.chat.end() - std::ptrdiff_t(std::min(kLast, memory.chat.size())); it != memory.chat.end(); ++it)
        chats << (it->isUser ? QStringLiteral("tu: ") : QStringLiteral("io: ")) + QLatin1Char('"') + it->text +
                     QLatin1Char('"');
    QStringList files;
    for (auto it = memory.food.end() - std::ptrdiff_t(std::min(kLast, memory.food.size())); it != memory.food.end(); ++it)
        files << it->filename;
    if (chats.isEmpty() && files.isEmpty()) return std::nullopt;
    QStringList lines;
    if (!chats.isEmpty()) lines << QStringLiteral("chat: ") + chats.join(QStringLiteral(" | "));
    if (!files.isEmpty()) lines << QStringLiteral("file recenti: ") + files.join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

void MemoryHandlers::showRecentMemories() {
    const auto text = recentMemoriesText(world_.memory);
    const QString line = text.value_or(QStringLiteral("non ricordo niente ancora"));
    say(line, text ? 8.0 : 3.0);
    Voice* voice = world_.services().voice.get();
    if (voice && voice->maySpeak()) voice->speakInternal(line);
}
