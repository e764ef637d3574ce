#include "Services/Trackers/ActiveWindowProbe.h"

#include <map>
#include <vector>

#include "Platform/DesktopSource.h"
#include "Platform/OwnProcesses.h"

namespace ActiveWindowProbe {
namespace {
struct Cand {
    int pid;
    Rect rect;
    double area;
};
}  // namespace

std::optional<ActiveWindowInfo> current(DesktopSource& source, const Rect& screenFrame, int excludePID) {
    const auto list = source.windowList();
    if (!list) return std::nullopt;
    // The pet's own windows (this process, the pages program it started and their helpers) are
    // never the user's work: they are no candidates and never lend their name.
    std::map<int, bool> ownByPid;
    const auto own = [&](int pid) {
        const auto known = ownByPid.find(pid);
        if (known != ownByPid.end()) return known->second;
        bool ours = pid == excludePID;
        if (!ours) {
            const auto app = source.application(pid);
            ours = OwnProcesses::isOwnApplication(pid, app ? app->name : QString(),
                                                  app ? app->bundleID : std::nullopt);
        }
        ownByPid.emplace(pid, ours);
        return ours;
    };
    auto front = source.frontmostApplication();
    if (front && (front->pid == excludePID || OwnProcesses::isOwnApplication(front->pid, front->name, front->bundleID)))
        front.reset();
    const int preferred = front ? front->pid : -1;

    std::vector<Cand> cands;
    for (const auto& e : *list) {
        if (!e.layer || *e.layer != 0) continue;
        if (!e.ownerPID) continue;  // an ownerless window is never a candidate
        if (e.alpha && *e.alpha < 0.1) continue;
        if (!e.bounds) continue;
        const Rect& b = *e.bounds;
        if (!(b.width() >= 200 && b.height() >= 100)) continue;
        if (own(*e.ownerPID)) continue;
        cands.push_back({*e.ownerPID, Rect::fromTopLeft(b.minX(), b.minY(), b.width(), b.height(), screenFrame.height()),
                         b.width() * b.height()});
    }
    if (cands.empty()) return std::nullopt;

    bool anyPreferred = false;
    for (const auto& c : cands) anyPreferred = anyPreferred || c.pid == preferred;
    const Cand* best = nullptr;
    for (const auto& c : cands) {
        if (anyPreferred && c.pid != preferred) continue;
        if (!best || c.area > best->area) best = &c;  // on equal areas the front one stays
    }

    const auto app = source.application(best->pid);
    ActiveWindowInfo info;
    info.rect = best->rect;
    if (app && !app->name.isEmpty()) info.appName = app->name;
    else if (front && !front->name.isEmpty()) info.appName = front->name;
    else info.appName = QStringLiteral("qualcosa");
    if (app && app->bundleID) info.bundleID = app->bundleID;
    else if (front && front->bundleID) info.bundleID = front->bundleID;
    return info;
}

}  // namespace ActiveWindowProbe
