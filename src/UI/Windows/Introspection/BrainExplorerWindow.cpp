/*
 * Feeds the explorer window, which lives in a separate pages program, and answers what comes back
 * from it. The tables and pages are gathered into one JSON message and sent through PagesHost;
 * replies arrive at one handler, which switches the timers, refills the window, opens a snapshot
 * or starts an embedding run. windowOpen_ gates what is sent to an existing window, while the
 * timers follow the visibility the program reports. An embedding run is a coroutine that may
 * outlive both the window and this object, so it holds only a guarded pointer and ends in one
 * function that clears the busy flag.
 */
#include "UI/Windows/Introspection/BrainExplorerWindow.h"

#include <algorithm>

#include <QCoreApplication>
#include <QJsonArray>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Brain/Embeddings/IntentEmbeddingStore.h"
#include "Brain/Embeddings/PoolEmbeddingStore.h"
#include "Brain/Router/ModelRouter.h"
#include "Brain/SpontaneousKind.h"
#include "Brain/ZeroBrain/CannedGrowthStore.h"
#include "Core/Pages/ExplorerPages.h"
#include "Core/Pages/GalaxyPage.h"
#include "Core/World/World.h"
#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentCategory.h"
#include "Intents/IntentRegistry.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/Pages/PagesHost.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"
#include "UI/Windows/Introspection/SnapshotViewerWindow.h"

TARBIK_DEFINE_LOG(lcBrainExplorer, "BrainExplorerWindow")

namespace {
// Turns null by itself when the object is destroyed along with its parent host, so show() then
// builds a new one instead of using a dangling pointer.
QPointer<BrainExplorerWindow> g_brainExplorerCurrent;

// The canned table gets one row per entry, in this order; a kind left out of the list does not
// appear there and is not counted in the summary.
const SpontaneousKind kBrainExplorerKinds[] = {SpontaneousKind::desire,       SpontaneousKind::observation,
                                               SpontaneousKind::reflection,   SpontaneousKind::hungerComplaint,
                                               SpontaneousKind::tiredComment, SpontaneousKind::greeting,
                                               SpontaneousKind::sageWisdom};
}  // namespace

// Both arguments matter only when the object is first built. While one exists, a later call with
// another world or host just opens the existing one.
BrainExplorerWindow* BrainExplorerWindow::show(World* world, PagesHost* host) {
    if (!g_brainExplorerCurrent) g_brainExplorerCurrent = new BrainExplorerWindow(world, host ? *host : PagesHost::shared());
    g_brainExplorerCurrent->open();
    return g_brainExplorerCurrent.data();
}

BrainExplorerWindow* BrainExplorerWindow::current() { return g_brainExplorerCurrent.data(); }

// The host is the parent and so must outlive this object, which keeps a plain reference to it. The
// timers only get their intervals here; they start when the pages program reports the window
// visible.
BrainExplorerWindow::BrainExplorerWindow(World* world, PagesHost& host) : QObject(&host), world_(world), host_(host) {
    dnaTimer_.setInterval(2000);
    galaxyDNATimer_.setInterval(3000);
    connect(&dnaTimer_, &QTimer::timeout, this, &BrainExplorerWindow::refreshDNA);
    connect(&galaxyDNATimer_, &QTimer::timeout, this, &BrainExplorerWindow::pushDNAToGalaxy);
    connect(&host_, &PagesHost::messageReceived, this, &BrainExplorerWindow::handle);
    connect(&host_, &PagesHost::stopped, this, &BrainExplorerWindow::windowGone);
    // The program could not start or answer: no window came.
    connect(&host_, &PagesHost::failed, this, &BrainExplorerWindow::windowGone);
    // Default action, replaceable from outside. The name has already been checked by
    // openSnapshot(), but the file may still fail to load, and then only a warning is logged.
    onSnapshotOpened = [this](const QString& filename) {
        if (auto snap = GalaxyTimelineStore::shared().loadSnapshot(filename))
            SnapshotViewerWindow::show(*snap, host_);
        else
            qCWarning(lcBrainExplorer).noquote() << QStringLiteral("Timeline: snapshot ") + filename + QStringLiteral(" load failed");
    };
}

