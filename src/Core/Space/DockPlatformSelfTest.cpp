#include "Core/Space/DockPlatformSelfTest.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Core/Space/DockHopPhysics.h"
#include "Core/Space/DockPlatformGeometry.h"
#include "Core/Space/SelfTestReport.h"

namespace DockPlatformSelfTest {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const Rect S(0, 0, 1680, 1050);
const Rect V(0, 51, 1680, 974);
const Rect C(443, 10, 794, 45);

struct DockPlatformRun {
    SelfTestReport report;

    void check(const QString& name, const QString& got, const QString& want) { report.check(name, got, want); }
    void checkBool(const QString& name, bool got, bool want) {
        check(name, SelfTestReport::boolText(got), SelfTestReport::boolText(want));
    }
    void checkNum(const QString& name, double got, double want) {
        check(name, SelfTestReport::roundedText(got), SelfTestReport::roundedText(want));
    }

    static GroundPlan standard(std::optional<Rect> dock, bool shown = true) {
        return DockPlatformGeometry::plan(dock, S, V, 0, 1680, shown);
    }

    void degrades(const QString& name, std::optional<Rect> dock) {
        const GroundPlan p = standard(dock);
        checkBool(QStringLiteral("assurdo → ") + name, !p.isDock(), true);
        checkNum(QStringLiteral("assurdo → ") + name + QStringLiteral(" pavimento a 51"), p.groundY(840), 51);
    }

    static QString vis(std::optional<Rect> dock) {
        return toString(DockPlatformGeometry::visibility(dock, S, V));
    }

    // A segment by position; a plan with fewer gives NaN fields, which fail their checks plainly.
    static FloorSegment seg(const GroundPlan& p, size_t i) {
        const auto segs = p.floorSegments();
        return i < segs.size() ? segs[i] : FloorSegment{nan, nan, nan};
    }

