#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class PagesHost;
class World;

// The pet's side of the brain explorer: it gathers the tables and pages, sends them to the pages
// program, answers the galaxy's and the timeline's messages, and keeps the live DNA flowing. Its
// timers run only while the explorer window is open and stop when it closes.
class BrainExplorerWindow : public QObject {
    Q_OBJECT
public:
    static BrainExplorerWindow* show(World* world, PagesHost* host = nullptr);
    static BrainExplorerWindow* current();

    BrainExplorerWindow(World* world, PagesHost& host);

    // Shows the window filled afresh, starting the pages program when it is not running, and brings
    // it to the front; a window already open is only brought to the front, as the user left it.
    void open();
    // Fills the open window afresh; a closed one stays closed.
    void refresh();
    void refreshDNA();
    void pushDNAToGalaxy();
    void runGalaxyCompute();
    void openSnapshot(const QString& filename);

    // What refresh() sends: the two tables, the summary and five pages.
    QJsonObject explorerPayload() const;
    bool timersRunning() const { return dnaTimer_.isActive() || galaxyDNATimer_.isActive(); }
    bool galaxyComputeInProgress() const { return computing_; }
    // From open() until the user closes the window or the pages program ends.
    bool isOpen() const { return windowOpen_; }
    // Where a checked snapshot goes; the snapshot viewer by default.
    std::function<void(const QString& filename)> onSnapshotOpened;
    // Counts for diagnostics: page messages received, snapshot names refused.
    int galaxyMessages = 0, timelineMessages = 0, refusedSnapshotNames = 0;

signals:
    void messageHandled(const QString& handler);

private:
    void handle(const QJsonObject& message);
    void setOpen(bool open);
    void windowGone();
    void eval(const QString& view, const QString& js);
    static std::function<void(int, int)> progressReporter(QPointer<BrainExplorerWindow> self, int offset, int extra);
    static void computeFinished(QPointer<BrainExplorerWindow> self, int intents, int pools);
    static QCoro::Task<void> computeGalaxy(QPointer<BrainExplorerWindow> self, std::optional<QString> key, bool ollamaUp);

    QPointer<World> world_;
    PagesHost& host_;
    QTimer dnaTimer_, galaxyDNATimer_;
    bool computing_ = false;
    // Closed, the window is gone from the pages program: nothing is sent to it until it is opened again.
    bool windowOpen_ = false;
};