void BrainExplorerWindow::setOpen(bool open) {
    if (open) {
        // Calling start() on a running QTimer restarts its interval, so repeated "visible"
        // messages would keep putting off the next tick without this check.
        if (!dnaTimer_.isActive()) dnaTimer_.start();
        if (!galaxyDNATimer_.isActive()) galaxyDNATimer_.start();
    } else {
        dnaTimer_.stop();
        galaxyDNATimer_.stop();
    }
}

// Common end for a closed window, a stopped program and a failed start. computing_ is left alone:
// a run in progress goes on and clears it when it finishes.
void BrainExplorerWindow::windowGone() {
    windowOpen_ = false;
    setOpen(false);
}

// Runs a script in one page of the explorer. With the window closed the call is dropped, not
// queued, so late callers such as progress reports need no check of their own.
void BrainExplorerWindow::eval(const QString& view, const QString& js) {
    if (!windowOpen_) return;
    host_.send({{QStringLiteral("type"), QStringLiteral("eval")}, {QStringLiteral("window"), QStringLiteral("explorer")},
                {QStringLiteral("view"), view}, {QStringLiteral("js"), js}});
}

QJsonObject BrainExplorerWindow::explorerPayload() const {
    // The table is built on first use, and building it reads the grown phrasings from disk: it is
    // read first, or the first opening counts none of them.
    QList<Intent> intents = IntentRegistry::shared().intents();
    const GeneratedPhrasingsStore::Map generated = GeneratedPhrasingsStore::shared().snapshot();
    // Sorting by id gives the table the same order on each refresh. The list is a local copy, so
    // the registry keeps its own order.
    std::sort(intents.begin(), intents.end(), [](const Intent& a, const Intent& b) { return a.id < b.id; });
    QJsonArray intentRows;
    qint64 seeds = 0, gens = 0;
    for (const Intent& i : intents) {
        const QStringList gen = generated.value(i.id);
        const QString cat = IntentCategories::rawValue(i.category);
        // The two-string arg() fills %1 and %2 together, then each later call fills the lowest
        // marker left. With 12 seeds and 5 grown phrasings the last line reads "Seeds: 12  ·
        // Gemini: 5  ·  Totale: 17".
        QString detail = QStringLiteral("═══ %1 ═══\nCategoria: %2  ·  Priorità: %3\nSeeds: %4  ·  Gemini: %5  ·  Totale: %6\n")
                             .arg(i.id, cat)
                             .arg(i.priority)
                             .arg(i.examples.size())
                             .arg(gen.size())
                             .arg(i.examples.size() + gen.size());
        if (!i.regex.isEmpty()) detail += QStringLiteral("Regex: %1 pattern\n").arg(i.regex.size());
        detail += QStringLiteral("\n── Seeds hardcoded ──\n");
        // The phrase goes in last, after the number, so a "%1" inside the phrase itself stays as
        // text and is not replaced.
        for (int n = 0; n < i.examples.size(); ++n) detail += QStringLiteral("%1. %2\n").arg(n + 1).arg(i.examples[n]);
        if (!gen.isEmpty()) {
            detail += QStringLiteral("\n── Phrasings cresciute via Gemini ──\n");
            for (int n = 0; n < gen.size(); ++n) detail += QStringLiteral("%1. %2\n").arg(n + 1).arg(gen[n]);
        }
        seeds += i.examples.size();
        gens += gen.size();
        intentRows.append(QJsonObject{{QStringLiteral("id"), i.id},
                                      {QStringLiteral("cat"), cat},
                                      {QStringLiteral("seeds"), int(i.examples.size())},
                                      {QStringLiteral("gen"), int(gen.size())},
                                      {QStringLiteral("tot"), int(i.examples.size() + gen.size())},
                                      {QStringLiteral("pri"), qint64(i.priority)},
                                      {QStringLiteral("detail"), detail}});
    }
    QJsonArray cannedRows;
    qint64 grown = 0;
    for (SpontaneousKind k : kBrainExplorerKinds) {
        const QStringList lines = CannedGrowthStore::shared().lines(k);
        const QString label = ExplorerPages::kindLabel(int(k));
        QString detail = QStringLiteral("═══ ") + label + QStringLiteral(" ═══\nFrasi cresciute: %1\n\n").arg(lines.size());
        // A kind with no lines still gets its row, with count 0, an empty sample and this note in
        // place of the numbered list.
        if (lines.isEmpty())
            detail += QStringLiteral("(ancora nessuna frase salvata in questa categoria — il pet le impara dalle spontanee LLM)");
        for (int n = 0; n < lines.size(); ++n) detail += QStringLiteral("%1. %2\n").arg(n + 1).arg(lines[n]);
        grown += lines.size();
        cannedRows.append(QJsonObject{{QStringLiteral("label"), label},
                                      {QStringLiteral("count"), int(lines.size())},
                                      {QStringLiteral("sample"), lines.isEmpty() ? QString() : lines.first()},
                                      {QStringLiteral("detail"), detail}});
    }
    // The totals were added up while the rows were built, so they match the tables. With 300 seeds
    // and 120 grown phrasings the line shows 300 + 120 = 420; the canned lines are counted apart.
    const QString summary = QStringLiteral("🧠 %1 intent · %2 seeds + %3 Gemini = %4 phrasings · 🌱 %5 frasi cresciute")
                                .arg(intentRows.size())
                                .arg(seeds)
                                .arg(gens)
                                .arg(seeds + gens)
                                .arg(grown);
    // The world's clock is used so that the timeline is dated by the same time as the pet; without
    // a world the system time stands in.
    const QDateTime now = world_ ? world_->clock().wallNow() : QDateTime::currentDateTimeUtc();
    // The DNA page is not among these: refreshDNA() loads it separately, on its timer.
    QJsonObject pages{{QStringLiteral("map"), ExplorerPages::brainMap()},
                      {QStringLiteral("galaxy"), ExplorerPages::galaxy(world_.data())},
                      {QStringLiteral("timeline"), ExplorerPages::timeline(GalaxyTimelineStore::shared(), now)},
                      {QStringLiteral("diary"), ExplorerPages::diary()},
                      {QStringLiteral("personality"), ExplorerPages::personality()}};
    return {{QStringLiteral("intents"), intentRows},
            {QStringLiteral("canned"), cannedRows},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("pages"), pages}};
}

