/*
 * Lists stored memories in a table and searches them by meaning, or by plain words when no
 * embedding model can be used. Typing restarts a short timer, which leads to searchChanged; that
 * picks the recent list, the word search or the semantic search. The semantic path embeds the
 * query, scans the store on a worker thread and comes back to fill displayed, from which
 * reloadTable draws the rows. Because the window may close or the query may change during those
 * waits, the coroutine checks a guarded pointer and a search number before it touches the widgets.
 */
#include "UI/Windows/Introspection/MemoryPickerWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Embeddings/EmbeddingService.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Storage/VectorMemoryStore.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

namespace {
QPointer<MemoryPickerWindow> g_memoryPickerCurrent;

// Text and model are taken by value because the coroutine frame must own them across the wait; a
// reference could outlive the caller's string.
QCoro::Task<std::optional<Embedding>> memoryPickerEmbed(QString text, Embeddings::EmbeddingModel model) {
    if (model == Embeddings::EmbeddingModel::nomic) co_return co_await EmbeddingService::embedNomic(text);
    // The key is read again: the cloud may have gone away since the model was chosen.
    const Embeddings::EmbedCredentials creds = EmbeddingService::credentials();
    // An empty result is how failure is reported: runSemanticSearch turns it into the "cannot
    // search" sentence.
    if (!creds.cloudReachable()) co_return std::nullopt;
    co_return co_await EmbeddingService::embedGemini(text, creds);
}
}  // namespace

// Bundles the real store, model choice, embedder and clock as replaceable parts. The callbacks
// hold the world through a guarded pointer, so they can still be called after it is gone.
MemoryPickerWindow::Sources MemoryPickerWindow::defaultSources(World* world) {
    Sources s;
    s.store = &VectorMemoryStore::shared();
    QPointer<World> w(world);
    s.chooseModel = [w]() -> std::optional<Model> {
        // The cloud wins whenever it is reachable. The local model needs both its switch and an
        // answering server: with no cloud, the switch on and Ollama down, the result is empty and
        // searchChanged falls back to words.
        if (EmbeddingService::credentials().cloudReachable()) return Model::gemini;
        if (!w) return std::nullopt;
        const bool local = w->defaults().boolValue(QStringLiteral("f4.localEnabled"), false);
        const bool ollama = w->services().router && w->services().router->ollamaAvailable();
        if (local && ollama) return Model::nomic;
        return std::nullopt;
    };
    s.localSwitchIsWhy = [w] { return IntrospectionWindowSupport::localMemorySwitchIsWhy(w.data()); };
    s.embed = memoryPickerEmbed;
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    return s;
}

MemoryPickerWindow* MemoryPickerWindow::show(World* world) {
    if (!g_memoryPickerCurrent) g_memoryPickerCurrent = new MemoryPickerWindow(world, defaultSources(world));
    IntrospectionWindowSupport::bringToFront(g_memoryPickerCurrent);
    return g_memoryPickerCurrent.data();
}

MemoryPickerWindow* MemoryPickerWindow::current() { return g_memoryPickerCurrent.data(); }

MemoryPickerWindow::MemoryPickerWindow(World* world, Sources sources)
    : QWidget(nullptr, Qt::Window), world_(world), sources_(std::move(sources)) {
    // Closed, the window gives its memory back (its drawing surface alone is about a megabyte); it is
    // built again, from the pet as it is then, when it next opens.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("I ricordi del tarbik · F4"));
    resize(700, 520);
    setMinimumSize(500, 360);
    buildLayout();
    // Needs the widgets from buildLayout, since it writes to both the table and the status line.
    loadRecent();
    IntrospectionWindowSupport::centerOnScreen(this);
}