    void planChecks();
    void visibilityChecks();
    void filterChecks();
    void launchChecks();
};

void DockPlatformRun::planChecks() {
    const GroundPlan centred = standard(C);
    checkBool("centrato → piattaforma", centred.isDock(), true);
    check("centrato → n. segmenti", QString::number(centred.floorSegments().size()), "3");
    if (const DockPlatform* p = centred.platform()) {
        checkNum("centrato → dockXMin", p->dockXMin, 437);
        checkNum("centrato → dockXMax", p->dockXMax, 1243);
        checkNum("centrato → top Dock", p->dockTopY, 51);
        checkNum("centrato → bordo vero", p->realGroundY, 0);
        checkNum("centrato → altezza gradino", p->dockTopY - p->realGroundY, 51);
        checkBool("centrato → gradino a sinistra", p->hasLeftLedge(), true);
        checkBool("centrato → gradino a destra", p->hasRightLedge(), true);
        checkBool("centrato → isOverDock(840)", p->isOverDock(840), true);
        checkBool("centrato → isOverDock(100)", p->isOverDock(100), false);
    }
    checkNum("centrato → ground(x=100) lato sx", centred.groundY(100), 0);
    checkNum("centrato → ground(x=840) sul Dock", centred.groundY(840), 51);
    checkNum("centrato → ground(x=1600) lato dx", centred.groundY(1600), 0);
    checkNum("centrato → ground(x=437) bordo Dock", centred.groundY(437), 51);
    const FloorSegment s0 = seg(centred, 0), s1 = seg(centred, 1), s2 = seg(centred, 2);
    checkNum("centrato → seg0.xMin", s0.xMin, 0);
    checkNum("centrato → seg0.xMax == seg1.xMin", s0.xMax - s1.xMin, 0);
    checkNum("centrato → seg1.xMax == seg2.xMin", s1.xMax - s2.xMin, 0);
    checkNum("centrato → seg2.xMax", s2.xMax, 1680);
    checkBool("centrato → gradino sx ≥ minLedgeWidth", s0.xMax - s0.xMin >= DockPlatformGeometry::minLedgeWidth, true);
    checkBool("centrato → gradino dx ≥ minLedgeWidth", s2.xMax - s2.xMin >= DockPlatformGeometry::minLedgeWidth, true);

    const GroundPlan shifted = standard(Rect(20, 10, 794, 45));
    const DockPlatform* sp = shifted.platform();
    checkBool("spostato → piattaforma", sp != nullptr, true);
    check("spostato → n. segmenti (scheggia assorbita)", QString::number(shifted.floorSegments().size()), "2");
    checkNum("spostato → dockXMin spinto al bordo", sp ? sp->dockXMin : nan, 0);
    checkNum("spostato → dockXMax (820 + 6 di margine)", sp ? sp->dockXMax : nan, 820);
    checkNum("spostato → ground(x=5) è il Dock", shifted.groundY(5), 51);
    checkNum("spostato → ground(x=1500) è il bordo", shifted.groundY(1500), 0);
    checkBool("spostato → nessun gradino a sinistra", sp ? sp->hasLeftLedge() : true, false);
    checkBool("spostato → gradino a destra", sp && sp->hasRightLedge(), true);

    const GroundPlan autoHide = DockPlatformGeometry::plan(C, S, Rect(0, 0, 1680, 1025), 0, 1680, true);
    checkBool("auto-hide → nessuna piattaforma", !autoHide.isDock(), true);
    check("auto-hide → un solo segmento", QString::number(autoHide.floorSegments().size()), "1");
    checkNum("auto-hide → pavimento al bordo vero", autoHide.groundY(840), 0);

    const GroundPlan side =
        DockPlatformGeometry::plan(Rect(0, 300, 78, 500), S, Rect(80, 0, 1600, 1025), 80, 1680, true);
    checkBool("laterale → nessuna piattaforma", !side.isDock(), true);
    checkNum("laterale → pavimento invariato", side.groundY(840), 0);
    checkNum("laterale → segmento parte da xMin di gameBounds", seg(side, 0).xMin, 80);

    degrades("nil (AX non disponibile)", std::nullopt);
    degrades("largo 5px", Rect(800, 10, 5, 45));
    degrades("fuori schermo a destra", Rect(1700, 10, 400, 45));
    degrades("alto in mezzo allo schermo", Rect(443, 500, 794, 45));
    degrades("largo quanto lo schermo", Rect(0, 10, 1680, 45));
    degrades("NaN", Rect(nan, 10, nan, 45));

    checkBool("striscia 400px → nessuna piattaforma",
              !DockPlatformGeometry::plan(C, S, Rect(0, 400, 1680, 625), 0, 1680, true).isDock(), true);
    const Rect second(1680, 0, 1360, 768);
    const GroundPlan other = DockPlatformGeometry::plan(C, second, second, 1680, 3040, true);
    checkBool("2° monitor senza Dock → invariato", !other.isDock(), true);
    checkNum("2° monitor → pavimento al suo bordo", other.groundY(2000), 0);
    checkBool("Dock sull'altro monitor → principale invariato", !standard(Rect(2100, 10, 600, 45)).isDock(), true);

    bool coherent = true;
    for (double x = 0; x <= 1680; x += 7) {
        const auto s = centred.segment(x);
        if (!s || std::abs(s->y - centred.groundY(x)) > 0.001) {
            coherent = false;
            break;
        }
    }
    checkBool("centrato → segmenti coerenti con groundY", coherent, true);
}

void DockPlatformRun::visibilityChecks() {
    check("visibilità → Dock su (misurato)", vis(C), "visible");
    check("visibilità → fullscreen (misurato)", vis(Rect(443, -45, 794, 45)), "hidden");
    check("visibilità → transizione y=-21 (misurato)", vis(Rect(443, -21, 794, 45)), "unknown");
    check("visibilità → transizione y=3 (misurato)", vis(Rect(443, 3, 794, 45)), "visible");
    check("visibilità → nessuna misura", vis(std::nullopt), "unknown");
    check("visibilità → senza striscia (auto-hide)",
          toString(DockPlatformGeometry::visibility(C, S, Rect(0, 0, 1680, 1025))), "unknown");

    const GroundPlan full = standard(C, false);
    checkBool("fullscreen → nessuna piattaforma", !full.isDock(), true);
    check("fullscreen → un solo segmento", QString::number(full.floorSegments().size()), "1");
    checkNum("fullscreen → pavimento sul bordo VERO (non 51)", full.groundY(840), 0);
    checkNum("fullscreen → bordo vero anche ai lati", full.groundY(100), 0);
    const FloorSegment f0 = seg(full, 0);
    checkNum("fullscreen → segmento a tutta larghezza", f0.xMax - f0.xMin, 1680);
    checkBool("uscita dal fullscreen → gradino di nuovo", standard(C, true).isDock(), true);

    // A maximised window shrinks nothing of the bottom strip: the Dock is still measured as shown.
    check("massimizzata → Dock ancora visibile", vis(C), "visible");
    checkBool("massimizzata → gradino invariato", standard(C).isDock(), true);
}

void DockPlatformRun::filterChecks() {
    using DV = DockVisibility;
    DockVisibilityFilter f;
    check("filtro → parte da visibile", SelfTestReport::boolText(f.isVisible), "true");
    checkBool("filtro → hidden è immediato", f.update(DV::hidden, 0), false);
    f.update(DV::visible, 10.0);
    f.update(DV::visible, 10.2);
    checkBool("filtro → 0.4s di Dock su non bastano", f.update(DV::visible, 10.4), false);
    checkBool("filtro → …neanche a 0.4s", f.update(DV::visible, 10.4), false);
    checkBool("filtro → torna giù senza aver mai risalito", f.update(DV::hidden, 10.6), false);
    checkBool("filtro → 0s di risalita", f.update(DV::visible, 20.0), false);
    checkBool("filtro → 0.9s: non ancora", f.update(DV::visible, 20.9), false);
    checkBool("filtro → 1.0s: gradino di nuovo", f.update(DV::visible, 21.0), true);
    checkBool("filtro → resta su", f.update(DV::visible, 21.5), true);
    checkBool("filtro → unknown tiene lo stato (su)", f.update(DV::unknown, 22.0), true);
    check("filtro → giù", SelfTestReport::boolText(f.update(DV::hidden, 23.0)), "false");
    f.update(DV::visible, 30.0);
    f.update(DV::visible, 30.5);
    f.update(DV::unknown, 30.75);
    f.update(DV::visible, 31.0);
    checkBool("filtro → l'interruzione riazzera l'attesa", f.update(DV::visible, 31.5), false);
    checkBool("filtro → e poi risale dopo 1s pieno", f.update(DV::visible, 32.0), true);

    // Entering full screen: the Dock slides away over half a second of readings.
    DockVisibilityFilter g;
    bool last = g.isVisible;
    int changes = 0;
    for (int i = 0; i < 25; ++i) {
        const DV reading = i < 5 ? DV::visible : i < 13 ? DV::unknown : DV::hidden;
        const bool answer = g.update(reading, 100.0 + 0.05 * i);
        if (answer != last) ++changes;
        last = answer;
    }
    check("filtro → un solo cambio in tutta l'entrata in fullscreen", QString::number(changes), "1");
    checkBool("filtro → e finisce nascosto", last, false);
}

void DockPlatformRun::launchChecks() {
    constexpr double g = 1400;
    for (double h : {28.0, 51.0, 80.0, 140.0, 200.0}) {
        for (double r : {12.0, 20.0, 33.0}) {
            const QString hs = QString::number(int(h)), rs = QString::number(int(r));
            const auto up = DockHopPhysics::hop(h, r, g);
            const double tFlight = DockHopPhysics::hopFlightTime(h, g);
            const double t = r / std::max(up.vx, 0.001);
            const double y = up.vy * t - 700 * t * t;
            checkBool(QStringLiteral("salita h=%1 r=%2 → scavalca il fianco (%3≥%1)").arg(hs, rs).arg(int(y)),
                      y >= h - 0.5, true);
            const double d = up.vx * tFlight - r;
            checkBool(QStringLiteral("salita h=%1 r=%2 → atterra sul Dock (+%3px)").arg(hs, rs).arg(int(d)), d > r,
                      true);

            const auto down = DockHopPhysics::stepOff(h, r, g);
            const double tFall = DockHopPhysics::stepOffFallTime(h, g);
            const double e = down.vx * DockHopPhysics::stepOffBackTime(g);
            checkBool(QStringLiteral("discesa h=%1 r=%2 → fuori dal Dock in tempo (%3≥%2)").arg(hs, rs).arg(int(e)),
                      e >= r, true);
            const double f = down.vx * tFall;
            checkBool(QStringLiteral("discesa h=%1 r=%2 → atterra oltre il fianco (+%3px)").arg(hs, rs).arg(int(f)),
                      f > r, true);
            checkBool(QStringLiteral("tempi h=%1 → voli 0.2…1.2s (%2/%3)")
                          .arg(hs, QString::number(tFlight, 'f', 2), QString::number(tFall, 'f', 2)),
                      tFlight > 0.2 && tFlight < 1.2 && tFall > 0.2 && tFall < 1.2, true);
        }
    }
}

}  // namespace

int run() {
    DockPlatformRun r;
    SelfTestReport::line(QStringLiteral("--- DockPlatform self-test ---"));
    r.planChecks();
    r.visibilityChecks();
    r.filterChecks();
    r.launchChecks();
    const int failures = r.report.failures();
    if (failures == 0) {
        SelfTestReport::line(QStringLiteral("--- DockPlatform: TUTTO OK ---"));
        return 0;
    }
    SelfTestReport::line(QStringLiteral("--- DockPlatform: %1 FAIL ---").arg(failures));
    return 1;
}

}  // namespace DockPlatformSelfTest
