// Finds elements of the desktop's accessibility tree by their names, for the desktop icon tests:
// where a real file manager drew the icons of the files a test put on the desktop. Prints one line
// "NAME x y w h" (y down, screen pixels) per name, in the order given, for the first element of that
// name with a place on the screen; exits 1 unless every name was found.
//
//   tarbik_a11y_find NAME…

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <map>

#include "Platform/Accessibility/AtspiBus.h"

namespace {

// Deep enough for every desktop tried, bounded so a strange tree cannot keep the tool going.
constexpr int maxDepth = 16;
constexpr int maxElements = 20000;

struct Finder {
    AtspiBus bus;
    QStringList names;
    std::map<QString, Rect> found;
    int seen = 0;

    void walk(const AccessibilityBus::Node& node, int depth) {
        if (++seen > maxElements || found.size() == size_t(names.size())) return;
        const QString name = bus.name(node);
        if (names.contains(name) && !found.count(name)) {
            if (const auto r = bus.extents(node); r && r->width() > 0 && r->height() > 0 && r->minX() > -10000) {
                found[name] = *r;
                return;
            }
        }
        if (depth >= maxDepth) return;
        for (const AccessibilityBus::Node& child : bus.children(node)) walk(child, depth + 1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Finder f;
    f.names = app.arguments().mid(1);
    if (f.names.isEmpty() || !f.bus.available()) return 1;
    for (const AccessibilityBus::Node& a : f.bus.applications()) f.walk(a, 0);
    for (const QString& n : f.names) {
        const auto it = f.found.find(n);
        if (it == f.found.end()) return 1;
        const Rect& r = it->second;
        std::printf("%s %d %d %d %d\n", qPrintable(n), int(r.minX()), int(r.minY()), int(r.width()), int(r.height()));
    }
    return 0;
}