void BrainExplorerWindow::open() {
    if (windowOpen_) {
        // What the user did in the open window (the tab, a page scrolled, the galaxy laid out) stays:
        // it only comes to the front. "↻ Aggiorna" is what fills it afresh.
        host_.send({{QStringLiteral("type"), QStringLiteral("raise")}, {QStringLiteral("window"), QStringLiteral("explorer")}});
        return;
    }
    // Set before the host is called: should the host report a failure from within open(),
    // windowGone() clears the flag and it stays cleared. Set afterwards, it would claim a window
    // that never came.
    windowOpen_ = true;
    QJsonObject msg = explorerPayload();
    msg.insert(QStringLiteral("type"), QStringLiteral("explorer"));
    // This key is the only difference from the message refresh() sends.
    msg.insert(QStringLiteral("show"), true);
    host_.open(msg);
}

void BrainExplorerWindow::refresh() {
    if (!windowOpen_) return;
    QJsonObject msg = explorerPayload();
    msg.insert(QStringLiteral("type"), QStringLiteral("explorer"));
    host_.send(msg);
}

// Replaces the whole DNA page with new HTML on each tick, unlike pushDNAToGalaxy(), which only
// runs a script in the page already loaded.
void BrainExplorerWindow::refreshDNA() {
    if (!world_ || !windowOpen_) return;
    host_.send({{QStringLiteral("type"), QStringLiteral("load")}, {QStringLiteral("window"), QStringLiteral("explorer")},
                {QStringLiteral("view"), QStringLiteral("dna")}, {QStringLiteral("html"), ExplorerPages::dna(*world_)}});
}

