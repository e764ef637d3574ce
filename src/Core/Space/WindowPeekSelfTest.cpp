/*
 * Runs the peek functions on fixed numbers and prints one line per check. run calls four
 * independent groups, geometry, start guard, rate limit and cancel, which share only the report
 * and its failure count. The geometry works on literal rectangles, and the cancel group builds a
 * fresh Pet for each case, so no group depends on what another left behind.
 */
#include "Core/Space/WindowPeekSelfTest.h"

#include <cmath>

#include "Core/Pet/Pet.h"
#include "Core/Space/SelfTestReport.h"
#include "Core/Space/WindowPeekCancel.h"
#include "Core/Space/WindowPeekGeometry.h"

namespace WindowPeekSelfTest {
namespace {

using WindowPeekGeometry::compute;

// With the depth below, the pet's target lies 40 × 0.85 = 34 under the clip line, the literal that
// the depth check expects. Changing either constant means changing that literal too.
constexpr double radius = 40;
constexpr double depth = 0.85;

struct WindowPeekRun {
    SelfTestReport report;

    // Unlike the text check in the report, a pass prints only the name; the two values appear only
    // on failure.
    void check(const QString& name, bool got, bool want) {
        if (got == want) report.pass(name);
        else
            report.fail(name + QStringLiteral(": got ") + SelfTestReport::boolText(got) + QStringLiteral(", want ") +
                        SelfTestReport::boolText(want));
    }
    // The tolerance is inclusive and absolute, in the units of the values compared.
    void near(const QString& name, double got, double want, double tolerance) {
        if (std::abs(got - want) <= tolerance) report.pass(name + QStringLiteral(": ") + SelfTestReport::shortestText(got));
        else
            report.fail(name + QStringLiteral(": got ") + SelfTestReport::shortestText(got) + QStringLiteral(", want ~") +
                        SelfTestReport::shortestText(want));
    }