void MemoryPickerWindow::buildLayout() {
    searchField = new QLineEdit(this);
    searchField->setPlaceholderText(
        QStringLiteral("Cerca semanticamente nei ricordi (es. \"mio gatto\", \"viaggio\")…"));
    searchField->setClearButtonEnabled(true);
    // A short pause after typing, like a search field: not every keystroke starts a search.
    pause_ = new QTimer(this);
    // Each start on a running single-shot timer begins the wait again: keys at 0, 100 and 200 ms
    // give one search, at about 550 ms.
    pause_->setSingleShot(true);
    pause_->setInterval(350);
    connect(pause_, &QTimer::timeout, this, &MemoryPickerWindow::searchChanged);
    // Emptying the field with the clear button also changes the text, so the recent list returns
    // after the same pause.
    connect(searchField, &QLineEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    connect(searchField, &QLineEdit::returnPressed, this, [this] {
        // Enter searches at once; without the stop, the pending timeout would run the same query a
        // second time.
        pause_->stop();
        searchChanged();
    });

    tableView = new QTableWidget(0, 4, this);
    tableView->setHorizontalHeaderLabels({QStringLiteral("Quando"), QStringLiteral("Tipo"), QStringLiteral("Testo"),
                                          QStringLiteral("Rilevanza")});
    tableView->setAlternatingRowColors(true);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableView->verticalHeader()->setVisible(false);
    tableView->horizontalHeader()->setSectionsMovable(false);
    tableView->horizontalHeader()->setMinimumSectionSize(60);
    tableView->setColumnWidth(0, 100);
    tableView->setColumnWidth(1, 80);
    tableView->setColumnWidth(2, 360);
    tableView->setColumnWidth(3, 80);
    // Overrides the width of 360 set above: the text column takes whatever the other three leave.
    tableView->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tableView->setWordWrap(false);
    tableView->setTextElideMode(Qt::ElideRight);
    // The row number serves as an index into displayed, which holds because reloadTable fills rows
    // in that order and sorting is never enabled on the table.
    connect(tableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { rowDoubleClicked(row); });

    statusLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, this);
    // Its sentences (the switch to turn on, why a search failed) run longer than the window is wide:
    // they wrap, and the table gives up the room.
    statusLabel->setWordWrap(true);
    statusLabel->setMinimumHeight(16);
    statusLabel->setForegroundRole(QPalette::PlaceholderText);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 10);
    v->setSpacing(0);
    v->addWidget(searchField);
    v->addSpacing(10);
    v->addWidget(tableView, 1);
    v->addSpacing(8);
    v->addWidget(statusLabel);
}

// Whole minutes, cut down by integer division: 90 minutes read "1 ore". A time in the future
// counts as zero and reads "ora". "ieri" means 24 to 48 hours ago, not the calendar day. Weeks run
// up to 35 days, so 30 days give "4 sett" and 35 days give "1 mesi"; switching to months at 28
// days would give "0 mesi".
QString MemoryPickerWindow::relativeIT(const QDateTime& when, const QDateTime& now) {
    const qint64 m = std::max<qint64>(0, when.secsTo(now)) / 60;
    if (m < 1) return QStringLiteral("ora");
    if (m < 60) return QString::number(m) + QStringLiteral(" min");
    if (m < 1440) return QString::number(m / 60) + QStringLiteral(" ore");
    if (m < 2880) return QStringLiteral("ieri");
    if (m < 10080) return QString::number(m / 1440) + QStringLiteral(" giorni");
    if (m < 50400) return QString::number(m / 10080) + QStringLiteral(" sett");
    return QString::number(m / 43200) + QStringLiteral(" mesi");
}

QString MemoryPickerWindow::iconForKind(const QString& kind) {
    if (kind == QLatin1String("user_chat")) return QStringLiteral("👤 tu");
    if (kind == QLatin1String("pet_chat")) return QStringLiteral("🤖 io");
    if (kind == QLatin1String("milestone")) return QStringLiteral("⭐ tappa");
    if (kind == QLatin1String("food")) return QStringLiteral("🍴 cibo");
    // An unknown kind is shown under its stored name, so a new kind still gets a readable cell.
    return QStringLiteral("  ") + kind;
}

// The tests run from the highest limit down and the first match wins, limits included: 0.8 is
// green, 0.7 blue, 0.5 teal, and 0.49 takes the muted placeholder colour.
QColor MemoryPickerWindow::colorForCosine(float c) {
    if (c >= 0.8f) return QColor(0x34, 0xc7, 0x59);   // green
    if (c >= 0.65f) return QColor(0x00, 0x7a, 0xff);  // blue
    if (c >= 0.5f) return QColor(0x30, 0xb0, 0xc7);   // teal
    return QApplication::palette().color(QPalette::PlaceholderText);
}