// Has no window check of its own because eval() makes it; the world is checked here since its
// stats are read first.
void BrainExplorerWindow::pushDNAToGalaxy() {
    if (!world_) return;
    const PetStats& s = world_->pet.stats;
    eval(QStringLiteral("galaxy"), GalaxyPage::updateDNACall(s.dna, s.ascensionPath, s.phoenixGenerations));
}

// Entry point for messages from the pages program. Those naming another window are ignored, since
// the host's signal is not limited to the explorer.
void BrainExplorerWindow::handle(const QJsonObject& m) {
    if (m.value(QStringLiteral("window")).toString() != u"explorer") return;
    const QString type = m.value(QStringLiteral("type")).toString();
    if (type == u"visible") {
        // Visibility drives only the timers. A hidden window still counts as open, so refresh()
        // and progress reports keep reaching it.
        setOpen(m.value(QStringLiteral("visible")).toBool());
    } else if (type == u"closed") {
        windowGone();
    } else if (type == u"missing") {
        // Brought forward just as the user closed it: the close came first, and the user asked for
        // the window after it.
        if (!windowOpen_) open();
    } else if (type == u"refresh") {
        refresh();
    } else if (type == u"message") {
        const QString handler = m.value(QStringLiteral("handler")).toString();
        const QJsonValue body = m.value(QStringLiteral("body"));
        // A body that is not an object is dropped before anything is counted, and an unknown
        // handler returns below, so messageHandled is emitted only for "galaxy" and "timeline".
        if (!body.isObject()) return;
        const QJsonObject b = body.toObject();
        if (handler == u"galaxy") {
            // Counts each galaxy message, whatever its action; only "compute" starts any work.
            ++galaxyMessages;
            if (b.value(QStringLiteral("action")).toString() == u"compute") runGalaxyCompute();
        } else if (handler == u"timeline") {
            ++timelineMessages;
            const QJsonValue file = b.value(QStringLiteral("filename"));
            if (b.value(QStringLiteral("action")).toString() == u"open" && file.isString()) openSnapshot(file.toString());
        } else {
            return;
        }
        // Means the message was dispatched, not that its work is over: a galaxy run may still be
        // waiting for embeddings.
        emit messageHandled(handler);
    }
}

void BrainExplorerWindow::openSnapshot(const QString& filename) {
    // The page names a file; only a plain name the timeline lists is ever opened.
    if (!ExplorerPages::isListedSnapshotName(GalaxyTimelineStore::shared(), filename)) {
        ++refusedSnapshotNames;
        // The name comes from the page and can have any length, so the log keeps 80 characters at
        // most.
        qCWarning(lcBrainExplorer).noquote() << "Timeline: refused snapshot name" << filename.left(80);
        return;
    }
    if (onSnapshotOpened) onSnapshotOpened(filename);
}

// Starts one run at a time; a second request during a run is ignored. Without a usable embedding
// source it shows a notice in the galaxy page and leaves computing_ false, so the user can try
// again.
void BrainExplorerWindow::runGalaxyCompute() {
    if (computing_ || !world_) return;
    const Embeddings::EmbedCredentials creds = EmbeddingService::credentials();
    const bool ollamaUp = world_->services().router && world_->services().router->ollamaAvailable();
    // The local source needs both the setting switched on and the server answering. With the
    // setting on, the server down and no cloud access, the run stops at the notice below.
    const bool local = world_->defaults().boolValue(QStringLiteral("f4.localEnabled"), false) && ollamaUp;
    if (!creds.cloudReachable() && !local) {
        eval(QStringLiteral("galaxy"), IntrospectionWindowSupport::localMemorySwitchIsWhy(world_.data())
                                           ? GalaxyPage::localSwitchOffNoticeScript(
                                                 IntrospectionWindowSupport::localMemorySwitchPlace())
                                           : GalaxyPage::noSourceNoticeScript());
        return;
    }
    // Set before the call because the coroutine starts at once and could reach computeFinished()
    // before returning; setting it afterwards would then leave it true and block later runs. The
    // returned task is dropped, and the coroutine carries on by itself.
    computing_ = true;
    computeGalaxy(QPointer<BrainExplorerWindow>(this), creds.apiKey, ollamaUp);
}