    void geometry();
    void guard();
    void rateLimit();
    void cancel();
};

void WindowPeekRun::geometry() {
    const Rect S(0, 0, 1440, 900);
    {
        // The plain case: a window wholly on the screen and wider than the minimum span of 96, so
        // its own edges, top and centre come through unclamped.
        const Rect W(200, 300, 600, 400);
        const auto g = compute(W, S, radius, depth);
        near("bordo finestra: clipY = top finestra", g.clipY, W.maxY(), 0.5);
        near("bordo finestra: targetX = centro finestra", g.targetX, W.midX(), 0.5);
        check("bordo finestra: targetY sotto la clip line", g.targetY < g.clipY, true);
        near("bordo finestra: profondità sotto il bordo", g.clipY - g.targetY, 34, 0.5);
        check("bordo finestra: clip dentro lo span orizzontale",
              W.minX() - 0.01 <= g.clipMinX && g.clipMaxX <= W.maxX() + 0.01, true);
    }
    {
        // This window runs past the right and top of the screen. The clip becomes 1300 to 1440,
        // the line drops to 898, and the window's centre at 1500 is pulled back to 1440.
        const auto g = compute(Rect(1300, 850, 400, 300), S, radius, depth);
        check("clamp: clipY non supera lo schermo", g.clipY <= S.maxY() - 1.9, true);
        check("clamp: clipMaxX non supera lo schermo", g.clipMaxX <= S.maxX() + 0.01, true);
        check("clamp: targetX resta dentro lo schermo", S.minX() <= g.targetX && g.targetX <= S.maxX(), true);
    }
    {
        // A window 20 wide is widened about its centre at 710 to the minimum span of 96, from 662
        // to 758.
        const auto g = compute(Rect(700, 300, 20, 300), S, radius, depth);
        check("finestra stretta: clip allargato oltre i 20pt originali", g.clipMaxX - g.clipMinX > 20, true);
        check("finestra stretta: clip resta dentro lo schermo", S.minX() <= g.clipMinX && g.clipMaxX <= S.maxX(), true);
    }
    {
        // A screen with a negative origin catches arithmetic that assumes it starts at zero. The
        // window's top is at 450 and its centre at −950, both inside the screen.
        const Rect S2(-1440, -200, 1440, 900), W(-1200, 100, 500, 350);
        const auto g = compute(W, S2, radius, depth);
        near("secondo monitor: clipY = top finestra", g.clipY, W.maxY(), 0.5);
        check("secondo monitor: targetX dentro lo schermo secondario", S2.minX() <= g.targetX && g.targetX <= S2.maxX(),
              true);
    }
    {
        // The strip covers y 896 to 900. The clip line is held 2 below the screen's top, at 898,
        // which is why that check allows a tolerance of 3.
        const Rect strip = WindowPeekGeometry::fallbackStrip(S);
        const auto g = compute(strip, S, radius, depth);
        near("degradazione: strip al bordo superiore schermo", strip.maxY(), S.maxY(), 0.5);
        near("degradazione: clipY ~ bordo schermo", g.clipY, S.maxY(), 3.0);
        check("degradazione: clip copre (quasi) tutta la larghezza schermo", S.width() * 0.9 < g.clipMaxX - g.clipMinX,
              true);
    }
}

void WindowPeekRun::guard() {
    using WindowPeekGeometry::StartFacts;
    // The one combination that permits a start. Each case below changes a single fact on a copy,
    // so a failure points to the condition responsible.
    const StartFacts clear{.idleOrWalking = true};
    auto with = [&](auto change) {
        StartFacts f = clear;
        change(f);
        return WindowPeekGeometry::mayStart(f);
    };
    check("guardia: parte libero senza blocchi", WindowPeekGeometry::mayStart(clear), true);
    check("guardia: blocca se non walk/idle", with([](StartFacts& f) { f.idleOrWalking = false; }), false);
    check("guardia: blocca col 📌 freeze", with([](StartFacts& f) { f.pinned = true; }), false);
    check("guardia: blocca durante la caccia", with([](StartFacts& f) { f.hunting = true; }), false);
    check("guardia: blocca col laser acceso", with([](StartFacts& f) { f.laserOn = true; }), false);
    check("guardia: blocca durante un cameo", with([](StartFacts& f) { f.cameoFlying = true; }), false);
    check("guardia: blocca in modalità gioco", with([](StartFacts& f) { f.gameMode = true; }), false);
}

void WindowPeekRun::rateLimit() {
    // Taken from the built-in settings, 1620 s, so the checks follow the default if it changes.
    const double gap = WindowPeekGeometry::Settings{}.minGap;
    const double now = 5000;
    check("rate-limit: mai partito prima → non limitato", WindowPeekGeometry::isRateLimited(now, 0, gap), false);
    // One second since the last peek is well inside the gap.
    check("rate-limit: appena partito → limitato", WindowPeekGeometry::isRateLimited(now, now - 1, gap), true);
    // Here the clock reads 6621 and the last peek was at 5000: the 1621 s between them are just
    // past the limit.
    check("rate-limit: gap superato → non più limitato", WindowPeekGeometry::isRateLimited(now + gap + 1, now, gap),
          false);
}

void WindowPeekRun::cancel() {
    {
        Pet pet;
        pet.setState(PetState::hiding, 10);
        pet.hidingIsWindowPeek = true;
        pet.windowPeekRevealing = true;
        pet.hidingDoorX = 321;
        pet.hidingDoorY = 456;
        // The target equals the pet's current position and differs from the door, so a cancel that
        // did nothing, or went to the target, would fail the position checks.
        pet.windowPeekTargetX = 700;
        pet.windowPeekTargetY = 666;
        pet.x = 700;
        pet.y = 666;
        WindowPeekCancel::apply(pet);
        near("cancel a metà reveal: x torna al punto di sparizione", pet.x, 321, 0.5);
        near("cancel a metà reveal: y torna al punto di sparizione (surf.y)", pet.y, 456, 0.5);
        check("cancel a metà reveal: hidingIsWindowPeek azzerato", !pet.hidingIsWindowPeek, true);
        check("cancel a metà reveal: windowPeekRevealing azzerato", !pet.windowPeekRevealing, true);
    }
    {
        // A walking pet is stopped by the state test in apply, before the peek flag matters.
        Pet pet;
        pet.setState(PetState::walk, 0);
        pet.x = 111;
        pet.y = 222;
        WindowPeekCancel::apply(pet);
        near("cancel fuori capolino: x invariato (no-op)", pet.x, 111, 0.5);
        near("cancel fuori capolino: y invariato (no-op)", pet.y, 222, 0.5);
    }
    {
        // The state is hiding, so only the peek flag tells this pet from a peeking one. The door
        // is far from the pet, and a wrong move would show.
        Pet pet;
        pet.setState(PetState::hiding, 10);
        pet.hidingIsWindowPeek = false;
        pet.hidingDoorX = 50;
        pet.hidingDoorY = 60;
        pet.x = 999;
        pet.y = 999;
        WindowPeekCancel::apply(pet);
        near("cancel su nascondino classico: x invariato (no-op)", pet.x, 999, 0.5);
        near("cancel su nascondino classico: y invariato (no-op)", pet.y, 999, 0.5);
    }
}

}  // namespace

int run() {
    WindowPeekRun r;
    r.geometry();
    r.guard();
    r.rateLimit();
    r.cancel();
    const int failures = r.report.failures();
    SelfTestReport::line(failures == 0 ? QStringLiteral("--- Esito: TUTTO OK ---")
                                       : QStringLiteral("--- Esito: %1 FALLIMENTI ---").arg(failures));
    // The exit status only says whether something failed; the number of failures is in the last
    // printed line.
    return failures == 0 ? 0 : 1;
}

}  // namespace WindowPeekSelfTest
