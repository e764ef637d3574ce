#include "UI/Skins/AnimDebugSelfTest.h"

#include <cmath>

#include "Core/Anim/AnimDebugRules.h"
#include "Core/Motion/MotionPhysics.h"
#include "Core/Skins/SkinPackage.h"
#include "Core/Space/SelfTestReport.h"
#include "UI/Windows/ChatWindow.h"

namespace {

using AnimDebugRules::Refusal;

QString animNum(double v) { return QString::asprintf("%.4f", v); }
QString animOpt(std::optional<int> v) { return v ? QString::number(*v) : QStringLiteral("nil"); }

void animGuards(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- debug: anim — guardie ---"));
    using S = AnimDebugRules::Situation;
    const auto name = [](S s) { return AnimDebugRules::refusalName(AnimDebugRules::refusal(s)); };
    S ok;
    r.check(QStringLiteral("tutto ok → via libera (nil)"), name(ok), QStringLiteral("nil"));
    S noSkin;
    noSkin.skinActive = false;
    r.check(QStringLiteral("nessuna skin attiva → noSkinActive"), name(noSkin), QStringLiteral("noSkinActive"));
    S unknown;
    unknown.actionKnown = false;
    r.check(QStringLiteral("azione sconosciuta → unknownAction"), name(unknown), QStringLiteral("unknownAction"));
    S chase;
    chase.chaseRunning = true;
    r.check(QStringLiteral("durante la caccia → duringChase"), name(chase), QStringLiteral("duringChase"));
    S laser;
    laser.laserOn = true;
    laser.state = PetState::phoenixAscension;
    r.check(QStringLiteral("col laser acceso → duringLaser"), name(laser), QStringLiteral("duringLaser"));
    S ascension;
    ascension.state = PetState::sageAscension;
    r.check(QStringLiteral("durante un'ascensione → duringAscension"), name(ascension),
            QStringLiteral("duringAscension"));
    S both;
    both.skinActive = false;
    both.actionKnown = false;
    r.check(QStringLiteral("nessuna skin ha PRECEDENZA su azione sconosciuta"), name(both),
            QStringLiteral("noSkinActive"));
}

void animPreview(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- debug: anim — durata/loop della preview ---"));
    using AnimDebugRules::previewDuration;
    const auto d = [](double v) { return SelfTestReport::roundedText(v); };
    r.check(QStringLiteral("loop:true → 6s fissi, a prescindere da fps/n_frames"), d(previewDuration(true, 40, 24)),
            QStringLiteral("6"));
    r.check(QStringLiteral("one-shot 4 frame @2fps → clip 2s × 3 ripetizioni = 6s"), d(previewDuration(false, 4, 2)),
            QStringLiteral("6"));
    r.check(QStringLiteral("one-shot 1 frame @1fps → clip 1s × 3 = 3s"), d(previewDuration(false, 1, 1)),
            QStringLiteral("3"));
    r.check(QStringLiteral("nFrames 0 (degenerato) → fallback ai 6s del loop"), d(previewDuration(false, 0, 12)),
            QStringLiteral("6"));
    r.check(QStringLiteral("fps 0 (degenerato) → fallback ai 6s del loop"), d(previewDuration(false, 5, 0)),
            QStringLiteral("6"));
    bool floor = true;
    for (int n = 1; n <= 4; ++n)
        for (double fps : {1.0, 12.0, 60.0, 240.0})
            floor = floor && previewDuration(false, n, fps) >= AnimDebugRules::previewMinDuration;
    r.check(QStringLiteral("durata mai sotto il pavimento minDuration"), SelfTestReport::boolText(floor),
            QStringLiteral("true"));
}

void animWebClimb(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- Risalita sulla ragnatela: frame statico ---"));
    using AnimDebugRules::webClimbHoldFrame;
    r.check(QStringLiteral("holdFrame dichiarato e valido → quello"), QString::number(webClimbHoldFrame(3, 6)),
            QStringLiteral("3"));
    r.check(QStringLiteral("holdFrame assente → primo frame del loop (0)"),
            QString::number(webClimbHoldFrame(std::nullopt, 6)), QStringLiteral("0"));
    r.check(QStringLiteral("holdFrame fuori range (>=n) → primo frame del loop (0)"),
            QString::number(webClimbHoldFrame(6, 6)), QStringLiteral("0"));
    r.check(QStringLiteral("holdFrame negativo → primo frame del loop (0)"), QString::number(webClimbHoldFrame(-1, 6)),
            QStringLiteral("0"));
}

void animSwingArcs(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- Swing multi-arco: lancio→loop ---"));
    using AnimDebugRules::swingThrowLoopFrame;
    const std::vector<int> throwList{10, 11, 12, 13};
    const std::vector<int> loopList{2, 3, 4};
    // Four throw frames at 5 fps: the throw lasts 0.8 s.
    r.check(QStringLiteral("combinazione non dichiarata (throw nil) → nil, nessun override"),
            animOpt(swingThrowLoopFrame(std::nullopt, loopList, 0, 5, 0, 20)), QStringLiteral("nil"));
    r.check(QStringLiteral("combinazione non dichiarata (loop vuoto) → nil"),
            animOpt(swingThrowLoopFrame(throwList, std::vector<int>{}, 0, 5, 0, 20)), QStringLiteral("nil"));
    r.check(QStringLiteral("appena iniziato l'arco (t=0) → primo frame del lancio"),
            animOpt(swingThrowLoopFrame(throwList, loopList, 0, 5, 0, 20)), QStringLiteral("10"));
    r.check(QStringLiteral("a metà del lancio (t=0.5s di 0.8s) → terzo frame del lancio (idx 2)"),
            animOpt(swingThrowLoopFrame(throwList, loopList, 0.5, 5, 2, 20)), QStringLiteral("12"));
    r.check(QStringLiteral("finito il lancio (t=0.8s+) → ricade sul ciclo fluido (loopFrames[raw % count])"),
            animOpt(swingThrowLoopFrame(throwList, loopList, 0.85, 5, 7, 20)), QStringLiteral("3"));
    r.check(QStringLiteral("frame dichiarato fuori range → clampato dentro 0..<n"),
            animOpt(swingThrowLoopFrame(std::vector<int>{99}, loopList, 0, 5, 0, 8)), QStringLiteral("7"));
}

void animSignaturePicks(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- Mossa-firma multipla: pesca random + anti-ripetizione ---"));
    const auto first = [](int) { return 0; };
    r.check(QStringLiteral("azione singola (retro-compat) → SEMPRE quella, anche 'evitandola'"),
            SkinPackage::pickSignatureAction({QStringLiteral("a")}, QStringLiteral("a"), first).value_or(QString()),
            QStringLiteral("a"));
    int poolSize = -1;
    const auto recordPool = [&poolSize](int n) {
        poolSize = n;
        return 0;
    };
    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QString picked = SkinPackage::pickSignatureAction(abc, std::nullopt, recordPool).value_or(QString());
    r.check(QStringLiteral("pool size (nessuna precedente)"), QString::number(poolSize), QStringLiteral("3"));
    r.check(QStringLiteral("lista, nessuna precedente → pesca dal pool intero (rng→0 = primo)"), picked,
            QStringLiteral("a"));
    poolSize = -1;
    SkinPackage::pickSignatureAction(abc, QStringLiteral("b"), recordPool);
    r.check(QStringLiteral("anti-ripetizione: il pool esclude l'ultima pescata ('b')"), QString::number(poolSize),
            QStringLiteral("2"));
    bool neverB = true;
    for (int i = 0; i < 2; ++i) {
        const auto at = [i](int n) { return i % n; };
        neverB = neverB && SkinPackage::pickSignatureAction(abc, QStringLiteral("b"), at) != QStringLiteral("b");
    }
    r.check(QStringLiteral("anti-ripetizione: il risultato non è mai 'b'"), SelfTestReport::boolText(neverB),
            QStringLiteral("true"));
    r.check(QStringLiteral("'avoiding' non nella lista (skin cambiata sotto ai piedi) → pool intero"),
            SkinPackage::pickSignatureAction({QStringLiteral("x"), QStringLiteral("y")}, QStringLiteral("z"),
                                             [](int) { return 1; })
                .value_or(QString()),
            QStringLiteral("y"));
    r.check(QStringLiteral("lista vuota → stringa vuota, mai un crash"),
            SkinPackage::pickSignatureAction({}, std::nullopt, first).value_or(QString()), QString());
}

void animChatInput(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- Chat di default (openChat/ChatView): input fedele ---"));
    // Typed into the chat's own field, each text must come back exactly as typed.
    const auto changed = [](const QString& typed) {
        CopyPasteTextField field;
        field.insert(typed);
        return SelfTestReport::boolText(field.text() != typed);
    };
    r.check(QStringLiteral("niente smart-quotes"), changed(QStringLiteral("\"ciao\" 'tu'")), QStringLiteral("false"));
    r.check(QStringLiteral("niente smart-trattini (non tocchino gli underscore)"),
            changed(QStringLiteral("a--b __init__ x---y")), QStringLiteral("false"));
    r.check(QStringLiteral("niente text-replacement di sistema"), changed(QStringLiteral("(c) omw :) ->")),
            QStringLiteral("false"));
    r.check(QStringLiteral("niente correzione ortografica automatica"), changed(QStringLiteral("teh qeusto perche")),
            QStringLiteral("false"));
}

void animTimeToGround(SelfTestReport& r) {
    SelfTestReport::line(QStringLiteral("--- World.timeToGround: quando tocca terra cadendo ---"));
    using MotionPhysics::timeToGround;
    r.check(QStringLiteral("caduta da fermo (vy0=0): tempo di caduta libera classico √(2h/g)"),
            animNum(timeToGround(18, 0, 1)), animNum(std::sqrt(2 * 18.0 / 1)));
    r.check(QStringLiteral("già in caduta (vy0 negativo): tocca PRIMA che da fermo"), animNum(timeToGround(2, -4, 32)),
            QStringLiteral("0.2500"));
    const double t = timeToGround(300, -150, 1400);
    r.check(QStringLiteral("verifica indipendente: y(t) ricade esattamente su groundY"),
            SelfTestReport::boolText(std::abs(300 - 150 * t - 0.5 * 1400 * t * t) < 1e-6), QStringLiteral("true"));
    r.check(QStringLiteral("già a terra (y0 == groundY) → 0, niente preplay tardivo"), animNum(timeToGround(0, 0, 1400)),
            QStringLiteral("0.0000"));
    r.check(QStringLiteral("sotto terra (caso limite, non dovrebbe capitare) → 0, mai negativo"),
            animNum(timeToGround(-5, 0, 1400)), QStringLiteral("0.0000"));
    r.check(QStringLiteral("gravità non positiva (difensivo) → 0, mai un crash/NaN"), animNum(timeToGround(100, 0, 0)),
            QStringLiteral("0.0000"));
    const double up = timeToGround(120, 300, 1400);
    r.check(QStringLiteral("vy0 positivo: il t trovato ricade esattamente sul bersaglio sotto"),
            SelfTestReport::boolText(up > 0 && std::abs(120 + 300 * up - 0.5 * 1400 * up * up) < 1e-6),
            QStringLiteral("true"));
}

}  // namespace

int AnimDebugSelfTest::run() {
    SelfTestReport::line(QStringLiteral("--- 🎬 AnimDebug self-test ---"));
    SelfTestReport r;
    animGuards(r);
    animPreview(r);
    animWebClimb(r);
    animSwingArcs(r);
    animSignaturePicks(r);
    animChatInput(r);
    animTimeToGround(r);
    if (r.failures() == 0) SelfTestReport::line(QStringLiteral("--- Esito: TUTTO OK ---"));
    else SelfTestReport::line(QStringLiteral("--- Esito: %1 FALLIMENTI ---").arg(r.failures()));
    return r.failures() == 0 ? 0 : 1;
}
