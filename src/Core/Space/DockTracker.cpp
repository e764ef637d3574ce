/*
 * Turns a slow, asynchronous Dock measurement into a ground plan. refreshIfNeeded() picks the
 * matching screen, starts a query when one is due, then works with the rectangle an earlier query
 * left behind, so a new answer takes effect at the next refresh. The visibility filter decides
 * between shown and hidden, the band holds the last accepted rectangle, and adoptPlan() replaces
 * the plan only when it differs.
 */
#include "Core/Space/DockTracker.h"

#include <cmath>

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/Space/DockPlatformGeometry.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/DesktopSource.h"

TARBIK_DEFINE_LOG(lcDockTracker, "docktracker")

namespace {
// Truncates toward zero for the log: 79.9 gives 79 and -0.5 gives 0.
QString whole(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

bool sameFrame(const Rect& a, const Rect& b) {
    // Fractional differences pass; a frame shifted by exactly 1 counts as another screen.
    return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1 &&
           std::abs(a.minX() - b.minX()) < 1 && std::abs(a.minY() - b.minY()) < 1;
}
}  // namespace

DockTracker::DockTracker(std::shared_ptr<DesktopSource> source, const Clock& clock, const Defaults& defaults,
                         QObject* parent)
    : QObject(parent), source_(std::move(source)), clock_(clock), defaults_(defaults) {}

void DockTracker::refreshIfNeeded(const Rect& worldScreenFrame, double fallbackXMin, double fallbackXMax) {
    const double now = clock_.now();

    // A changed setting is noticed at the first refresh more than 5 s after the last read; an
    // absent one counts as on.
    if (now - lastFlagCheck_ > 5) {
        lastFlagCheck_ = now;
        featureEnabled_ = defaults_.optionalBool(QStringLiteral("dock.platform")).value_or(true);
    }
    if (!featureEnabled_) {
        dockRect_.reset();
        dockBand_.reset();
        plan_.reset();
        // A fresh filter starts as visible, so switching the feature back on does not begin with
        // the one-second wait.
        visibility_ = DockVisibilityFilter{};
        return;
    }

    const auto screens = source_->screens();
    const DesktopSource::Screen* screen = nullptr;
    for (const auto& s : screens)
        if (sameFrame(s.frame, worldScreenFrame)) {
            screen = &s;
            break;
        }
    if (!screen) {
        // Rectangle, band and filter stay, so the plan can be rebuilt as soon as the screen is
        // found again.
        plan_.reset();
        return;
    }
    const Rect F = screen->frame, V = screen->visibleFrame;

    if (now - lastQuery_ >= refreshInterval && !isQuerying_) {
        lastQuery_ = now;
        // Set before the start and cleared only when the answer arrives, so this tracker's queries
        // never overlap, however slow one is.
        isQuerying_ = true;
        startQuery(screens.empty() ? F.height() : screens.front().frame.height());
    }

    const DockVisibility reading = DockPlatformGeometry::visibility(dockRect_, F, V);
    const bool shown = visibility_.update(reading, now);

    // A pointer resting on the Dock may make it magnify: such a measurement never reaches the plan.
    // The pointer is asked for (two round trips to the display) only when there is a Dock to measure.
    if (reading == DockVisibility::visible) {
        const double m = source_->pointerLocation().y;
        // With F.minY() at 0 and V.minY() at 70 the strip runs from -4 up to, but not including,
        // 94. Inside it the band keeps its earlier value.
        const bool pointerInBottomStrip = F.minY() - 4 <= m && m < V.minY() + 24;
        if (!pointerInBottomStrip) dockBand_ = dockRect_;
    }

    adoptPlan(DockPlatformGeometry::plan(dockBand_, F, V, fallbackXMin, fallbackXMax, shown), shown);
}

void DockTracker::adoptPlan(const GroundPlan& plan, bool shown) {
    // An equal plan stops here, which keeps the log to real changes.
    if (plan_ && *plan_ == plan) return;
    plan_ = plan;
    if (const DockPlatform* p = plan.platform()) {
        qCInfo(lcDockTracker).noquote() << QStringLiteral("Dock-piattaforma: gradino %1px, fascia %2…%3, bordo vero a %4")
                                               .arg(whole(p->stepHeight()), whole(p->dockXMin), whole(p->dockXMax),
                                                    whole(p->realGroundY));
    } else {
        qCInfo(lcDockTracker).noquote()
            << QStringLiteral("Dock-piattaforma: nessuna — %1, pavimento piatto a y=%2")
                   .arg(shown ? QStringLiteral("non misurabile/non applicabile")
                              : QStringLiteral("Dock NASCOSTO (fullscreen o auto-hide)"),
                        whole(plan.flatFloor()->y));
    }
}

void DockTracker::startQuery(double flipHeight) {
    // The background work sees only the source and the flip height; its answer comes back on the
    // main thread and is dropped when the tracker is gone by then.
    QPointer<DockTracker> weak(this);
    // The captured copy keeps the source alive until the query ends, even if the tracker is
    // destroyed first.
    std::shared_ptr<DesktopSource> source = source_;
    (void)QtConcurrent::run([weak, source, flipHeight] {
        const std::optional<Rect> rect = source->queryDockRect(flipHeight);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, rect] {
                // Tested on the thread that also uses the tracker, so it cannot vanish between the
                // test and the writes. An empty answer replaces the old rectangle too.
                if (!weak) return;
                weak->dockRect_ = rect;
                weak->isQuerying_ = false;
                emit weak->measured();
            },
            Qt::QueuedConnection);
    });
}
