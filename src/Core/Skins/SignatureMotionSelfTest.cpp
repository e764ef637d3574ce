#include "Core/Skins/SignatureMotionSelfTest.h"

#include <algorithm>
#include <cmath>

#include "Core/Skins/SignatureMotion.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/Space/SelfTestReport.h"

namespace {

using MotionEasing = SpriteMotion::Easing;
using MotionKind = SpriteMotion::Kind;
using MotionPhaseKind = SignatureMotionPhase::Kind;

const QByteArray motionManifest =
    "{\"canvas\": {\"w\": 64, \"h\": 64, \"baseline_y\": 60, \"char_top\": 10},\n \"actions\": {\n   "
    "\"capriola_indietro\": {\"loop\": false, \"fps\": 10,\n      \"motion\": {\"kind\": \"displace\", \"dx\": -40, "
    "\"dy\": 0, \"easing\": \"easeInOutCubic\", \"duration\": \"auto\"}},\n   \"dash\": {\"loop\": false, \"fps\": 12, "
    "\"motion\": {\"kind\": \"displace\", \"dx\": 220, \"duration\": 0.35}},\n   \"backflip\": {\"loop\": false, "
    "\"fps\": 8, \"motion\": {\"kind\": \"arc\", \"height\": 120, \"reach\": -60, \"apexFrame\": 3}},\n   \"idle\": "
    "{\"loop\": true, \"fps\": 6},\n   \"teletrasporto\": {\"loop\": false, \"motion\": {\"kind\": \"teleport\", "
    "\"dx\": 10}},\n   \"rotto\": {\"loop\": false, \"fps\": 5, \"motion\": \"boh\"},\n   \"approssimativo\": "
    "{\"motion\": {\"kind\": \"displace\", \"dx\": 5, \"easing\": \"bounce\", \"duration\": \"presto\", \"ignota\": "
    "1}},\n   \"arc_piatto\": {\"motion\": {\"kind\": \"arc\", \"height\": 0, \"reach\": 50}}\n }}";
const QByteArray listManifest =
    "{\"actions\": {\n   \"solo\": {\"motion\": {\"kind\": \"displace\", \"dx\": -40}},\n   \"combo\": {\"motion\": "
    "[{\"kind\": \"arc\", \"height\": 120, \"fromFrame\": 0, \"toFrame\": 4},\n                         {\"kind\": "
    "\"displace\", \"dx\": 40, \"fromFrame\": 5}]},\n   \"rotta\": {\"motion\": 42}\n }}";
const QByteArray anchorsManifest =
    "{\"actions\": {\"kamehameha\": {\"anchors\": {\"muzzle\": {\"0\": [30, 40]}}},\n             \"rotta\": "
    "{\"anchors\": \"boh\"}}}";
const QByteArray offsetsManifest =
    "{\"actions\": {\n   \"walk\": {\"loop\": true, \"fps\": 4, \"frameOffsets\": {\"2\": [3, 0], \"5\": [0, -1]}},\n "
    "  \"idle\": {\"loop\": true},\n   \"rotto\": {\"frameOffsets\": \"boh\"},\n   \"strano\": {\"frameOffsets\": "
    "{\"1\": [4], \"x\": [1, 2], \"3\": [2, 5]}}\n }}";
const QByteArray stylesManifest =
    "{\"carriedStyle\": \"pendulum\", \"jumpStyle\": \"charge\", \"swingStyle\": \"ladder\",\n \"landingStyle\": "
    "\"hero\", \"actions\": {}}";

class MotionChecks {
public:
    SelfTestReport r;

