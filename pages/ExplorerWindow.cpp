#include "ExplorerWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "PageView.h"
#include "Placement.h"
#include "PagesConnection.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcExplorerWindow, "ExplorerWindow")

ExplorerWindow::ExplorerWindow(PagesConnection* link) : QWidget(nullptr, Qt::Window), link_(link) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("🧠 Esplora cervello di tarbik"));
    resize(760, 560);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(tableTab(intentTable_, intentDetail_, {QStringLiteral("ID"), QStringLiteral("Categoria"), QStringLiteral("Seeds"),
                                                          QStringLiteral("+ Gemini"), QStringLiteral("Totale"), QStringLiteral("Pri")},
                           {220, 90, 60, 75, 65, 40},
                           QStringLiteral("Doppio click su un intent per vedere tutte le phrasings (seeds + Gemini)."), 0.55),
                  QStringLiteral("🧠 Intent (52)"));
    tabs_->addTab(tableTab(cannedTable_, cannedDetail_, {QStringLiteral("Categoria"), QStringLiteral("Frasi salvate"), QStringLiteral("Esempio")},
                           {180, 110, 350}, QStringLiteral("Doppio click su una categoria per vedere tutte le frasi cresciute."), 0.4),
                  QStringLiteral("🌱 Frasi cresciute"));
    const auto web = [this](const QString& name, const QString& label, QStringList handlers) {
        auto* v = new PageView(QStringLiteral("explorer"), name, handlers);
        // The pages that talk back are the ones worth inspecting.
        if (!handlers.isEmpty()) v->allowInspector();
        views_.insert(name, v);
        connect(v, &PageView::posted, this, [this, name](const QString& handler, const QJsonObject& body) {
            link_->send({{QStringLiteral("type"), QStringLiteral("message")}, {QStringLiteral("window"), QStringLiteral("explorer")},
                         {QStringLiteral("view"), name}, {QStringLiteral("handler"), handler}, {QStringLiteral("body"), body}});
        });
        connect(v, &PageView::loadedPage, this, [this, name](bool ok) {
            link_->send({{QStringLiteral("type"), QStringLiteral("loaded")}, {QStringLiteral("window"), QStringLiteral("explorer")},
                         {QStringLiteral("view"), name}, {QStringLiteral("ok"), ok}});
        });
        tabs_->addTab(v, label);
    };
    web(QStringLiteral("map"), QStringLiteral("🗺️ Mappa"), {});
    web(QStringLiteral("galaxy"), QStringLiteral("🌌 Galaxy"), {QStringLiteral("galaxy")});
    web(QStringLiteral("timeline"), QStringLiteral("⏱️ Timeline"), {QStringLiteral("timeline")});
    web(QStringLiteral("dna"), QStringLiteral("🧬 DNA"), {});
    web(QStringLiteral("diary"), QStringLiteral("📔 Diario"), {});
    web(QStringLiteral("personality"), QStringLiteral("🐾 Personalità"), {});

    summary_ = new QLabel(this);
    QFont f = summary_->font();
    f.setPointSizeF(11);
    summary_->setFont(f);
    summary_->setForegroundRole(QPalette::PlaceholderText);
    auto* refresh = new QPushButton(QStringLiteral("↻ Aggiorna"), this);
    connect(refresh, &QPushButton::clicked, this, [this] {
        link_->send({{QStringLiteral("type"), QStringLiteral("refresh")}, {QStringLiteral("window"), QStringLiteral("explorer")}});
    });
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    v->addWidget(tabs_, 1);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(4, 0, 0, 4);
    foot->addWidget(summary_, 1);
    foot->addWidget(refresh);
    v->addLayout(foot);
    Placement::centreOnScreen(this);

    connect(intentTable_, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 0 && row < intents_.size()) intentDetail_->setPlainText(intents_[row].toObject().value(QStringLiteral("detail")).toString());
    });
    connect(cannedTable_, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 0 && row < canned_.size()) cannedDetail_->setPlainText(canned_[row].toObject().value(QStringLiteral("detail")).toString());
    });
}

