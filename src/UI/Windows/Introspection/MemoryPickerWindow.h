#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include "Model/Embedding.h"
#include "Storage/VectorHit.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QTimer;
class VectorMemoryStore;
class World;

// Browse and search the pet's semantic memory: the newest memories with an empty field, a semantic
// search while the user types, a plain word search without an embedding model. A double click
// copies a memory's text to the clipboard.
class MemoryPickerWindow : public QWidget {
    Q_OBJECT
public:
    using Model = Embeddings::EmbeddingModel;
    // What the window reaches outside itself; tests put fakes here.
    struct Sources {
        VectorMemoryStore* store = nullptr;
        std::function<std::optional<Model>()> chooseModel;
        // With no model: true when only the Memoria tab's switch keeps the local model out.
        std::function<bool()> localSwitchIsWhy;
        std::function<QCoro::Task<std::optional<Embedding>>(QString, Model)> embed;
        std::function<QDateTime()> now;
    };
    static Sources defaultSources(World* world);

    static MemoryPickerWindow* show(World* world);
    static MemoryPickerWindow* current();

    MemoryPickerWindow(World* world, Sources sources);

    void loadRecent();
    void searchChanged();
    void rowDoubleClicked(int row);

    static QString relativeIT(const QDateTime& when, const QDateTime& now);
    static QString iconForKind(const QString& kind);
    static QColor colorForCosine(float cosine);

    QLineEdit* searchField = nullptr;
    QTableWidget* tableView = nullptr;
    QLabel* statusLabel = nullptr;
    std::vector<VectorHit> displayed;
    bool semanticMode = false;
    int queryToken = 0;

private:
    void buildLayout();
    void reloadTable();
    void updateStatus(Model model, const QString& mode);
    static std::vector<VectorHit> scanStore(VectorMemoryStore* store, Embedding query, Model model, QDateTime now);
    static QString searchFailedText(const QString& query, Model model);
    static QCoro::Task<void> runSemanticSearch(QPointer<MemoryPickerWindow> self, QString query, Model model, int token,
                                               bool wasSemantic);

    QPointer<World> world_;
    Sources sources_;
    QTimer* pause_ = nullptr;
};