    void check(const QString& label, const QString& got, const QString& want) { r.check(label, got, want); }
    void checkBool(const QString& label, bool got, bool want) {
        r.check(label, SelfTestReport::boolText(got), SelfTestReport::boolText(want));
    }
    void checkNear(const QString& label, double got, double want, double tol) {
        if (std::abs(got - want) <= tol) {
            r.pass(label + QStringLiteral(": ") + QString::asprintf("%.3f", got) + QStringLiteral(" ≈ ") +
                   QString::asprintf("%.3f", want));
        } else {
            r.fail(label + QStringLiteral(": got ") + SelfTestReport::shortestText(got) + QStringLiteral(", want ") +
                   SelfTestReport::shortestText(want) + QStringLiteral(" (±") + SelfTestReport::shortestText(tol) +
                   QStringLiteral(")"));
        }
    }
    void failLine(const QString& text) { r.fail(text); }
};

QString motionKindName(const std::optional<SpriteMotion>& m) {
    if (!m) return QStringLiteral("nil");
    switch (m->kind) {
    case MotionKind::none: return QStringLiteral("none");
    case MotionKind::displace: return QStringLiteral("displace");
    case MotionKind::arc: return QStringLiteral("arc");
    }
    return QStringLiteral("nil");
}

QString easingName(MotionEasing e) {
    switch (e) {
    case MotionEasing::linear: return QStringLiteral("linear");
    case MotionEasing::easeOutQuad: return QStringLiteral("easeOutQuad");
    case MotionEasing::easeInOutCubic: return QStringLiteral("easeInOutCubic");
    }
    return QStringLiteral("nil");
}

QString motionEasingName(const std::optional<SpriteMotion>& m) { return m ? easingName(m->easing) : QStringLiteral("nil"); }
QString sNum(double v) { return SelfTestReport::shortestText(v); }

SpriteMotion displaceSeg(double dx, MotionEasing e = MotionEasing::easeOutQuad, std::optional<int> from = std::nullopt,
                         std::optional<int> to = std::nullopt) {
    SpriteMotion m;
    m.kind = MotionKind::displace;
    m.dx = dx;
    m.easing = e;
    m.fromFrame = from;
    m.toFrame = to;
    return m;
}

SpriteMotion arcSeg(double height, double reach, std::optional<int> apex = std::nullopt,
                    std::optional<int> from = std::nullopt, std::optional<int> to = std::nullopt) {
    SpriteMotion m;
    m.kind = MotionKind::arc;
    m.height = height;
    m.reach = reach;
    m.apexFrame = apex;
    m.fromFrame = from;
    m.toFrame = to;
    return m;
}

std::vector<SignatureMotionPhase> phasesOf(const std::vector<SpriteMotion>& segs, bool list, int n = 10,
                                           double fps = 10, double facing = 1) {
    return SignatureMotionMath::buildPhases(segs, list, n, fps, 1400, facing, 1);
}

SignatureMotionPlan planOf(const std::vector<SignatureMotionPhase>& phases, int n = 10) {
    SignatureMotionPlan p;
    p.phases = phases;
    p.frameCount = n;
    for (const auto& ph : phases) p.nominalCycleDuration += ph.duration;
    p.cyclesPlanned = 1;
    p.cycleStart = p.phaseStart = 100.0;
    p.originX = 500;
    p.originY = 80;
    return p;
}

double totalDuration(const std::vector<SignatureMotionPhase>& phases) {
    double t = 0;
    for (const auto& p : phases) t += p.duration;
    return t;
}

QString kindLetters(const std::vector<SignatureMotionPhase>& phases, bool threeLetters) {
    QString s;
    for (const auto& p : phases) {
        if (p.kind == MotionPhaseKind::ground) s += QLatin1Char('g');
        else if (!threeLetters || p.kind == MotionPhaseKind::arc) s += QLatin1Char('a');
        else s += QLatin1Char('d');
    }
    return s;
}

void sectionDecode(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- manifest: decode di `motion` ---"));
    const auto probed = SkinPackage::probeActionMotions(motionManifest);
    c.checkBool(QStringLiteral("manifest con `motion` (anche malformato) decodifica"), probed.has_value(), true);
    const SkinPackage::MotionPerAction table = probed.value_or(SkinPackage::MotionPerAction{});
    const auto at = [&](const char* name) -> std::optional<SpriteMotion> {
        const auto it = table.find(QString::fromLatin1(name));
        return it == table.end() ? std::nullopt : it->second;
    };
    c.check(QStringLiteral("azioni lette"), QString::number(table.size()), QStringLiteral("8"));
    const auto capriola = at("capriola_indietro");
    c.check(QStringLiteral("capriola: kind"), motionKindName(capriola), QStringLiteral("displace"));
    c.check(QStringLiteral("capriola: dx"), capriola ? sNum(capriola->dx) : QStringLiteral("nil"), QStringLiteral("-40.0"));
    c.check(QStringLiteral("capriola: easing"), motionEasingName(capriola), QStringLiteral("easeInOutCubic"));
    c.checkBool(QStringLiteral("capriola: duration auto"), capriola && capriola->duration.isAuto(), true);
    c.checkBool(QStringLiteral("capriola: attivo"), capriola && capriola->isActive(), true);
    const auto dash = at("dash");
    c.check(QStringLiteral("dash: duration esplicita"),
            dash ? QString::number(dash->duration.seconds.value_or(-1)) : QStringLiteral("nil"), QStringLiteral("0.35"));
    c.check(QStringLiteral("dash: easing default"), motionEasingName(dash), QStringLiteral("easeOutQuad"));
    const auto backflip = at("backflip");
    c.check(QStringLiteral("backflip: kind"), motionKindName(backflip), QStringLiteral("arc"));
    c.check(QStringLiteral("backflip: height/reach"),
            backflip ? sNum(backflip->height) + QLatin1Char('/') + sNum(backflip->reach) : QStringLiteral("nil"),
            QStringLiteral("120.0/-60.0"));
    c.check(QStringLiteral("backflip: apexFrame"),
            backflip && backflip->apexFrame ? QString::number(*backflip->apexFrame) : QStringLiteral("nil"),
            QStringLiteral("3"));
    c.checkBool(QStringLiteral("idle: nessun motion → nil"), !at("idle").has_value(), true);
    const auto teleport = at("teletrasporto");
    c.check(QStringLiteral("kind sconosciuto → none"), motionKindName(teleport), QStringLiteral("none"));
    c.checkBool(QStringLiteral("kind sconosciuto → non attivo"), teleport && teleport->isActive(), false);
    c.checkBool(QStringLiteral("`motion` non-oggetto → nil (isolato, non rompe il manifest)"), !at("rotto").has_value(),
                true);
    const auto approx = at("approssimativo");
    c.check(QStringLiteral("easing sconosciuto → easeOutQuad"), motionEasingName(approx), QStringLiteral("easeOutQuad"));
    c.checkBool(QStringLiteral("duration non numerica → auto"), approx && approx->duration.isAuto(), true);
    c.check(QStringLiteral("chiave ignota ignorata, dx letto"), approx ? sNum(approx->dx) : QStringLiteral("nil"),
            QStringLiteral("5.0"));
    const auto flat = at("arc_piatto");
    c.checkBool(QStringLiteral("arc con height 0 → non attivo"), flat && flat->isActive(), false);
}

void sectionEasing(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- easing ---"));
    using SignatureMotionMath::ease;
    for (const MotionEasing e : {MotionEasing::linear, MotionEasing::easeOutQuad, MotionEasing::easeInOutCubic}) {
        c.checkNear(easingName(e) + QStringLiteral("(0) = 0"), ease(e, 0), 0, 1e-9);
        c.checkNear(easingName(e) + QStringLiteral("(1) = 1"), ease(e, 1), 1, 1e-9);
    }
    c.checkNear(QStringLiteral("linear(0.5)"), ease(MotionEasing::linear, 0.5), 0.5, 1e-9);
    c.checkNear(QStringLiteral("easeOutQuad(0.5) = 0.75"), ease(MotionEasing::easeOutQuad, 0.5), 0.75, 1e-9);
    c.checkNear(QStringLiteral("easeInOutCubic(0.5) = 0.5"), ease(MotionEasing::easeInOutCubic, 0.5), 0.5, 1e-9);
    c.checkNear(QStringLiteral("easeInOutCubic(0.25) = 0.0625"), ease(MotionEasing::easeInOutCubic, 0.25), 0.0625, 1e-9);
    c.checkNear(QStringLiteral("fuori range clampato (1.7 → 1)"), ease(MotionEasing::easeOutQuad, 1.7), 1, 1e-9);
    const auto sign = [](bool right) { return right ? 1.0 : -1.0; };
    c.check(QStringLiteral("segno facing destra"), sNum(sign(true)), QStringLiteral("1.0"));
    c.check(QStringLiteral("segno facing sinistra"), sNum(sign(false)), QStringLiteral("-1.0"));
}

void sectionDisplace(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- fasi: displace singolo (byte-identico allo storico) ---"));
    const auto one = phasesOf({displaceSeg(-40)}, false);
    c.check(QStringLiteral("1 fase displace su tutta l'azione"),
            QString::number(one.size()) + QLatin1Char('/') +
                (one.empty() ? QStringLiteral("?") : QStringLiteral("%1-%2").arg(one[0].frameFrom).arg(one[0].frameTo)),
            QStringLiteral("1/0-9"));
    c.checkNear(QStringLiteral("durata = n/fps (storico)"), totalDuration(one), 1.0, 1e-9);
    const auto plan = planOf(one);
    c.checkNear(QStringLiteral("t=0 fermo"), plan.displacePosition(100.0).x, 500, 1e-6);
    c.checkNear(QStringLiteral("t=0.5 → easeOutQuad 0.75·(-40) = -30 (storico)"), plan.displacePosition(100.5).x, 470,
                1e-6);
    c.checkNear(QStringLiteral("t=1 → totale ESATTO -40"), plan.displacePosition(101.0).x, 460, 1e-6);
    c.check(QStringLiteral("frame a metà = 5 (lineare storico)"), QString::number(plan.frameIndex(100.5, 10)),
            QStringLiteral("5"));
    const auto left = phasesOf({displaceSeg(-40)}, false, 10, 10, -1);
    c.checkNear(QStringLiteral("guarda a sinistra → +40"), left.empty() ? 0 : left[0].dx, 40, 1e-9);
    SpriteMotion dash = displaceSeg(220);
    dash.duration.seconds = 0.35;
    c.checkNear(QStringLiteral("duration esplicita 0.35 sulla fase"), totalDuration(phasesOf({dash}, false, 12, 12)),
                0.35, 1e-9);
    const auto windowed = phasesOf({displaceSeg(-40, MotionEasing::linear, 3)}, false);
    c.check(QStringLiteral("finestra: ground 0-2 + displace 3-9"),
            QString::number(windowed.size()) + QLatin1Char('/') +
                SelfTestReport::boolText(!windowed.empty() && windowed[0].kind == MotionPhaseKind::ground) +
                QLatin1Char('/') + (windowed.size() > 1 ? QString::number(windowed[1].frameFrom) : QStringLiteral("?")),
            QStringLiteral("2/true/3"));
    c.checkNear(QStringLiteral("ground 0.3s + displace 0.7s"), totalDuration(windowed), 1.0, 1e-9);
    auto wplan = planOf(windowed);
    c.checkNear(QStringLiteral("nel ground (t=0.25): fermo (storico: prima della finestra)"),
                wplan.displacePosition(100.25).x, 500, 1e-6);
    wplan.advancePhase(500, 80, 100.3);
    c.checkNear(QStringLiteral("a metà finestra (t=0.65) = metà spostamento"), wplan.displacePosition(100.65).x, 480,
                1e-6);
    c.checkNear(QStringLiteral("a fine ciclo: totale ESATTO -40"), wplan.displacePosition(101.0).x, 460, 1e-6);
    SpriteMotion up = displaceSeg(0, MotionEasing::linear);
    up.dy = 24;
    const auto uplan = planOf(phasesOf({up}, false));
    c.checkNear(QStringLiteral("displace dy: t=1 → y = 80+24"), uplan.displacePosition(101.0).y, 104, 1e-6);
}

void sectionArc(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- fasi: arc (fisica invariata) ---"));
    const auto whole = phasesOf({arcSeg(120, 90)}, false);
    const auto* arcPhase = [&]() -> const SignatureMotionPhase* {
        for (const auto& p : whole)
            if (p.arc) return &p;
        return nullptr;
    }();
    const SignatureMotionMath::ArcProfile a = arcPhase ? *arcPhase->arc : SignatureMotionMath::ArcProfile{};
    c.checkNear(QStringLiteral("vy0 = √(2·g·h)"), a.vy0, std::sqrt(2 * 1400.0 * 120), 1e-9);
    c.checkNear(QStringLiteral("T ≈ 0.828 s per h=120"), a.flightTime, 0.8281, 0.001);
    c.checkNear(QStringLiteral("apice: y = height (±0.5)"), a.vy0 * a.tApex - a.gravity * a.tApex * a.tApex / 2, 120,
                0.5);
    c.checkNear(QStringLiteral("fine volo: x = reach"), a.vx * a.flightTime, 90, 1e-6);
    const auto flat = phasesOf({arcSeg(0, 50)}, false);
    c.checkBool(QStringLiteral("height ≤ 0 → nessun profilo"),
                std::none_of(flat.begin(), flat.end(), [](const SignatureMotionPhase& p) { return p.arc.has_value(); }),
                true);

    const auto phases = phasesOf({arcSeg(120, 90, 5, 3, 7)}, false);
    const double T = a.flightTime;
    c.check(QStringLiteral("fasi: ground+arc+ground"), kindLetters(phases, false), QStringLiteral("gag"));
    if (phases.size() != 3) {
        c.failLine(QStringLiteral("fasi arc → %1 invece di 3").arg(phases.size()));
        return;
    }
    c.checkNear(QStringLiteral("pre 0.3s"), phases[0].duration, 0.3, 1e-9);
    c.checkNear(QStringLiteral("volo = T"), phases[1].duration, T, 1e-9);
    c.checkNear(QStringLiteral("post 0.2s"), phases[2].duration, 0.2, 1e-9);
    c.checkNear(QStringLiteral("durata ciclo = pre+T+post"), totalDuration(phases), 1.3280786712108252, 1e-9);
    auto plan = planOf(phases);
    c.check(QStringLiteral("pre-roll: frame a t=0.11 = 1"), QString::number(plan.frameIndex(100.11, 10)),
            QStringLiteral("1"));
    plan.advancePhase(500, 80, 100.3);
    c.checkBool(QStringLiteral("in volo (airborne)"), plan.airborne, true);
    c.checkNear(QStringLiteral("apice: y = 80+120"), plan.arcState(100.3 + a.tApex).y, 200, 0.5);
    c.check(QStringLiteral("volo: prog<0.2 → from (3)"), QString::number(plan.frameIndex(100.31, 10)),
            QStringLiteral("3"));
    c.check(QStringLiteral("volo: metà → apexFrame (5)"), QString::number(plan.frameIndex(100.3 + a.tApex, 10)),
            QStringLiteral("5"));
    c.check(QStringLiteral("volo: prog>0.85 → to (7)"), QString::number(plan.frameIndex(100.3 + 0.9 * T, 10)),
            QStringLiteral("7"));
    c.checkNear(QStringLiteral("atterraggio: x = 500+90"), plan.arcState(100.3 + T).x, 590, 1e-6);
    c.checkBool(QStringLiteral("avanza al post (non completo)"), plan.advancePhase(590, 80, 100.3 + T), false);
    c.check(QStringLiteral("post-roll: frame dopo to"), QString::number(plan.frameIndex(100.3 + T + 0.05, 10)),
            QStringLiteral("8"));
    c.checkBool(QStringLiteral("fine post → piano completo"), plan.advancePhase(590, 80, 100.3 + T + 0.2), true);
}

void sectionList(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- multi-segmento: array di blocchi ---"));
    const auto combo = phasesOf({arcSeg(120, 90, std::nullopt, 0, 4), displaceSeg(40, MotionEasing::linear, 5, 9)}, true);
    c.check(QStringLiteral("2 fasi senza ground (finestre adiacenti)"), kindLetters(combo, true), QStringLiteral("ad"));
    c.checkNear(QStringLiteral("durata = T + 0.5"), totalDuration(combo), 1.3280786712108252, 1e-9);
    double travel = 0;
    for (const auto& p : combo) travel += p.arc ? p.arc->vx * p.arc->flightTime : p.dx;
    c.checkNear(QStringLiteral("offset cumulativo = 90 (arc) + 40 (displace) = 130"), travel, 130, 1e-6);
    if (combo.size() == 2 && combo[0].arc) {
        const double T = combo[0].arc->flightTime;
        auto plan = planOf(combo);
        plan.advancePhase(590, 80, 100.0 + T);
        c.checkNear(QStringLiteral("il displace parte da DOVE è finito l'arc"), plan.displacePosition(100.0 + T + 0.25).x,
                    610, 1e-6);
        c.checkNear(QStringLiteral("fine sequenza: 500+90+40"), plan.displacePosition(100.0 + T + 0.5).x, 630, 1e-6);
    } else {
        c.failLine(QStringLiteral("combo → fasi inattese"));
    }
    const auto dropped = phasesOf({displaceSeg(10), arcSeg(120, 90, std::nullopt, 0, 5)}, true);
    c.check(QStringLiteral("array: blocco senza finestra scartato (resta l'arc + coda ground)"),
            QString::number(std::count_if(dropped.begin(), dropped.end(),
                                          [](const SignatureMotionPhase& p) { return p.kind != MotionPhaseKind::ground; })),
            QStringLiteral("1"));
    const auto overlap = phasesOf({displaceSeg(10, MotionEasing::easeOutQuad, 0, 6), displaceSeg(20, MotionEasing::easeOutQuad, 4, 9)}, true);
    const auto displaces = std::count_if(overlap.begin(), overlap.end(),
                                         [](const SignatureMotionPhase& p) { return p.kind == MotionPhaseKind::displace; });
    c.check(QStringLiteral("sovrapposte: sopravvive solo la prima"), QString::number(displaces), QStringLiteral("1"));
    double overlapDx = 0;
    for (const auto& p : overlap)
        if (p.kind == MotionPhaseKind::displace) overlapDx = p.dx;
    c.checkNear(QStringLiteral("…e ha dx 10"), overlapDx, 10, 1e-9);
    c.checkBool(QStringLiteral("array-1 ≡ oggetto-con-finestra (stesse fasi)"),
                phasesOf({displaceSeg(-40, MotionEasing::linear, 3)}, true) ==
                    phasesOf({displaceSeg(-40, MotionEasing::linear, 3)}, false),
                true);
    c.checkBool(QStringLiteral("array di soli blocchi invalidi → []"), phasesOf({displaceSeg(-40)}, true).empty(), true);

    const auto counts = SkinPackage::probeActionMotionList(listManifest);
    if (!counts) {
        c.failLine(QStringLiteral("probeActionMotionList → nil"));
        return;
    }
    const auto countOf = [&](const char* name) {
        const auto it = counts->find(QString::fromLatin1(name));
        return it == counts->end() ? std::pair{0, false} : it->second;
    };
    c.check(QStringLiteral("oggetto → 1 segmento, non-lista"),
            QStringLiteral("%1/%2").arg(countOf("solo").first).arg(SelfTestReport::boolText(countOf("solo").second)),
            QStringLiteral("1/false"));
    c.check(QStringLiteral("array → 2 segmenti, lista"),
            QStringLiteral("%1/%2").arg(countOf("combo").first).arg(SelfTestReport::boolText(countOf("combo").second)),
            QStringLiteral("2/true"));
    c.check(QStringLiteral("motion numero → nessun segmento"), QString::number(countOf("rotta").first),
            QStringLiteral("0"));
}

QString windowText(std::pair<int, int> w) { return QStringLiteral("(from: %1, to: %2)").arg(w.first).arg(w.second); }

void sectionWindows(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- finestra fromFrame/toFrame ---"));
    using namespace SignatureMotionMath;
    c.check(QStringLiteral("resolveWindow default = tutta l'azione"), windowText(resolveWindow(std::nullopt, std::nullopt, 10)),
            QStringLiteral("(from: 0, to: 9)"));
    c.check(QStringLiteral("resolveWindow invalida (from>to) → tutta"), windowText(resolveWindow(7, 3, 10)),
            QStringLiteral("(from: 0, to: 9)"));
    c.checkBool(QStringLiteral("resolveListWindow: senza nulla → nil (scartato)"),
                !resolveListWindow(std::nullopt, std::nullopt, 10).has_value(), true);
    const auto onlyFrom = resolveListWindow(3, std::nullopt, 10);
    c.check(QStringLiteral("resolveListWindow: solo from"), onlyFrom ? windowText(*onlyFrom) : QStringLiteral("nil"),
            QStringLiteral("(from: 3, to: 9)"));
    c.checkBool(QStringLiteral("resolveListWindow: invalida → nil"), !resolveListWindow(7, 3, 10).has_value(), true);
}

QString pairText(const std::optional<std::pair<double, double>>& p) {
    return p ? sNum(p->first) + QLatin1Char(',') + sNum(p->second) : QStringLiteral("nil");
}

void sectionAnchors(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- ancore per-frame ---"));
    const SpriteAnchorTable anchors{{QStringLiteral("muzzle"),
                                     {{QStringLiteral("0"), {30, 40}},
                                      {QStringLiteral("3"), {34, 38}},
                                      {QStringLiteral("6"), {40, 36}},
                                      {QStringLiteral("8"), {2}},
                                      {QStringLiteral("x"), {1, 1}}}}};
    const QString muzzle = QStringLiteral("muzzle");
    c.check(QStringLiteral("frame esatto"), pairText(SkinPackage::anchorValue(anchors, muzzle, 3)),
            QStringLiteral("34.0,38.0"));
    const auto five = SkinPackage::anchorValue(anchors, muzzle, 5);
    c.check(QStringLiteral("sparsità: frame 5 → ultima ≤ 5 (la 3)"), five ? sNum(five->first) : QStringLiteral("nil"),
            QStringLiteral("34.0"));
    const auto nine = SkinPackage::anchorValue(anchors, muzzle, 9);
    c.check(QStringLiteral("frame 9: la 8 è malformata (1 numero) → vale la 6"),
            nine ? sNum(nine->first) : QStringLiteral("nil"), QStringLiteral("40.0"));
    c.checkBool(QStringLiteral("nome non dichiarato → nil (fallback storico)"),
                !SkinPackage::anchorValue(anchors, QStringLiteral("grip"), 3).has_value(), true);
    c.checkBool(QStringLiteral("dizionario nil → nil"), !SkinPackage::anchorValue(std::nullopt, muzzle, 3).has_value(),
                true);
    SignatureMotionSelfTest::AnchorDrawing d;
    d.petX = 500;
    d.petY = 100;
    d.rectX = -30;
    d.rectY = 0;
    d.height = 60;
    d.scale = 1;
    const auto straight = SignatureMotionSelfTest::anchorToScreen(d, 26, 40);
    c.check(QStringLiteral("conversione dritta"), sNum(straight.first) + QLatin1Char(',') + sNum(straight.second),
            QStringLiteral("496.0,120.0"));
    d.xSign = -1;
    c.check(QStringLiteral("col flip la x si specchia sul pet"), sNum(SignatureMotionSelfTest::anchorToScreen(d, 26, 40).first),
            QStringLiteral("504.0"));
    const auto probed = SkinPackage::probeActionFrameOffsets(anchorsManifest);
    if (!probed) {
        c.failLine(QStringLiteral("manifest anchors → nil"));
        return;
    }
    c.checkBool(QStringLiteral("manifest con anchors (anche rotto) decodifica"), probed->size() == 2, true);
}

void sectionArcFrames(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- regola frame arc (apexFrame come flightFrame del jump) ---"));
    using SignatureMotionMath::arcFrameIndex;
    const auto f = [](double prog, int n, std::optional<int> apex) { return QString::number(arcFrameIndex(prog, n, apex)); };
    c.check(QStringLiteral("prog 0.1 → 0"), f(0.1, 6, 3), QStringLiteral("0"));
    c.check(QStringLiteral("prog 0.5 → apexFrame"), f(0.5, 6, 3), QStringLiteral("3"));
    c.check(QStringLiteral("prog 0.84 → apexFrame"), f(0.84, 6, 3), QStringLiteral("3"));
    c.check(QStringLiteral("prog 0.9 → n-1"), f(0.9, 6, 3), QStringLiteral("5"));
    c.check(QStringLiteral("apexFrame fuori range → lineare (0.5·6 = 3)"), f(0.5, 6, 9), QStringLiteral("3"));
    c.check(QStringLiteral("senza apexFrame: lineare prog 0.34·6 → 2"), f(0.34, 6, std::nullopt), QStringLiteral("2"));
    c.check(QStringLiteral("senza apexFrame: prog 1 → n-1"), f(1, 6, std::nullopt), QStringLiteral("5"));
    c.check(QStringLiteral("n = 0 → 0, mai un crash"), f(0.5, 0, std::nullopt), QStringLiteral("0"));
}

QString deltaText(const std::optional<SpriteFrameTable>& t, int frame, double scale) {
    const auto [dx, dy] = SkinPackage::frameOffsetDelta(t, frame, scale);
    return QStringLiteral("(") + sNum(dx) + QStringLiteral(", ") + sNum(dy) + QStringLiteral(")");
}

void sectionOffsets(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- frameOffsets: decode + mapping ---"));
    const auto table = SkinPackage::probeActionFrameOffsets(offsetsManifest).value_or(SkinPackage::OffsetsPerAction{});
    const auto at = [&](const char* name) -> std::optional<SpriteFrameTable> {
        const auto it = table.find(QString::fromLatin1(name));
        return it == table.end() ? std::nullopt : it->second;
    };
    c.check(QStringLiteral("azioni lette"), QString::number(table.size()), QStringLiteral("4"));
    QString walk2 = QStringLiteral("nil");
    if (const auto walk = at("walk"))
        for (const auto& [k, v] : *walk)
            if (k == QLatin1String("2") && v.size() == 2)
                walk2 = QStringLiteral("[") + sNum(v[0]) + QStringLiteral(", ") + sNum(v[1]) + QStringLiteral("]");
    c.check(QStringLiteral("walk: frame 2"), walk2, QStringLiteral("[3.0, 0.0]"));
    c.checkBool(QStringLiteral("idle: assente → nil"), !at("idle").has_value(), true);
    c.checkBool(QStringLiteral("non-dizionario → nil (isolato, manifest ok)"), !at("rotto").has_value(), true);
    c.checkBool(QStringLiteral("valori misti: il blocco sopravvive"), at("strano").has_value(), true);
    const SpriteFrameTable t{{QStringLiteral("2"), {3, 0}}, {QStringLiteral("5"), {0, -1}}, {QStringLiteral("7"), {4, -2}}};
    c.check(QStringLiteral("frame dichiarato, scala 1"), deltaText(t, 2, 1), QStringLiteral("(3.0, 0.0)"));
    c.check(QStringLiteral("scala 2 → px raddoppiati"), deltaText(t, 7, 2), QStringLiteral("(8.0, -4.0)"));
    c.check(QStringLiteral("frame NON dichiarato → (0,0) — sparso"), deltaText(t, 3, 2), QStringLiteral("(0.0, 0.0)"));
    c.check(QStringLiteral("NESSUNA ereditarietà (6 dopo 5) → (0,0)"), deltaText(t, 6, 2), QStringLiteral("(0.0, 0.0)"));
    c.check(QStringLiteral("dizionario nil → (0,0) — byte-identico a oggi"), deltaText(std::nullopt, 2, 3),
            QStringLiteral("(0.0, 0.0)"));
    c.check(QStringLiteral("valore malformato (1 solo numero) → (0,0)"),
            deltaText(SpriteFrameTable{{QStringLiteral("1"), {4}}}, 1, 1), QStringLiteral("(0.0, 0.0)"));
    c.check(QStringLiteral("dy>0 = ALTO (positivo, il renderer non lo inverte)"),
            deltaText(SpriteFrameTable{{QStringLiteral("0"), {0, 6}}}, 0, 1), QStringLiteral("(0.0, 6.0)"));
    const quint64 before = SkinPackage::cacheGeneration();
    SkinPackage::invalidateCache(QStringLiteral("skin-di-prova-inesistente"));
    c.check(QStringLiteral("invalidateCache alza la generazione"), QString::number(SkinPackage::cacheGeneration() - before),
            QStringLiteral("1"));
}

QString optText(const std::optional<QString>& s) { return s.value_or(QStringLiteral("nil")); }

void sectionStyles(MotionChecks& c) {
    SelfTestReport::line(QStringLiteral("--- stili di comportamento: decode + resolver ---"));
    if (const auto s = SkinPackage::probeSkinStyles(stylesManifest))
        c.check(QStringLiteral("decode carried/jump/swing/landing"),
                optText(s->carried) + QLatin1Char('/') + optText(s->jump) + QLatin1Char('/') + optText(s->swing) +
                    QLatin1Char('/') + optText(s->landing),
                QStringLiteral("pendulum/charge/ladder/hero"));
    else
        c.failLine(QStringLiteral("probeSkinStyles → nil"));
    if (const auto e = SkinPackage::probeSkinStyles("{\"actions\": {}}"))
        c.checkBool(QStringLiteral("chiavi assenti → tutte nil"), !e->carried && !e->jump && !e->swing && !e->landing,
                    true);
    else
        c.failLine(QStringLiteral("probeSkinStyles vuoto → nil"));
    const auto q = [](const char* s) -> std::optional<QString> {
        if (!s) return std::nullopt;
        return QString::fromLatin1(s);
    };
    struct Row {
        const char* label;
        int resolver;  // 0 carried pendulum, 1 ladder swing, 2 charge jump
        const char* a;
        const char* b;
        bool want;
    };
    const Row rows[] = {
        {"spider senza chiave → pendolo (storico)", 0, nullptr, "spider", true},
        {"skin normale senza chiave → classic (storico)", 0, nullptr, nullptr, false},
        {"spider con 'classic' esplicito → la chiave VINCE", 0, "classic", "spider", false},
        {"skin normale con 'pendulum' → pendolo", 0, "pendulum", nullptr, true},
        {"refuso ('Pendulum'/'swing') su spider → IGNORATO, resta pendolo (storico)", 0, "Pendulum", "spider", true},
        {"refuso su skin normale → ignorato, resta classic", 0, "swing", nullptr, false},
        {"zevevodo senza chiave → scaletta (retro-compat)", 1, nullptr, "zevevodo", true},
        {"qualunque skin con swingStyle 'ladder' → scaletta", 1, "ladder", "gattina", true},
        {"skin normale senza chiave → pendolo/corda (storico)", 1, "rope", "goku", false},
        {"procedurale (nome nil) → niente scaletta", 1, nullptr, nullptr, false},
        {"zevevodo senza chiave → charge (retro-compat)", 2, nullptr, "zevevodo", true},
        {"qualunque skin con jumpStyle 'charge' → charge", 2, "charge", "robot", true},
        {"skin normale senza chiave → salto standard (storico)", 2, nullptr, "robot", false},
    };
    for (const Row& row : rows) {
        bool got = false;
        if (row.resolver == 0) got = SkinPackage::resolvesCarriedPendulum(q(row.a), q(row.b));
        else if (row.resolver == 1) got = SkinPackage::resolvesLadderSwing(q(row.a), q(row.b));
        else got = SkinPackage::resolvesChargeJump(q(row.a), q(row.b));
        c.checkBool(QString::fromUtf8(row.label), got, row.want);
    }
}

}  // namespace

std::pair<double, double> SignatureMotionSelfTest::anchorToScreen(const AnchorDrawing& d, double ax, double ay) {
    return {d.petX + d.shiftX + d.xSign * (d.rectX + d.scale * ax),
            d.petY + d.shiftY + d.ySign * (d.rectY + d.height - d.scale * ay)};
}

int SignatureMotionSelfTest::run() {
    SelfTestReport::line(QStringLiteral("--- 🏃 SignatureMotion self-test ---"));
    MotionChecks c;
    sectionDecode(c);
    sectionEasing(c);
    sectionDisplace(c);
    sectionArc(c);
    sectionList(c);
    sectionWindows(c);
    sectionAnchors(c);
    sectionArcFrames(c);
    sectionOffsets(c);
    sectionStyles(c);
    const int failures = c.r.failures();
    if (failures == 0) SelfTestReport::line(QStringLiteral("--- Esito: TUTTO OK ---"));
    else SelfTestReport::line(QStringLiteral("--- Esito: %1 FALLIMENTI ---").arg(failures));
    return failures == 0 ? 0 : 1;
}