QWidget* ExplorerWindow::tableTab(QTableWidget*& table, QPlainTextEdit*& detail, const QStringList& headers,
                                  const QList<int>& widths, const QString& hint, double share) {
    auto* split = new QSplitter(Qt::Vertical);
    table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionsMovable(false);
    for (int i = 0; i < widths.size(); ++i) table->setColumnWidth(i, widths[i]);
    detail = new QPlainTextEdit;
    detail->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(11);
    detail->setFont(mono);
    detail->setPlainText(hint);
    split->addWidget(table);
    split->addWidget(detail);
    split->setSizes({int(share * 1000), int((1 - share) * 1000)});
    return split;
}

void ExplorerWindow::fill(const QJsonObject& data) {
    qCInfo(lcExplorerWindow).noquote() << "ExplorerWindow: filled";
    intents_ = data.value(QStringLiteral("intents")).toArray();
    canned_ = data.value(QStringLiteral("canned")).toArray();
    const auto cell = [](const QString& text, const QColor& color = {}) {
        auto* item = new QTableWidgetItem(text);
        if (color.isValid()) item->setForeground(color);
        return item;
    };
    const QColor green(0x34, 0xc7, 0x59);
    intentTable_->setRowCount(int(intents_.size()));
    for (int r = 0; r < intents_.size(); ++r) {
        const QJsonObject o = intents_[r].toObject();
        const int gen = o.value(QStringLiteral("gen")).toInt();
        intentTable_->setItem(r, 0, cell(o.value(QStringLiteral("id")).toString()));
        intentTable_->setItem(r, 1, cell(o.value(QStringLiteral("cat")).toString()));
        intentTable_->setItem(r, 2, cell(QString::number(o.value(QStringLiteral("seeds")).toInt())));
        intentTable_->setItem(r, 3, gen >= 1 ? cell(QStringLiteral("+") + QString::number(gen), green) : cell(QStringLiteral("—")));
        intentTable_->setItem(r, 4, cell(QString::number(o.value(QStringLiteral("tot")).toInt())));
        intentTable_->setItem(r, 5, cell(QString::number(o.value(QStringLiteral("pri")).toInteger())));
    }
    cannedTable_->setRowCount(int(canned_.size()));
    for (int r = 0; r < canned_.size(); ++r) {
        const QJsonObject o = canned_[r].toObject();
        const int count = o.value(QStringLiteral("count")).toInt();
        const QString sample = o.value(QStringLiteral("sample")).toString();
        cannedTable_->setItem(r, 0, cell(o.value(QStringLiteral("label")).toString()));
        cannedTable_->setItem(r, 1, cell(QString::number(count), count > 0 ? green : QColor()));
        cannedTable_->setItem(r, 2, cell(sample.isEmpty() ? QStringLiteral("—") : sample, palette().color(QPalette::PlaceholderText)));
    }
    summary_->setText(data.value(QStringLiteral("summary")).toString());
    const QJsonObject pages = data.value(QStringLiteral("pages")).toObject();
    for (auto it = pages.begin(); it != pages.end(); ++it)
        if (PageView* v = views_.value(it.key())) v->showHtml(it.value().toString());
}

void ExplorerWindow::bringForward() {
    qCInfo(lcExplorerWindow).noquote() << "ExplorerWindow: brought to the front";
    show();
    // Asked for again after the user minimised it, it comes back (maximised when it was).
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void ExplorerWindow::sendVisible(bool visible) {
    link_->send({{QStringLiteral("type"), QStringLiteral("visible")}, {QStringLiteral("window"), QStringLiteral("explorer")},
                 {QStringLiteral("visible"), visible}});
}

void ExplorerWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    sendVisible(true);
}

void ExplorerWindow::hideEvent(QHideEvent* e) {
    sendVisible(false);
    QWidget::hideEvent(e);
}

void ExplorerWindow::closeEvent(QCloseEvent* e) {
    sendVisible(false);
    link_->send({{QStringLiteral("type"), QStringLiteral("closed")}, {QStringLiteral("window"), QStringLiteral("explorer")}});
    QWidget::closeEvent(e);
}
