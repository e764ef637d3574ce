#pragma once

#include <optional>
#include <vector>

#include <QString>

// The memory galaxy page: intents, pools, grown-line kinds and the 17 DNA planets as bodies of a
// force layout. The same page serves the live explorer tab and a saved snapshot.
namespace GalaxyPage {

struct Node {
    QString id, cat;
    int size = 0;
};
struct Edge {
    QString a, b;
    double s = 0;
};
struct Pool {
    QString id, label, group;
    int regno = 0, count = 0;
};
struct Kind {
    QString id, label;
    int regno = 0, count = 0;
};
struct KindEdge {
    QString k, i;
    double s = 0;
};
struct Planet {
    int idx = 0;
    QString name, emoji, color;
    double value = 0;
};
struct DnaEdge {
    QString intent;
    int regno = 0;
};

struct Data {
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    std::vector<Pool> pools;
    std::vector<Kind> kinds;
    std::vector<KindEdge> kindEdges;
    std::vector<Planet> planets;
    std::vector<DnaEdge> dnaEdges;
    std::optional<QString> ascensionPath;
    int phoenixGen = 0;
    QString info;  // the line in the top-left box, plain text
};

// The realm an intent gravitates to, from its category name and id.
int regnoIdx(const QString& category, const QString& id);
// The 17 planets of a DNA (missing weights are 0).
std::vector<Planet> planetsFor(const std::vector<double>& dna);

// The full page; `snapshot` shows the snapshot pill in place of the recompute button.
QString build(const Data& data, bool snapshot);
// The page shown before any embedding exists: it asks for the computation.
QString emptyState();
// The script the window runs every 3 s: the pet's DNA, ascension path and generation.
QString updateDNACall(const std::vector<double>& dna, const std::optional<QString>& path, int generation);
// The script that shows progress on the empty-state page.
QString updateProgressCall(int done, int total);
// A notice under the galaxy's button (either page): the progress line shows the text and the
// button can be pressed again.
QString noticeScript(const QString& text);
// The notice when no embedding source is available.
QString noSourceNoticeScript();
// The notice when the local model is there but the switch `place` names keeps memory off.
QString localSwitchOffNoticeScript(const QString& place);
// The notice when a computation got no embedding back.
QString failedNoticeScript();

}  // namespace GalaxyPage