// Draws from displayed and semanticMode, so callers set those first. One reading of the clock
// serves all rows, which keeps their ages consistent with each other.
void MemoryPickerWindow::reloadTable() {
    const QDateTime now = sources_.now ? sources_.now() : QDateTime::currentDateTimeUtc();
    tableView->setRowCount(int(displayed.size()));
    QFont small = font();
    small.setPointSizeF(12);
    QFont icon = font();
    icon.setPointSizeF(13);
    for (int r = 0; r < int(displayed.size()); ++r) {
        const VectorHit& h = displayed[r];
        auto cell = [&](int col, const QString& text, const QFont& f) {
            auto* item = new QTableWidgetItem(text);
            item->setFont(f);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // reloads do not pile up cells.
            tableView->setItem(r, col, item);
            return item;
        };
        cell(0, relativeIT(h.ts, now), small);
        cell(1, iconForKind(h.kind), icon);
        // The cell cuts long text with an ellipsis; the tooltip carries all of it.
        cell(2, h.text, small)->setToolTip(h.text);
        if (semanticMode) {
            cell(3, QString::number(double(h.cosine), 'f', 2), small)->setForeground(colorForCosine(h.cosine));
        } else {
            cell(3, QStringLiteral("–"), small)->setForeground(QApplication::palette().color(QPalette::PlaceholderText));
        }
    }
}

void MemoryPickerWindow::updateStatus(Model model, const QString& mode) {
    // Checked first because without the library a total would say nothing useful; the caller's
    // mode text is dropped in favour of the reason.
    if (sources_.store && !VectorMemoryStore::libraryAvailable()) {
        statusLabel->setText(QStringLiteral("🥕 Memoria semantica spenta: su questo computer manca la libreria SQLite "
                                            "(libsqlite3). La chat e il diario restano."));
        return;
    }
    // The total covers the chosen model alone, so it can change when the choice moves between
    // cloud and local.
    const int total = sources_.store ? sources_.store->count(model) : 0;
    const QString label = model == Model::nomic ? QStringLiteral("nomic-embed-text (locale)")
                                                : QStringLiteral("gemini-embedding-001 (cloud)");
    statusLabel->setText(mode + QStringLiteral(" · totale ricordi: ") + QString::number(total) +
                         QStringLiteral(" · modello: ") + label);
}

void MemoryPickerWindow::loadRecent() {
    // Cleared before any reload below, so recent rows show a dash: there is no query to measure
    // them against.
    semanticMode = false;
    // A search still under way belongs to a query the user has since cleared: its rows must not land.
    ++queryToken;
    if (!world_) return;
    const std::optional<Model> model = sources_.chooseModel ? sources_.chooseModel() : std::nullopt;
    if (!model || !sources_.store) {
        displayed.clear();
        reloadTable();
        // The brain may well be on: then it is the switch that keeps memory out, and the line says so.
        if (sources_.localSwitchIsWhy && sources_.localSwitchIsWhy())
            statusLabel->setText(QStringLiteral("🥕 Memoria semantica spenta: accendi ") +
                                 IntrospectionWindowSupport::localMemorySwitchPlace() + QStringLiteral("."));
        else
            statusLabel->setText(QStringLiteral("🥕 Serve il cervello acceso per ricordare: accendi il modello cloud con la "
                                                "tua chiave, oppure il modello locale nomic."));
        return;
    }
    displayed = sources_.store->recent(*model, 100);
    // Reports the number of rows received, which may be below the 100 asked for.
    updateStatus(*model, QStringLiteral("ultime ") + QString::number(displayed.size()));
    reloadTable();
}

