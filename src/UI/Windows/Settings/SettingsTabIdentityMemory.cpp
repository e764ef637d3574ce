// The "Identità" and "Memoria" sections: the pet's name, personality and diary, the full reset,
// and the semantic memory with its maintenance.

#include <QFutureWatcher>
#include <QLabel>
#include <QScrollArea>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Storage/VectorMemoryStore.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsTabs {

// Builds the section in one expression. Without a world the name reads "?" and the automatic diary
// box is unticked, while the buttons are created all the same.
QScrollArea* makeTabIdentita(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const World* w = ctx.world.data();
    const QString name = w ? w->personality.name : QStringLiteral("?");
    // The elements of a braced list are evaluated from left to right, and the stack shows them in
    // that order, so moving an entry moves it on screen.
    return SettingsRowKit::makeScrollableStack({
        k.header(QStringLiteral("Nome e personalità")),
        k.row({k.plain(QStringLiteral("Nome: ") + name), k.button(QStringLiteral("Battezza…"), "showRenameDialog")}),
        k.button(QStringLiteral("📝 Modifica personality.json"), "openPersonalityJSON"),
        k.row({k.button(QStringLiteral("🔁 Sincronizza nome nel diario"), "syncNameInDiary"),
               k.button(QStringLiteral("🔄 Ricarica personality"), "reloadPersonality")}),
        k.button(QStringLiteral("✏️ Rewrite stile diario (Gemini)"), "rewriteDiaryStyle"),
        k.separator(),
        k.header(QStringLiteral("Diario auto-evolutivo (tarbik.md)")),
        k.row({k.button(QStringLiteral("📔 Apri tarbik.md"), "openTarbikMD"),
               k.button(QStringLiteral("🔄 Ricarica diario"), "reloadTarbikMD")}),
        k.button(QStringLiteral("🌟 Rifletti su di te ora"), "evolveNow"),
        k.button(QStringLiteral("🗂️ Ripristina un backup del diario…"), "showDiaryBackupsMenu"),
        k.checkbox(QStringLiteral("Auto-evolve diario in background"), w && w->diary.autoEvolveEnabled,
                   "toggleAutoEvolve"),
        k.separator(),
        k.header(QStringLiteral("Reset")),
        k.destructiveButton(QStringLiteral("💀 Lascia andare tarbik…"), "letTarbikGo"),
        k.sectionHint(QStringLiteral("Cancella memoria, diario, stats, ricordi F4, brain phrasings. Ripristina da "
                                     "defaults/. Irreversibile.")),
    });
}

// Returns at once even when the number of memories is not known yet: the label starts with "…" and
// is filled in later by a background count.
QScrollArea* makeTabMemoria(const SettingsTabContext& ctx) {
    const SettingsRowKit k = ctx.kit();
    const bool local = Defaults::shared().boolValue(QStringLiteral("f4.localEnabled"), false);
    const QString countLabel = QStringLiteral("🧠 Ricordi indicizzati: ");
    // The count comes from the store's last reading; a first one is made off the window's thread,
    // since another program may hold the file.
    const int known = VectorMemoryStore::shared().knownTotal();
    // A negative total means that no reading has been made yet, while zero is a real count. So 0
    // shows "0" and starts nothing, whereas -1 shows "…" and starts the count below.
    QLabel* count = k.plain(countLabel + (known >= 0 ? QString::number(known) : QStringLiteral("…")));
    if (known < 0) {
        // The watcher is a child of the label, so closing the window while the count runs destroys
        // both, and the late result has no widget left to touch.
        auto* watcher = new QFutureWatcher<int>(count);
        // Connected before setFuture(), so that a count which ends very quickly cannot finish
        // unnoticed. The slot runs on the window's thread, where changing the label's text is
        // allowed.
        QObject::connect(watcher, &QFutureWatcher<int>::finished, count, [count, watcher, countLabel] {
            // The future has finished by now, so result() does not block. A negative total here
            // means that the count failed, and the label says so instead of showing a number.
            const int total = watcher->result();
            count->setText(countLabel + (total >= 0 ? QString::number(total) : QStringLiteral("non riesco a contarli adesso 🔒")));
        });
        // The worker captures nothing from the tab and uses the shared store alone, so it may go
        // on running after the window is gone. Keep widgets out of this lambda: it runs on a pool
        // thread.
        watcher->setFuture(QtConcurrent::run([] { return VectorMemoryStore::shared().countTotal(); }));
    }
    // The label can go into the stack while its count is still pending, because the watcher
    // reports through the event loop, after this function has returned.
    return SettingsRowKit::makeScrollableStack({
        k.header(QStringLiteral("Stato memoria semantica F4")),
        count,
        k.sectionHint(QStringLiteral(
            "Tarbik indicizza le tue conversazioni con embeddings semantici per richiamarle quando contestualmente "
            "rilevanti. Funziona sia con Gemini (cloud) che con Ollama (nomic-embed-text, locale).")),
        k.button(QStringLiteral("💭 Cosa ricordi di recente?"), "showRecentMemories"),
        k.separator(),
        k.button(QStringLiteral("📚 Vedi i ricordi del tarbik…"), "openMemoryPicker"),
        k.separator(),
        k.header(QStringLiteral("Backend embeddings")),
        k.checkbox(QStringLiteral("Memoria semantica con cervello locale (nomic-embed-text)"), local, "toggleF4Local"),
        k.sectionHint(QStringLiteral(
            "Richiede 'nomic-embed-text' su Ollama. Carica ~300MB di RAM. Default OFF — se attivo, embeddings privati "
            "sul tuo computer. Senza, embedding via Gemini cloud quando key disponibile.")),
        k.separator(),
        k.header(QStringLiteral("Manutenzione")),
        k.button(QStringLiteral("🔄 Migra memory.json ora"), "migrateVectorMemory"),
        k.destructiveButton(QStringLiteral("🗑️ Cancella tutti i ricordi semantici…"), "wipeVectorMemory"),
    });
}

}  // namespace SettingsTabs