// Maps one pass onto a single bar for both passes. With offset 0 and extra 47, 10 of 100 shows as
// 10 of 147; with offset 100 and extra 0, 20 of 50 shows as 120 of 150.
EmbeddingFiles::Progress BrainExplorerWindow::progressReporter(QPointer<BrainExplorerWindow> self, int offset, int extra) {
    return [self, offset, extra](int done, int total) {
        // The call is delivered on the application object's thread, whichever thread reports
        // progress. The context is qApp because self may be gone by then; it is checked inside,
        // where it is used.
        QMetaObject::invokeMethod(qApp, [self, done, total, offset, extra] {
            // eval() finds no window once the user closed it, and sends nothing.
            if (self) self->eval(QStringLiteral("galaxy"), GalaxyPage::updateProgressCall(offset + done, offset + total + extra));
        });
    };
}

// Static, because the window object may have been destroyed during the run; self is tested before
// each use. A run counts as failed only when both passes give 0, so 0 intents and 12 pools is a
// success.
void BrainExplorerWindow::computeFinished(QPointer<BrainExplorerWindow> self, int intents, int pools) {
    if (intents == 0 && pools == 0) {
        // Nothing came back (model missing, server down, wrong answers): the stores are as they were,
        // so there is no new state to snapshot. The page says so and the button works again.
        if (self) {
            // Must be cleared on the failure path as well, or runGalaxyCompute() would return at
            // its first check from then on.
            self->computing_ = false;
            self->eval(QStringLiteral("galaxy"), GalaxyPage::failedNoticeScript());
        }
        qCWarning(lcBrainExplorer).noquote() << QStringLiteral("Galaxy compute failed: no embedding came back");
        return;
    }
    // The new embeddings are kept either way; the timeline gains a snapshot only while the window is
    // open, and a closed window is not brought back by the refresh.
    const bool snapshot = self && self->windowOpen_ && self->world_;
    // Saved before refresh(), whose payload rebuilds the timeline page from this store; in the
    // other order the new snapshot would be missing until the next refresh.
    if (snapshot) GalaxyTimelineStore::shared().save(GalaxySnapshot::captureCurrent(self->world_->pet.stats));
    if (self) {
        self->computing_ = false;
        self->refresh();
    }
    qCInfo(lcBrainExplorer).noquote() << QStringLiteral("Galaxy compute done: %1 intents + %2 pools/kinds").arg(intents).arg(pools) +
                                             (snapshot ? QStringLiteral(" (+ timeline snapshot)") : QString());
}

// The guarded pointer and the key are taken by value, so they live in the coroutine's own frame
// across both waits. The passes run one after the other because the second needs the first one's
// count as its progress offset.
QCoro::Task<void> BrainExplorerWindow::computeGalaxy(QPointer<BrainExplorerWindow> self, std::optional<QString> key, bool ollamaUp) {
    // Each task is named before it is awaited: no temporary lives across a suspension.
    QCoro::Task<int> intentPass = IntentEmbeddingStore::computeAll(key, ollamaUp, progressReporter(self, 0, 47));
    const int intents = co_await intentPass;
    QCoro::Task<int> poolPass = PoolEmbeddingStore::computeAll(key, ollamaUp, progressReporter(self, intents, 0));
    const int pools = co_await poolPass;
    computeFinished(self, intents, pools);
}