// Reached from the typing pause and from Enter. A query of nothing but spaces trims to empty and
// counts as a return to the recent list.
void MemoryPickerWindow::searchChanged() {
    const QString query = searchField->text().trimmed();
    if (query.isEmpty()) {
        loadRecent();
        return;
    }
    if (!world_) return;
    const std::optional<Model> model = sources_.chooseModel ? sources_.chooseModel() : std::nullopt;
    if (!model) {
        displayed.clear();
        if (sources_.store) {
            // Without a model the query cannot be embedded, so the recent memories of both models
            // are filtered by their text, ignoring case. The gemini matches come first, then the
            // nomic ones; the two groups are not merged by date.
            for (Model m : {Model::gemini, Model::nomic})
                for (VectorHit& h : sources_.store->recent(m, 500))
                    if (h.text.contains(query, Qt::CaseInsensitive)) displayed.push_back(std::move(h));
        }
        const QString hits = QString::number(displayed.size()) + QStringLiteral(" hit)");
        if (sources_.localSwitchIsWhy && sources_.localSwitchIsWhy())
            statusLabel->setText(QStringLiteral("🥕 Memoria semantica spenta — cerco solo per parole (") + hits +
                                 QStringLiteral(" · accendi ") +
                                 IntrospectionWindowSupport::localMemorySwitchPlace());
        else
            statusLabel->setText(QStringLiteral("🥕 Cervello spento — cerco solo per parole (") + hits +
                                 QStringLiteral(" · accendi un cervello per cercare per significato"));
        reloadTable();
        return;
    }
    // The flag changes before any result arrives, so its earlier value travels with the search and
    // can be put back if embedding fails.
    const bool wasSemantic = semanticMode;
    semanticMode = true;
    // Gives this search its number. If search 3 is still waiting when search 4 starts, search 3
    // later finds 4 in queryToken and leaves the rows alone.
    const int token = ++queryToken;
    statusLabel->setText(QStringLiteral("embeddando query «") + query + QStringLiteral("»…"));
    // The returned task is not awaited: the coroutine runs to its first wait and resumes later, so
    // typing stays responsive. It gets a guarded pointer because the window may be deleted
    // meanwhile.
    runSemanticSearch(QPointer<MemoryPickerWindow>(this), query, *model, token, wasSemantic);
}

QString MemoryPickerWindow::searchFailedText(const QString& query, Model model) {
    return QStringLiteral("🥕 Non riesco a cercare «") + query + QStringLiteral("»: ") +
           (model == Model::nomic ? QStringLiteral("il modello locale non risponde")
                                  : QStringLiteral("il cloud non risponde, sei connesso?")) +
           QStringLiteral(" Riprova tra poco.");
}

// Reaches the window through self alone, and tests it again after each wait, since closing the
// window deletes it.
QCoro::Task<void> MemoryPickerWindow::runSemanticSearch(QPointer<MemoryPickerWindow> self, QString query, Model model,
                                                        int token, bool wasSemantic) {
    if (!self || !self->sources_.embed || !self->sources_.store) co_return;
    // A copy kept in the coroutine frame, so the callable stays alive during the wait even if the
    // window and its sources are destroyed.
    const auto embed = self->sources_.embed;
    std::optional<Embedding> vector = co_await embed(query, model);
    if (!self) co_return;
    if (!vector) {
        // No vector, no search: the rows stay as they were, and the status line says why instead of
        // waiting for good. A newer search speaks for itself.
        if (self->queryToken != token) co_return;
        self->semanticMode = wasSemantic;
        self->statusLabel->setText(searchFailedText(query, model));
        co_return;
    }
    // Taken out before the scan, so the worker is handed the store itself and never has to go
    // through the window.
    VectorMemoryStore* store = self->sources_.store;
    const QDateTime now = self->sources_.now ? self->sources_.now() : QDateTime::currentDateTimeUtc();
    // The scan runs off the main thread; the store serialises its own work.
    const Embedding vectorCopy = *vector;
    // QtConcurrent copies the arguments, so the scan depends on nothing inside the window and may
    // finish after it has closed.
    QFuture<std::vector<VectorHit>> scan = QtConcurrent::run(&MemoryPickerWindow::scanStore, store, vectorCopy, model, now);
    std::vector<VectorHit> hits = co_await scan;
    // Only the latest search may change the rows.
    if (!self || self->queryToken != token) co_return;
    self->displayed = std::move(hits);
    // Counts displayed rather than hits, which the move above has emptied.
    self->updateStatus(model, QStringLiteral("semantic «") + query + QStringLiteral("» · ") +
                                  QString::number(self->displayed.size()) + QStringLiteral(" hit"));
    self->reloadTable();
}

// Needs no window object, so no widget is touched from the worker thread.
std::vector<VectorHit> MemoryPickerWindow::scanStore(VectorMemoryStore* store, Embedding query, Model model, QDateTime now) {
    return store->search(query, model, 30, now);
}

void MemoryPickerWindow::rowDoubleClicked(int row) {
    // Guards the index into displayed, whose length can differ from the row the signal names.
    if (row < 0 || row >= int(displayed.size())) return;
    const QString text = displayed[row].text;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(text);
    // The clipboard has the full text; the status line quotes just its first 40 characters.
    statusLabel->setText(QStringLiteral("📋 copiato negli appunti: «") + text.left(40) + QStringLiteral("…»"));
}
