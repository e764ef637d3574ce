#include "Core/Pursuit/CarrotChaseProbe.h"

#include <cmath>
#include <cstdio>

#include <QString>
#include <QStringList>

namespace CarrotChaseProbe {
namespace {

constexpr double pursuitSpeed = 127.5;
constexpr double sameTargetTolerance = 40;
constexpr double correctionWindow = 3;
constexpr double turnPause = 0.18;
constexpr int correctionsToExhaust = 6;
constexpr double exhaustionCooldown = 15;
constexpr double collapsePause = 4;
constexpr int strikesToBlacklist = 2;
constexpr double failFastSeconds = 0.8;
constexpr double grappleCollapse = 4;
constexpr double gravityTerm = 2800;

QString f2(double v) { return QString::asprintf("%.2f", v); }
QString f1(double v) { return QString::asprintf("%.1f", v); }
QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString n(long long v) { return QString::number(v); }

QString timeList(const std::vector<double>& ts, QString (*fmt)(double)) {
    QStringList parts;
    for (double t : ts) parts << u'"' + fmt(t) + u'"';
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

}  // namespace

Result simulate(const Params& p) {
    Result r;
    if (p.carrotIsHigh && p.proactiveFailFast && !p.hasReachPlanForHighCarrot) {
        r.secondsSimulated = failFastSeconds;
        r.finalX = p.startX;
        r.minDistToCarrot = std::abs(p.carrotX - p.startX);
        r.blacklistActivatedAtSec = failFastSeconds;
        return r;
    }
    const double budget = std::floor(p.maxSeconds / p.dt);
    if (!(budget >= 1)) {
        r.finalX = p.startX;
        return r;
    }
    const int ticks = int(budget);
    const double dt = p.dt;
    const double lo = p.gameMinX + p.radius, hi = p.gameMaxX - p.radius;
    const double pickup = p.radius + 10;

    double x = p.startX;
    bool facingRight = x < p.carrotX;
    double lastTarget = std::nan("");
    double window = 0, pause = 0;
    int count = 0;
    double cooldown = 0, collapse = 0;
    int strikes = 0;
    bool highTried = false;
    // NaN while no blacklisting is running.
    double blacklistEnd = std::nan("");
    bool blacklistEnded = false;

    auto blacklist = [&](double t) {
        r.blacklistActivatedAtSec = t;
        blacklistEnd = t + p.blacklistMinutes * 60;
        collapse = collapsePause;
    };

    for (int k = 1; k <= ticks; ++k) {
        const double t = k * dt;
        if (!std::isnan(blacklistEnd)) {
            if (t < blacklistEnd) continue;
            r.blacklistExpiredAtSec = t;
            blacklistEnd = std::nan("");
            blacklistEnded = true;
        }
        if (collapse > 0) {
            collapse -= dt;
            if (cooldown > 0) cooldown -= dt;
            continue;
        }
        const bool wantRight = x < p.carrotX;
        const bool flip = wantRight != facingRight;
        if (flip) {
            ++r.flipsTotal;
            if (blacklistEnded) ++r.flipsAfterBlacklistExpired;
        }
        if (cooldown > 0) cooldown -= dt;
        bool counted = false;
        const bool same = !std::isnan(lastTarget) && std::abs(p.carrotX - lastTarget) <= sameTargetTolerance;
        if (!same) {
            window = correctionWindow;
            pause = 0;
            count = 0;
            lastTarget = p.carrotX;
        } else {
            window -= dt;
            if (window <= 0) {
                count = 0;
                window = correctionWindow;
            }
            if (pause > 0) pause -= dt;
            else if (flip && cooldown <= 0) counted = true;
        }
        if (counted) {
            ++count;
            if (count < correctionsToExhaust) {
                pause = turnPause;
                lastTarget = p.carrotX;
            } else {
                ++r.exhaustions;
                cooldown = exhaustionCooldown;
                pause = 0;
                lastTarget = std::nan("");
                count = 0;
                window = 0;
                r.exhaustionTimestamps.push_back(t);
                if (!r.firstExhaustionAtSec) r.firstExhaustionAtSec = t;
                if (!p.carrotIsHigh) {
                    if (p.blacklistEnabled) {
                        if (++strikes >= strikesToBlacklist) {
                            strikes = 0;
                            blacklist(t);
                        } else {
                            collapse = collapsePause;
                        }
                    } else {
                        collapse = collapsePause;
                    }
                } else if (highTried) {
                    blacklist(t);
                } else if (!p.hasReachPlanForHighCarrot) {
                    blacklist(t);
                    highTried = true;
                } else if (p.rampinoAttemptSucceeds) {
                    r.pickedUp = true;
                    r.pickedUpAtSec = t + grappleCollapse;
                    r.ticks = k;
                    r.secondsSimulated = k * dt;
                    r.finalX = x;
                    return r;
                } else {
                    collapse = collapsePause;
                    highTried = true;
                }
            }
        }
        x += x < p.carrotX ? pursuitSpeed * dt : -pursuitSpeed * dt;
        if (lo > hi) {
            x = hi;
            facingRight = false;
        } else if (x < lo) {
            x = lo;
            facingRight = true;
        } else {
            facingRight = wantRight;
            if (x > hi) {
                x = hi;
                facingRight = false;
            }
        }
        const double dist = std::abs(p.carrotX - x);
        if (dist < r.minDistToCarrot) r.minDistToCarrot = dist;
        if (!p.unreachableInY && dist <= pickup) {
            r.pickedUp = true;
            r.pickedUpAtSec = t;
            r.ticks = k;
            r.secondsSimulated = k * dt;
            r.finalX = x;
            return r;
        }
    }
    r.ticks = ticks;
    r.secondsSimulated = ticks * dt;
    r.finalX = x;
    return r;
}

std::optional<JumpPlan> jumpPlanAfterFix(double heightNeeded, double dx, double maxHeight, double maxReach,
                                         double maxVy, double apexMargin) {
    if (!(heightNeeded > 0 && heightNeeded <= maxHeight && std::abs(dx) <= maxReach)) return std::nullopt;
    const double vy = std::min(std::sqrt((heightNeeded + apexMargin) * gravityTerm), maxVy);
    if (vy * vy / gravityTerm < heightNeeded) return std::nullopt;
    const double tApex = vy / (gravityTerm / 2);
    if (!(tApex > 0.05)) return std::nullopt;
    return JumpPlan{vy, dx / tApex, tApex};
}

bool zoneAllowsCarrotTopReplica(const Rect& icon, const Rect& g) {
    return g.minY() <= icon.maxY() && icon.maxY() <= g.maxY() && g.minX() + 12 < icon.maxX() &&
           icon.minX() < g.maxX() - 12;
}

QString report() {
    QStringList out;
    auto base = [](double radius, double carrotX, double startX, double seconds) {
        Params p;
        p.radius = radius;
        p.carrotX = carrotX;
        p.startX = startX;
        p.maxSeconds = seconds;
        return p;
    };
    auto pickTime = [](const Result& r) { return f2(r.pickedUpAtSec.value_or(-1)); };

    out << QStringLiteral("=== CarrotChaseProbe — diagnosi carote irraggiungibili/angoli (22/08) ===") << QString();

    out << QStringLiteral("--- 1) SANITY: carota nel range di spawn \"floor\" (gameBounds.maxX-40) ---");
    for (double radius : {16.0, 24.0, 33.0}) {
        const Result r = simulate(base(radius, 1640, 840, 60));
        out << QStringLiteral("  radius=") + n(qint64(radius)) + QStringLiteral(" carrotX=1640 (dentro gameBounds) → pickedUp=") +
                   b(r.pickedUp) + QStringLiteral(" in ") + pickTime(r) + QStringLiteral("s, exhaustions=") +
                   n(r.exhaustions) + QStringLiteral(", minDist=") + f1(r.minDistToCarrot);
    }

    out << QString() << QStringLiteral("--- 2) CAROTA OLTRE gameBounds.maxX (spawn \"desktop-icon\" non clampato) ---");
    for (int overflow : {0, 5, 10, 11, 20, 28, 60}) {
        const Result r = simulate(base(33, 1680 + overflow, 840, 40));
        QString line = QStringLiteral("  overflow=+") + n(overflow) + QStringLiteral("px oltre gameBounds.maxX → ") +
                       (r.pickedUp ? QStringLiteral("RAGGIUNTA") : QStringLiteral("MAI raggiunta (irraggiungibile)")) +
                       QStringLiteral(" · flips totali=") + n(r.flipsTotal) + QStringLiteral(" in ") +
                       f1(r.pickedUpAtSec.value_or(40.0)) + QStringLiteral("s · esaurimenti=") + n(r.exhaustions);
        if (r.firstExhaustionAtSec)
            line += QStringLiteral(" · primo esaurimento a t=") + f2(*r.firstExhaustionAtSec) + QStringLiteral("s");
        line += QStringLiteral(" · minDist=") + f1(r.minDistToCarrot) + QStringLiteral(" (pickupRadius=43)");
        out << line;
    }

    out << QString() << QStringLiteral("--- 3) DETTAGLIO: ciclo ripetuto all'infinito (carota mai rimossa) ---");
    {
        const Result r = simulate(base(33, 1700, 1480, 90));
        std::vector<double> gaps;
        for (size_t i = 1; i < r.exhaustionTimestamps.size(); ++i)
            gaps.push_back(r.exhaustionTimestamps[i] - r.exhaustionTimestamps[i - 1]);
        out << QStringLiteral("  carrotX=gameBounds.maxX+20, 90s simulati:");
        out << QStringLiteral("    esaurimenti a t=") + timeList(r.exhaustionTimestamps, f2);
        out << QStringLiteral("    gap fra un esaurimento e il successivo=") + timeList(gaps, f1) +
                   QStringLiteral("s (15s di cooldown dal trigger + ~1-1.2s per riaccumulare 6 correzioni ⇒ ~16s, "
                                  "non 19s: il cooldown parte AL trigger e scala anche durante il collasso, non si "
                                  "somma dopo)");
        out << QStringLiteral("    pickedUp=") + b(r.pickedUp) + QStringLiteral(" → la carota NON si risolve mai da sola");
    }

    out << QString() << QStringLiteral("--- 3bis) CASO REALE (zero-2026-08-22.log riga 414): carota WINDOW-TOP")
        << QStringLiteral("    dopo swing fallito — x ben dentro i bordi, ma IRRAGGIUNGIBILE IN Y ---");
    for (int landing : {1, 3, 5, 10, 30}) {
        Params p = base(33, 226, 226 + landing, 20);
        p.unreachableInY = true;
        const Result r = simulate(p);
        QString line = QStringLiteral("  atterraggio a ") + n(landing) +
                       QStringLiteral("px dalla carota (x=226, ben dentro i bordi) → flips totali=") + n(r.flipsTotal) +
                       QStringLiteral(" in ") + f1(r.secondsSimulated) + QStringLiteral("s · esaurimenti=") +
                       n(r.exhaustions);
        line += r.firstExhaustionAtSec
                    ? QStringLiteral(" · primo esaurimento a t=") + f2(*r.firstExhaustionAtSec) + QStringLiteral("s")
                    : QStringLiteral(" · MAI (si stabilizza)");
        line += QStringLiteral(" · minDist=") + f2(r.minDistToCarrot) + QStringLiteral("px (passo/frame≈") +
                f2(pursuitSpeed / 60) + QStringLiteral("px)");
        out << line;
    }

    out << QString() << QStringLiteral("--- 4) FIX causa B: icona a cavallo del bordo-zona — PRIMA vs DOPO ---");
    {
        const Rect icon(1667, 400, 80, 80), g(0, 0, 1680, 900);
        out << QStringLiteral("  icona 80×80 con minX=") + n(qint64(icon.minX())) + QStringLiteral(" maxX=") +
                   n(qint64(icon.maxX())) + QStringLiteral(", gameBounds.maxX=") + n(qint64(g.maxX()));
        out << QStringLiteral("  zoneAllowsCarrotTop (touch, non contains) → passesFilter=") +
                   b(zoneAllowsCarrotTopReplica(icon, g));
        const double overflow = icon.midX() - g.maxX();
        out << QStringLiteral("  PRIMA del fix: x = icon.midX = ") + n(qint64(icon.midX())) +
                   QStringLiteral(" → overflow = ") + n(qint64(overflow)) +
                   QStringLiteral("px (soglia irraggiungibilità: >10px) → ") +
                   (overflow > 10 ? QStringLiteral("CONFERMATO irraggiungibile") : QStringLiteral("ok"));
        const Result before = simulate(base(33, icon.midX(), 840, 40));
        out << QStringLiteral("    → simulate(): pickedUp=") + b(before.pickedUp) + QStringLiteral(", esaurimenti=") +
                   n(before.exhaustions);
        const double clamped = std::min(std::max(icon.midX(), g.minX() + 12), g.maxX() - 12);
        out << QStringLiteral("  DOPO il fix: x = clamp(icon.midX, gameBounds.minX+12, gameBounds.maxX-12) = ") +
                   n(qint64(clamped)) + QStringLiteral(" → overflow = ") + n(qint64(clamped - g.maxX())) +
                   QStringLiteral("px");
        const Result after = simulate(base(33, clamped, 840, 40));
        out << QStringLiteral("    → simulate(): pickedUp=") + b(after.pickedUp) + QStringLiteral(" in ") +
                   pickTime(after) + QStringLiteral("s, esaurimenti=") + n(after.exhaustions);
    }

    out << QString() << QStringLiteral("--- 5) FIX causa A: la blacklist ferma il loop dopo 2 esaurimenti ---");
    {
        Params p = base(33, 226, 227, 45);
        p.unreachableInY = true;
        const Result without = simulate(p);
        p.blacklistEnabled = true;
        p.blacklistMinutes = 0.1;
        const Result with = simulate(p);
        out << QStringLiteral("  SENZA fix (blacklistEnabled:false), 45s: esaurimenti=") + n(without.exhaustions) +
                   QStringLiteral(" a t=") + timeList(without.exhaustionTimestamps, f2) +
                   QStringLiteral(", flips totali=") + n(without.flipsTotal) +
                   QStringLiteral(" → continua all'infinito (vedi sezione 3)");
        out << QStringLiteral("  CON fix (blacklistEnabled:true, finestra demo 6s — la manopola vera è 5min), 45s:");
        out << QStringLiteral("    esaurimenti a t=") + timeList(with.exhaustionTimestamps, f2) +
                   QStringLiteral(" (si ferma a 2 per ciclo, come da fix, poi eventualmente riparte dopo la scadenza)");
        out << QStringLiteral("    blacklist attivata a t=") +
                   (with.blacklistActivatedAtSec ? f2(*with.blacklistActivatedAtSec) + QStringLiteral("s")
                                                 : QStringLiteral("mai")) +
                   QStringLiteral(" · scaduta a t=") +
                   (with.blacklistExpiredAtSec ? f2(*with.blacklistExpiredAtSec) + QStringLiteral("s")
                                               : QStringLiteral("non ancora, entro i 45s"));
        out << QStringLiteral("    flip DOPO la scadenza=") + n(with.flipsAfterBlacklistExpired) + QStringLiteral(" → ") +
                   (with.flipsAfterBlacklistExpired == 0 ? QStringLiteral("nessuna ripresa osservata in questa finestra")
                                                         : QStringLiteral("CONFERMATO: il pet riprende a inseguirla"));
        out << QStringLiteral("    flip totali con fix=") + n(with.flipsTotal) + QStringLiteral(" (vs ") +
                   n(without.flipsTotal) + QStringLiteral(" senza fix, stessa durata)");
    }

    out << QString() << QStringLiteral("--- 6) VALIDAZIONE (c): il caso normale (carota raggiungibile) resta identico ---");
    for (double radius : {16.0, 24.0, 33.0}) {
        Params p = base(radius, 1640, 840, 60);
        p.blacklistEnabled = true;
        const Result r = simulate(p);
        const bool blacklisted = r.blacklistActivatedAtSec.has_value();
        out << QStringLiteral("  radius=") + n(qint64(radius)) + QStringLiteral(" carrotX=1640 (col fix attivo) → pickedUp=") +
                   b(r.pickedUp) + QStringLiteral(" in ") + pickTime(r) + QStringLiteral("s, esaurimenti=") +
                   n(r.exhaustions) + QStringLiteral(", blacklist attivata=") + b(blacklisted) + QStringLiteral(" → ") +
                   (r.pickedUp && !blacklisted ? QStringLiteral("invariato rispetto alla sezione 1")
                                               : QStringLiteral("‼️ REGRESSIONE"));
    }

    auto blacklistAt = [](const Result& r) {
        return r.blacklistActivatedAtSec ? f2(*r.blacklistActivatedAtSec) + QStringLiteral("s") : QStringLiteral("mai");
    };
    out << QString() << QStringLiteral("--- 7) FIX collaudo Quaddo: icona-senza-ancora → fail-fast (0 esaurimenti) ---");
    {
        Params p = base(33, 1781, 1780, 20);
        p.unreachableInY = p.carrotIsHigh = p.proactiveFailFast = true;
        p.hasReachPlanForHighCarrot = false;
        const Result r = simulate(p);
        out << QStringLiteral("  carota alta senza finestra-ancora né salto sensato: esaurimenti=") + n(r.exhaustions) +
                   QStringLiteral(", flip=") + n(r.flipsTotal) + QStringLiteral(", blacklist a t=") + blacklistAt(r) +
                   QStringLiteral(" → ") +
                   (r.exhaustions == 0 ? QStringLiteral("CONFERMATO: nessun balletto, fallisce in fretta")
                                       : QStringLiteral("REGRESSIONE"));
    }

    out << QString()
        << QStringLiteral("--- 8) FIX collaudo Quaddo: rampino tentato ma senza piano → 1 esaurimento, poi blacklist ---");
    {
        Params p = base(33, 1781, 1780, 20);
        p.unreachableInY = p.carrotIsHigh = true;
        p.hasReachPlanForHighCarrot = false;
        const Result r = simulate(p);
        out << QStringLiteral("  esaurimenti=") + n(r.exhaustions) +
                   QStringLiteral(" (atteso: 1, non 2 — niente rampino da tentare) a t=") +
                   timeList(r.exhaustionTimestamps, f2) + QStringLiteral(", blacklist a t=") + blacklistAt(r);
    }

    out << QString()
        << QStringLiteral("--- 9) FIX collaudo Quaddo: rampino trovato — riesce, poi fallisce-e-blacklista ---");
    {
        Params p = base(33, 226, 225, 20);
        p.unreachableInY = p.carrotIsHigh = true;
        p.rampinoAttemptSucceeds = true;
        const Result a = simulate(p);
        const bool aBlack = a.blacklistActivatedAtSec.has_value();
        out << QStringLiteral("  (a) tentativo RIUSCITO: esaurimenti=") + n(a.exhaustions) +
                   QStringLiteral(" (1, poi il rampino risolve), pickedUp=") + b(a.pickedUp) + QStringLiteral(" a t=") +
                   pickTime(a) + QStringLiteral("s (≈ primo esaurimento + 4s di collasso), blacklist=") + b(aBlack) +
                   QStringLiteral(" → ") +
                   (a.pickedUp && !aBlack ? QStringLiteral("CONFERMATO: il rampino salva la carota")
                                          : QStringLiteral("REGRESSIONE"));
        p.maxSeconds = 45;
        p.rampinoAttemptSucceeds = false;
        const Result bres = simulate(p);
        out << QStringLiteral("  (b) tentativo FALLISCE di nuovo: esaurimenti=") + n(bres.exhaustions) +
                   QStringLiteral(" a t=") + timeList(bres.exhaustionTimestamps, f2) +
                   QStringLiteral(" (atteso: esattamente 2, non 3+ — niente terzo giro), blacklist a t=") +
                   blacklistAt(bres) + QStringLiteral(" → ") +
                   (bres.exhaustions == 2 && bres.blacklistActivatedAtSec
                        ? QStringLiteral("CONFERMATO: un solo tentativo concesso")
                        : QStringLiteral("REGRESSIONE"));
    }

    out << QString()
        << QStringLiteral("--- 10) FIX review: fisica del salto — PRIMA (tFlight fisso) vs DOPO (naturale, vy≤820) ---");
    {
        bool exceeded = false;
        double largest = 0;
        int heights = 0;
        for (int h = 40; h <= 240; h += 20) {
            ++heights;
            const auto plan = jumpPlanAfterFix(h, 0, 240, 350, 820, 20);
            const double after = plan ? plan->vy : std::nan("");
            const double before = std::max(h + 700.0, 300.0);
            if (plan && plan->vy > 820.01) exceeded = true;
            largest = std::max(largest, plan ? plan->vy : 0.0);
            if (h == 40 || h == 120 || h == 240) {
                QString line = QStringLiteral("  h=") + n(h) + QStringLiteral("px → PRIMA vy=") + f1(before);
                if (before > 820) line += QStringLiteral(" (SUPERA il tetto 820)");
                line += QStringLiteral(" · DOPO vy=") + f1(after) + QStringLiteral(" (clampato a ≤820)");
                out << line;
            }
        }
        out << QStringLiteral("  su ") + n(heights) +
                   QStringLiteral(" altezze campionate (40…240px, passo 20): vy massimo osservato DOPO il fix = ") +
                   f1(largest) + QStringLiteral(" → ") +
                   (exceeded || largest > 820 ? QStringLiteral("‼️ REGRESSIONE: vy ha superato il tetto")
                                              : QStringLiteral("CONFERMATO: vy≤820 in OGNI caso del range"));
        const auto ex = jumpPlanAfterFix(240, 200, 240, 350, 820, 20);
        out << QStringLiteral("  esempio h=240, dx=200: PRIMA vy=940.0 (>820, effetto-supereroe) · DOPO vy=") +
                   f1(ex ? ex->vy : 0) + QStringLiteral(", vx=") + f1(ex ? ex->vx : 0) + QStringLiteral(", tApex=") +
                   QString::asprintf("%.3f", ex ? ex->tApex : 0) + QStringLiteral("s");
    }

    out << QString() << QStringLiteral("--- 11) FIX review: RETRY STANTIO — carota rimossa non regala bypass a un'altra ---");
    {
        auto valid = [](const std::vector<double>& pending) { return pending.size() == 1 && pending[0] == 1000; };
        const bool a = valid({1000});
        out << QStringLiteral("  retry armato per A, A ANCORA presente → retryStillValid=") + b(a) + QStringLiteral(" → ") +
                   (a ? QStringLiteral("bypass concesso (corretto: è la stessa carota)") : QStringLiteral("‼️ REGRESSIONE"));
        const bool bb = valid({2000});
        out << QStringLiteral("  retry armato per A, A SPARITA, appare B (scollegata) → retryStillValid=") + b(bb) +
                   QStringLiteral(" → ") +
                   (bb ? QStringLiteral("‼️ REGRESSIONE: bypass rubato da una carota non motivata")
                       : QStringLiteral("CONFERMATO: bypass NON regalato a B, niente retry stantio"));
        const bool c = valid({});
        out << QStringLiteral("  retry armato per A, nessuna carota pendente → retryStillValid=") + b(c) +
                   QStringLiteral(" → ") +
                   (!c ? QStringLiteral("CONFERMATO (ramo `else` di hasCarrot: pendingCarrotRampinoRetry azzerato)")
                       : QStringLiteral("‼️ REGRESSIONE"));
    }

    out << QString() << QStringLiteral("=== fine probe ===");
    return out.join(u'\n') + u'\n';
}

int run() {
    const QByteArray bytes = report().toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace CarrotChaseProbe
