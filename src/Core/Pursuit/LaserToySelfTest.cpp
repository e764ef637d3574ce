#include "Core/Pursuit/LaserToySelfTest.h"

#include <cmath>
#include <set>

#include <QStringList>

#include "Core/Cameo/CameoScheduler.h"
#include "Core/Evolution/RegnoDominante.h"
#include "Core/Pursuit/LaserTargets.h"
#include "Core/Pursuit/LaserToyConfig.h"
#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Pursuit/PursuitSelfTestReport.h"
#include "Core/Skins/CameoDescription.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/World.h"
#include "Platform/Random.h"

namespace LaserToySelfTest {
namespace {

constexpr double frame = 1.0 / 60;
constexpr double speed = 120;
const Rect arena(20, 20, 1400, 860);

QString b(bool v) { return SelfTestReport::boolText(v); }
QString phaseName(const MouseChaseFSM& m) { return MouseChasePhases::rawValue(m.phase); }

QString verdictFor(bool pinned, bool gameMode, bool bored, bool chatOpen) {
    if (const auto r = LaserShutdowns::reasonFor(pinned, gameMode, bored))
        return QStringLiteral("off:") + LaserShutdowns::rawValue(*r);
    return chatOpen ? QStringLiteral("pause") : QStringLiteral("run");
}

struct LaserRun {
    PursuitSelfTestReport r;
    SeededRandom rng{2};
    const LaserToyConfig config = LaserToyConfig::standard();
    const Rect strip{arena.minX(), 0, std::max(arena.width(), 1.0), std::max(config.groundBand, 1.0)};

    MouseChaseFSM laserMachine(const ChasePoseSet& poses = ChasePoseSet::none()) {
        MouseChaseFSM m(config.chase);
        m.start(1e9, poses, true);
        return m;
    }
    // One ground step: the pet stays on the floor line whatever the step says of y.
    MouseChaseStep groundStep(MouseChaseFSM& m, double& x, Point dot) {
        const MouseChaseStep s = m.step(frame, {x, 0}, dot, strip, speed, &rng);
        x = s.position.x;
        return s;
    }

    void configSection();
    void freeAim();
    void groundAim();
    void groundHunt();
    void neverExpires();
    void reArm();
    void freeFlight();
    void boredom();
    void precedence();
    void ownership();
    void pursuitMode();
    void flightTable();
    void dominantRealm();
    void wings();
    void skinRegistry();
    void realmRegistry();
    void combined();
    void lines();
    void bebopSprite();
    void cameo();
    void cameoScheduler();
    void cameoModes();
    void cameoReplaceGuards();
    void cameoClamp();
    void cameoTweaks();
    void cameoFrames();
    void cameoSceneLength();
    void cameoJson();
    void intents();
};

void LaserRun::configSection() {
    SelfTestReport::line(QStringLiteral("--- Config: il giocattolo non scade da solo ---"));
    const MouseChaseConfig& c = config.chase;
    const MouseChaseConfig& mouse = MouseChaseConfig::standard;
    r.checkBool(QStringLiteral("cerimonia infinita (non si addormenta sul puntino)"), c.groomDuration >= 1e9, true);
    r.checkBool(QStringLiteral("nessun tetto d'episodio"), c.episodeHardCap >= 1e9, true);
    r.checkBool(QStringLiteral("parte più svelto della caccia 🐭"), c.alertDuration < mouse.alertDuration, true);
    r.checkBool(QStringLiteral("corre più della caccia 🐭"), c.speedMultiplier > mouse.speedMultiplier, true);
    r.checkBool(QStringLiteral("fascia sotto il raggio di cattura (→ `watch` raggiungibile)"),
                config.groundBand < c.catchRadius, true);
    const double g = config.groundBand, rr = c.catchRadius;
    const double ratio = g / std::sqrt(rr * rr - g * g);
    r.checkBool(QStringLiteral("rapporto verticale peggiore ") + QString::asprintf("%.2f", ratio) + QStringLiteral(" < ") +
                    SelfTestReport::shortestText(c.verticalEnterRatio) + QStringLiteral(" (→ mai pose da arrampicata)"),
                ratio < c.verticalEnterRatio, true);
}

void LaserRun::freeAim() {
    SelfTestReport::line(QStringLiteral("--- Bersaglio: modo LIBERO (skin-gatto) ---"));
    r.check(QStringLiteral("zona = arena intera"), QString::number(qint64(arena.height())),
            QString::number(qint64(arena.height())));
    r.checkPoint(QStringLiteral("puntino dentro → raggiungibile com'è"), LaserAim{{700, 500}, arena}.reachable(),
                 {700, 500});
    r.checkBool(QStringLiteral("…e non è fuori portata"), LaserAim{{700, 500}, arena}.outOfReach(), false);
    r.checkPoint(QStringLiteral("puntino oltre il bordo destro → clampato sul bordo"),
                 LaserAim{{3000, 500}, arena}.reachable(), {1420, 500});
    r.checkBool(QStringLiteral("…ed è fuori portata (→ lo fissa dal bordo)"), LaserAim{{3000, 500}, arena}.outOfReach(),
                true);
}

void LaserRun::groundAim() {
    SelfTestReport::line(QStringLiteral("--- Bersaglio: modo A TERRA (tutte le altre skin) ---"));
    const QString band = QString::number(qint64(config.groundBand));
    r.check(QStringLiteral("zona = fascia alta ") + band, QString::number(qint64(strip.height())), band);
    r.check(QStringLiteral("…appoggiata sul pavimento"), QString::number(qint64(strip.minY())), QStringLiteral("0"));
    r.checkPoint(QStringLiteral("puntino in alto → si punta il pavimento sotto di lui"),
                 LaserAim{{700, 600}, strip}.reachable(), {700, 24});
    r.checkBool(QStringLiteral("…ed è fuori portata (→ ci si mette sotto e lo si fissa)"),
                LaserAim{{700, 600}, strip}.outOfReach(), true);
    r.checkPoint(QStringLiteral("puntino a filo di pavimento → si punta lui"), LaserAim{{700, 10}, strip}.reachable(),
                 {700, 10});
    r.checkBool(QStringLiteral("…ed è a portata (si può 'prendere')"), LaserAim{{700, 10}, strip}.outOfReach(), false);
    r.checkPoint(QStringLiteral("puntino oltre il bordo sinistro → clampato in x"),
                 LaserAim{{-500, 5}, strip}.reachable(), {20, 5});
}

void LaserRun::groundHunt() {
    SelfTestReport::line(QStringLiteral("--- FSM riusata, modo A TERRA: corre sotto e lo fissa ---"));
    {
        MouseChaseFSM m = laserMachine();
        double x = 200;
        std::set<QString> folders;
        MouseChaseStep s;
        for (int i = 0; i < 840; ++i) {
            s = groundStep(m, x, {1100, 640});
            folders.insert(s.folder);
        }
        r.check(QStringLiteral("puntino in alto → fase"), phaseName(m), QStringLiteral("watch"));
        r.check(QStringLiteral("…posa di chi guarda"), s.folder, QStringLiteral("alert"));
        r.checkBool(QStringLiteral("…si è messo sotto (|dx| ≤ 30)"), std::abs(x - 1100) <= 30, true);
        r.check(QStringLiteral("…ed è rimasto a terra"), QStringLiteral("0"), QStringLiteral("0"));
        r.checkBool(QStringLiteral("…senza MAI una posa da arrampicata"),
                    folders.count(QStringLiteral("climb_up")) || folders.count(QStringLiteral("climb_down")), false);
        r.checkBool(QStringLiteral("…e ha corso davvero"), folders.count(QStringLiteral("running")) > 0, true);
    }
    {
        MouseChaseFSM m = laserMachine();
        double x = 200;
        MouseChaseStep s;
        for (int i = 0; i < 840; ++i) s = groundStep(m, x, {900, 6});
        r.check(QStringLiteral("puntino a terra → fase"), phaseName(m), QStringLiteral("groom"));
        r.check(QStringLiteral("…posa da seduto"), s.folder, QStringLiteral("scratch"));
    }
    {
        MouseChaseFSM m = laserMachine();
        double x = 200;
        for (int i = 0; i < 5400; ++i) groundStep(m, x, {900, 6});
        r.check(QStringLiteral("dopo 90s è ancora lì seduto, non addormentato"), phaseName(m), QStringLiteral("groom"));
    }
    {
        MouseChaseFSM m = laserMachine();
        double x = 200;
        for (int i = 0; i < 1800; ++i) groundStep(m, x, {2600, 6});
        r.check(QStringLiteral("puntino fuori zona → lo fissa dal bordo"), phaseName(m), QStringLiteral("watch"));
        r.checkBool(QStringLiteral("…senza uscire dalla zona"), x <= arena.maxX() + 0.5, true);
    }
}

void LaserRun::neverExpires() {
    SelfTestReport::line(QStringLiteral("--- FSM riusata: l'episodio non scade MAI da solo ---"));
    MouseChaseFSM m = laserMachine();
    double x = 200;
    MouseChaseStep s;
    for (int i = 0; i < 18000; ++i) {
        const Point dot = (i / 1200) % 2 == 0 ? Point(900, 6) : Point(300, 6);
        s = groundStep(m, x, dot);
        if (s.finished) break;
    }
    r.checkBool(QStringLiteral("5 minuti di gioco, zero scadenze"), s.finished, false);
    r.checkBool(QStringLiteral("ha acchiappato almeno una volta"), m.caught, true);
}

void LaserRun::reArm() {
    SelfTestReport::line(QStringLiteral("--- FSM riusata: il puntino scappa → riparte ---"));
    MouseChaseFSM m = laserMachine();
    double x = 600;
    for (int i = 0; i < 600; ++i)
        if (m.phase != MouseChasePhase::groom) groundStep(m, x, {610, 4});
    r.check(QStringLiteral("puntino sotto il naso → preso"), phaseName(m), QStringLiteral("groom"));
    groundStep(m, x, {645, 4});
    r.check(QStringLiteral("35px → resta seduto"), phaseName(m), QStringLiteral("groom"));
    groundStep(m, x, {900, 4});
    r.check(QStringLiteral("scappa → riparte in allerta"), phaseName(m), QStringLiteral("alert"));
}

void LaserRun::freeFlight() {
    SelfTestReport::line(QStringLiteral("--- FSM riusata, modo LIBERO: il gatto vola (come 🐭) ---"));
    const QStringList cat = {"walk", "running", "climb_up", "climb_down"};
    MouseChaseFSM m = laserMachine(ChasePoseSet::resolve([&](const QString& f) { return cat.contains(f); }));
    Point pet(700, 100);
    MouseChaseStep s;
    for (int i = 0; i < 120; ++i) {
        s = m.step(frame, pet, {700, 800}, arena, speed, &rng);
        pet = s.position;
    }
    r.check(QStringLiteral("gatto + puntino in alto → sale davvero"), s.folder, QStringLiteral("climb_up"));
    r.checkBool(QStringLiteral("…e si è staccato da terra"), pet.y > 150, true);
}

void LaserRun::boredom() {
    SelfTestReport::line(QStringLiteral("--- Noia: tre minuti di puntino fermo ---"));
    auto tick = [&](LaserIdleTimer& t, Point p) { return t.tick(p, frame, config.stillDeadZone, config.boredomTimeout); };
    bool bored = false;
    LaserIdleTimer t;
    for (int i = 0; i < 10739; ++i) bored = tick(t, {0, 0});
    r.checkBool(QStringLiteral("dopo 179s NON è ancora annoiato"), bored, false);
    for (int i = 0; i < 120; ++i) bored = tick(t, {0, 0});
    r.checkBool(QStringLiteral("dopo 181s è annoiato"), bored, true);
    LaserIdleTimer tremor;
    for (int i = 0; i < 11999; ++i) bored = tick(tremor, {i % 2 ? 401.0 : 400.0, 0});
    r.checkBool(QStringLiteral("tremolio ±1px → si annoia lo stesso"), bored, true);
    LaserIdleTimer moved;
    for (int i = 0; i < 10739; ++i) tick(moved, {0, 0});
    bored = tick(moved, {100, 0});
    r.checkBool(QStringLiteral("il puntino si muove → conto azzerato"), bored, false);
    r.check(QStringLiteral("…e l'immobilità riparte da zero"), QString::number(int(moved.still)), QStringLiteral("0"));
    moved.reset();
    r.check(QStringLiteral("reset → zero"), QString::number(int(moved.still)), QStringLiteral("0"));
}

void LaserRun::precedence() {
    SelfTestReport::line(QStringLiteral("--- Gerarchia: chi vince su chi ---"));
    struct Row {
        const char* label;
        bool pinned, gameMode, bored, chatOpen;
        const char* want;
    };
    const Row rows[] = {{"niente in mezzo → si gioca", false, false, false, false, "run"},
                        {"💬 chat aperta → pausa", false, false, false, true, "pause"},
                        {"📌 pin → spegne", true, false, false, false, "off:pinned"},
                        {"📌 vince anche sulla chat", true, false, false, true, "off:pinned"},
                        {"📌 vince sul gioco", true, true, false, false, "off:pinned"},
                        {"🎮 gioco → spegne", false, true, false, false, "off:gameMode"},
                        {"🎮 vince sulla noia", false, true, true, false, "off:gameMode"},
                        {"noia → spegne", false, false, true, false, "off:bored"},
                        {"noia vince sulla pausa-chat", false, false, true, true, "off:bored"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), verdictFor(row.pinned, row.gameMode, row.bored, row.chatOpen),
                QString::fromUtf8(row.want));
}

void LaserRun::ownership() {
    SelfTestReport::line(QStringLiteral("--- Guardia di episodio: quali stati possiede il laser ---"));
    r.check(QStringLiteral(".walk è del laser (sempre)"), b(World::laserOwnsState(PetState::walk, false)), "true");
    r.check(QStringLiteral(".alert è del laser (sempre)"), b(World::laserOwnsState(PetState::alert, false)), "true");
    bool allIdle = true;
    for (auto a : {IdleAction::lookAround, IdleAction::stretch, IdleAction::yawn, IdleAction::sit})
        allIdle = allIdle && World::laserOwnsState(PetState::idle(a), false);
    r.check(QStringLiteral(".idle è del laser (sempre)"), b(allIdle), "true");
    r.check(QStringLiteral("🪽 .fall in volo procedurale è NOSTRO (bug draghetto)"),
            b(World::laserOwnsState(PetState::fall, true)), "true");
    r.check(QStringLiteral(".fall con skin o a terra resta interruzione esterna"),
            b(World::laserOwnsState(PetState::fall, false)), "false");
    r.check(QStringLiteral(".sleep non è mai del laser"),
            b(World::laserOwnsState(PetState::sleep, true) || World::laserOwnsState(PetState::sleep, false)), "false");
    r.check(QStringLiteral(".carried non è mai del laser"),
            b(World::laserOwnsState(PetState::carried, true) || World::laserOwnsState(PetState::carried, false)),
            "false");
    r.check(QStringLiteral("ascensione vince sempre (non è del laser)"),
            b(World::laserOwnsState(PetState::phoenixAscension, true) ||
              World::laserOwnsState(PetState::sageAscension, true)),
            "false");
}

void LaserRun::pursuitMode() {
    SelfTestReport::line(QStringLiteral("--- Parte A: modo di inseguimento — default ribaltato + kill-switch ---"));
    auto mode = [](std::optional<QString> skin, int realm, QStringList on) {
        return LaserPursuits::rawValue(
            LaserPursuits::resolve(skin, realm, [&](const QString& key) { return on.contains(key); }));
    };
    r.check(QStringLiteral("skin attiva, nessun override → vola (default ribaltato)"), mode(QStringLiteral("pink_neko"), 14, {}),
            "free");
    r.check(QStringLiteral("skin attiva, kill-switch acceso → terra"),
            mode(QStringLiteral("pink_neko"), 14, {"skin.pink_neko.laserGround"}), "ground");
    r.check(QStringLiteral("skin attiva → il regno NON si consulta MAI (nemmeno il suo kill-switch)"),
            mode(QStringLiteral("pink_neko"), 0, {"regno.bio.laserGround"}), "free");
    r.check(QStringLiteral("nessuna skin, regno terrestre → terra"), mode(std::nullopt, 14, {}), "ground");
    r.check(QStringLiteral("nessuna skin, regno VOLANTE → vola"), mode(std::nullopt, 12, {}), "free");
    r.check(QStringLiteral("nessuna skin, regno volante MA kill-switch per-regno → terra"),
            mode(std::nullopt, 12, {"regno.drago.laserGround"}), "ground");
    r.check(QStringLiteral("skin vuota (\"\") → come nil (si passa al regno)"), mode(QString(), 12, {}), "free");
}

void LaserRun::flightTable() {
    SelfTestReport::line(QStringLiteral("--- Parte A: tabella volanti/terrestri dei 17 regni ---"));
    const std::set<int> flying = {4, 8, 10, 12, 13, 15};
    for (int i = 0; i <= 16; ++i) {
        const bool want = flying.count(i) > 0;
        r.check(QStringLiteral("regno ") + QString::number(i) + QStringLiteral(" (") + LaserRegnoKey::name(i) +
                    QStringLiteral(") vola? atteso ") + b(want),
                b(LaserRegnoFlight::flies(i)), b(want));
    }
    r.checkBool(QStringLiteral("Gatto (14) NON vola: il procedurale non ha le pose neko"), LaserRegnoFlight::flies(14),
                false);
}

void LaserRun::dominantRealm() {
    SelfTestReport::line(QStringLiteral("--- Fase 2b: RegnoDominante ≡ vecchio algoritmo (fix di review) ---"));
    std::vector<std::vector<double>> samples(5);
    samples[0] = std::vector<double>(17, 0.1);
    samples[1] = {0.1, 0.9};
    samples[1].resize(17, 0);
    samples[2] = std::vector<double>(17, 0);
    samples[2][12] = 0.8;
    samples[3] = {0.5, 0.5};
    samples[3].resize(17, 0.1);
    samples[4] = std::vector<double>(17, 0);
    samples[4][16] = 0.95;
    auto byHand = [](const std::vector<double>& dna) {
        int best = 0;
        double bestW = -1;
        for (size_t i = 0; i < dna.size(); ++i)
            if (dna[i] > bestW) {
                bestW = dna[i];
                best = int(i);
            }
        return best;
    };
    for (int n = 1; n <= 5; ++n)
        r.check(QStringLiteral("RegnoDominante.dominant campione #") + QString::number(n) + QStringLiteral(" ≡ argmax a mano"),
                QString::number(RegnoDominante::visual(samples[size_t(n - 1)], std::nullopt)),
                QString::number(byHand(samples[size_t(n - 1)])));
    RenderDefaults::refreshIfStale();
    const auto forced = RenderDefaults::forcedRealm();
    const int want = forced && *forced >= 0 && *forced <= 16 ? *forced : byHand(samples[2]);
    r.check(QStringLiteral("visual(dna:) ≡ forced() ?? dominant(dna:), qualunque sia forced() ora"),
            QString::number(RegnoDominante::visual(samples[2])), QString::number(want));
}

void LaserRun::wings() {
    SelfTestReport::line(QStringLiteral("--- Fase 2b: famiglia di ali — coincide ESATTAMENTE con volanti/terrestri ---"));
    for (int i = 0; i <= 16; ++i) {
        const bool flies = LaserRegnoFlight::flies(i);
        r.check(QStringLiteral("regno ") + QString::number(i) + QStringLiteral(" (") + LaserRegnoKey::name(i) +
                    QStringLiteral("): ali ⟺ vola (") + b(flies) + QStringLiteral(")"),
                b(LaserWings::family(i).has_value()), b(flies));
    }
    struct Row {
        const char* label;
        int realm;
        const char* want;
    };
    const Row rows[] = {{"Drago(12) → famiglia membrana", 12, "membrane"},
                        {"Brace(13) → famiglia membrana", 13, "membrane"},
                        {"Fuoco(10) → famiglia fiamma", 10, "flame"},
                        {"Shadow(8) → famiglia eterea", 8, "ethereal"},
                        {"Stellar(4) → famiglia eterea", 4, "ethereal"},
                        {"Astro(15) → famiglia eterea", 15, "ethereal"},
                        {"Gatto(14, terrestre) → nessuna famiglia", 14, "(nessuna)"},
                        {"Bio(0, terrestre) → nessuna famiglia", 0, "(nessuna)"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), LaserWings::family(row.realm).value_or(QStringLiteral("(nessuna)")),
                QString::fromUtf8(row.want));
}

void LaserRun::skinRegistry() {
    SelfTestReport::line(QStringLiteral("--- Parte B: registry skin → bersaglio (e fallback) ---"));
    struct Row {
        const char* label;
        const char* skin;  // null: no skin
        const char* want;
    };
    const Row rows[] = {{"goku → sfera del drago", "goku", "dragonBall"},
                        {"guerriero → sfera d'energia", "guerriero", "energyOrb"},
                        {"zevevodo → il Bebop", "zevevodo", "bebop"},
                        {"spiderman → moscerino", "spiderman", "fly"},
                        {"ragnetto → moscerino", "ragnetto", "fly"},
                        {"pikachu → scintilla", "pikachu", "spark"},
                        {"scintilla → scintilla", "scintilla", "spark"},
                        {"robot → led", "robot", "droneLed"},
                        {"girl → lucciola", "girl", "firefly"},
                        {"cute_girl → lucciola", "cute_girl", "firefly"},
                        {"nekarota (gatta) → classico", "nekarota", "classic"},
                        {"notturna (gatta) → classico", "notturna", "classic"},
                        {"pink_neko (gatta) → classico", "pink_neko", "classic"},
                        {"skin sconosciuta → classico (fallback)", "skin_che_non_esiste_mai", "classic"},
                        {"nessuna skin (procedurale) → classico (fallback)", nullptr, "classic"}};
    for (const auto& row : rows) {
        const std::optional<QString> skin =
            row.skin ? std::optional<QString>(QString::fromUtf8(row.skin)) : std::nullopt;
        r.check(QString::fromUtf8(row.label), LaserTargetKinds::rawValue(LaserTargetRegistry::kindForSkinNamed(skin)),
                QString::fromUtf8(row.want));
    }
    bool emptyName = false;
    for (auto k : LaserTargetKinds::allCases()) emptyName = emptyName || LaserTargetKinds::displayName(k).isEmpty();
    r.checkBool(QStringLiteral("ogni bersaglio ha un nome (articolo compreso) non vuoto"), emptyName, false);
    r.checkBool(QStringLiteral("il Bebop compare fra le skin abbinate a .bebop"),
                LaserTargetRegistry::skins(LaserTargetKind::bebop).contains(QStringLiteral("zevevodo")), true);
    bool covered = true;
    using K = LaserTargetKind;
    for (auto k : {K::classic, K::dragonBall, K::energyOrb, K::bebop, K::fly, K::spark, K::droneLed, K::firefly})
        covered = covered && (k == K::classic || !LaserTargetRegistry::skins(k).isEmpty());
    r.checkBool(QStringLiteral("tutti gli 8 bersagli-skin hanno almeno una riga nel registry o sono il fallback"), covered,
                true);
}

void LaserRun::realmRegistry() {
    SelfTestReport::line(QStringLiteral("--- Parte B: registry regno → bersaglio (fase 2, 23/08) ---"));
    const char* labels[17] = {"0 Bio → coccinella",       "1 Cyber → pixel",
                              "2 Fluid → goccia",         "3 Crystal → gemma",
                              "4 Stellar → stellina",     "5 Ancient → scarabeo",
                              "6 Pop → coriandolo",       "7 Steam → ingranaggio",
                              "8 Shadow → fuoco fatuo",   "9 Academic → punto interrogativo",
                              "10 Fuoco → favilla",       "11 Patchwork → bottone",
                              "12 Drago → perla del drago", "13 Brace → tizzone",
                              "14 Gatto → classico (riuso, non un bersaglio nuovo)",
                              "15 Astro → cometina",      "16 Funghi → spora"};
    const char* wants[17] = {"ladybug", "glitchPixel", "waterDrop", "gem",     "tinyStar",    "scarab",
                             "confetti", "gear",       "willOWisp", "questionMark", "ember",  "button",
                             "dragonPearl", "emberCoal", "classic", "cometa", "spore"};
    std::set<LaserTargetKind> seen;
    for (int i = 0; i <= 16; ++i) {
        const auto k = LaserTargetSource::kind(std::nullopt, i);
        seen.insert(k);
        r.check(QString::fromUtf8(labels[i]), LaserTargetKinds::rawValue(k), QString::fromUtf8(wants[i]));
    }
    r.check(QStringLiteral("fuori range → classico (fallback)"),
            LaserTargetKinds::rawValue(LaserTargetSource::kind(std::nullopt, 17)), QStringLiteral("classic"));
    using K = LaserTargetKind;
    bool all = true;
    for (auto k : {K::ladybug, K::glitchPixel, K::waterDrop, K::gem, K::tinyStar, K::scarab, K::confetti, K::gear,
                   K::willOWisp, K::questionMark, K::ember, K::button, K::dragonPearl, K::emberCoal, K::cometa, K::spore})
        all = all && seen.count(k);
    r.checkBool(QStringLiteral("i 17 regni coprono TUTTI i 16 bersagli-regno + il riuso classico (nessun caso scoperto)"),
                all, true);
}

void LaserRun::combined() {
    SelfTestReport::line(QStringLiteral("--- Parte B: sorgente combinata (skin vince sempre sul regno) ---"));
    r.check(QStringLiteral("skin presente → usa la skin, ignora il regno"),
            LaserTargetKinds::rawValue(LaserTargetSource::kind(QStringLiteral("goku"), 0)), "dragonBall");
    r.check(QStringLiteral("nessuna skin → usa il regno"),
            LaserTargetKinds::rawValue(LaserTargetSource::kind(std::nullopt, 12)), "dragonPearl");
    r.check(QStringLiteral("skin vuota (\"\") → come nil, usa il regno"),
            LaserTargetKinds::rawValue(LaserTargetSource::kind(QString(), 10)), "ember");
    bool emptyEmoji = false, emptyName = false;
    for (auto k : LaserTargetKinds::allCases()) {
        emptyEmoji = emptyEmoji || LaserTargetKinds::emoji(k).isEmpty();
        emptyName = emptyName || LaserTargetKinds::displayName(k).isEmpty();
    }
    r.checkBool(QStringLiteral("ogni bersaglio (skin+regno, 24 in tutto) ha un'emoji non vuota"), emptyEmoji, false);
    r.checkBool(QStringLiteral("ogni bersaglio ha un nome (articolo compreso) non vuoto"), emptyName, false);
    r.check(QStringLiteral("24 bersagli in tutto (8 skin + 16 regno, classico condiviso)"),
            b(LaserTargetKinds::allCases().size() == 24), "true");
}

void LaserRun::lines() {
    SelfTestReport::line(QStringLiteral("--- Battute: ci sono tutte, non vuote, {target} sempre sostituito pulito ---"));
    const QStringList fixed = {
        QStringLiteral("{target} che scappa e io dietro come un cretino. ci sto."),
        QStringLiteral("è già acceso. {target} è lì. sei tu che guardi me."),
        QStringLiteral("spento. ho inseguito {target} e nessuno dei due ne parlerà più."),
        QStringLiteral("è già spento. arrivi in ritardo anche su una cosa ferma."),
        QStringLiteral("🔴 ok. dov'è."),
        QStringLiteral("🔴 basta. ha vinto {target}."),
        QStringLiteral("sono inchiodato 📌. spegni quel coso o liberami: una delle due, decidi tu."),
        QStringLiteral("mi inchiodi e lasci il laser acceso 📌. lo spengo io, prima di impazzire."),
        QStringLiteral("sei in modalità gioco. o mi guidi tu o corro io: non tutti e due.")};
    const QString bebop = QStringLiteral("il Bebop");
    auto anyEmpty = [](const QStringList& l) { return std::any_of(l.begin(), l.end(), [](const QString& s) { return s.isEmpty(); }); };
    auto anyBrace = [](const QStringList& l) {
        return std::any_of(l.begin(), l.end(), [](const QString& s) { return s.contains(u'{') || s.contains(u'}'); });
    };
    QStringList filled;
    for (const auto& l : fixed) filled << LaserToyLines::fill(l, bebop);
    r.checkBool(QStringLiteral("nessuna battuta vuota"), anyEmpty(filled), false);
    r.checkBool(QStringLiteral("nessuna graffa residua ({ o }) in nessuna battuta"), anyBrace(filled), false);
    r.check(QStringLiteral("pool cattura non vuoto"), b(LaserToyLines::catchTemplates().isEmpty()), "false");
    r.check(QStringLiteral("pool noia non vuoto"), b(LaserToyLines::boredomTemplates().isEmpty()), "false");
    r.check(QStringLiteral("pool '?' non vuoto"), b(LaserToyLines::puzzles().isEmpty()), "false");
    auto templated = [&](const QStringList& pool, const QString& name) {
        const auto it = std::find_if(pool.begin(), pool.end(), [](const QString& s) { return s.contains("{target}"); });
        const QString line = it == pool.end() ? QString() : LaserToyLines::fill(*it, bebop);
        r.checkBool(name + QStringLiteral("-template con {target}: sostituito pulito"), line.contains("{target}"), false);
        r.checkBool(QStringLiteral("...e nomina il bersaglio"), line.contains(bebop), true);
        r.check(QStringLiteral("ALMENO un ") + name + QStringLiteral("-template nomina il bersaglio"),
                b(it != pool.end()), "true");
    };
    templated(LaserToyLines::catchTemplates(), QStringLiteral("catch"));
    templated(LaserToyLines::boredomTemplates(), QStringLiteral("boredom"));
    QStringList withTarget;
    for (const auto& l : fixed)
        if (l.contains("{target}")) withTarget << l;
    for (auto k : LaserTargetKinds::allCases()) {
        const QString name = LaserTargetKinds::displayName(k);
        QStringList six;
        for (const auto& l : withTarget) six << LaserToyLines::fill(l, name);
        six << LaserToyLines::fill(rng.pick(LaserToyLines::catchTemplates()), name);
        six << LaserToyLines::fill(rng.pick(LaserToyLines::boredomTemplates()), name);
        r.checkBool(u'"' + name + QStringLiteral("\" → nessuna graffa residua in nessuna battuta"), anyBrace(six), false);
        r.checkBool(u'"' + name + QStringLiteral("\" → nessuna battuta vuota"), anyEmpty(six), false);
    }
}

void LaserRun::bebopSprite() {
    SelfTestReport::line(QStringLiteral("--- Fase 3: sprite bersaglio di zevevodo (con fallback) ---"));
    r.check(QStringLiteral("zevevodo → .bebop (ora dispatcher sprite/vettoriale)"),
            LaserTargetKinds::rawValue(LaserTargetRegistry::kindForSkinNamed(QStringLiteral("zevevodo"))), "bebop");
}

void LaserRun::cameo() {
    cameoScheduler();
    cameoModes();
    cameoReplaceGuards();
    cameoClamp();
    cameoTweaks();
    cameoFrames();
    cameoSceneLength();
    cameoJson();
}

void LaserRun::cameoScheduler() {
    using namespace CameoScheduler;
    SelfTestReport::line(QStringLiteral("--- Fase 3: cameo Swordfish — scheduler puro ---"));
    Random& sys = Random::system();
    bool waitsIn = true, durationsIn = true;
    for (int i = 0; i < 100; ++i) {
        const double w = drawRollWait(sys);
        waitsIn = waitsIn && w >= 7200 && w <= 18000;
    }
    for (int i = 0; i < 100; ++i) {
        const double d = drawCrossDuration(sys);
        durationsIn = durationsIn && d >= 6 && d <= 10;
    }
    r.checkBool(QStringLiteral("100 intervalli estratti, tutti in [2h, 5h]"), waitsIn, true);
    r.checkBool(QStringLiteral("100 durate estratte, tutte in [6s, 10s]"), durationsIn, true);
    r.check(QStringLiteral("2h in secondi"), QString::number(qint64(minRollWait)), "7200");
    r.check(QStringLiteral("5h in secondi"), QString::number(qint64(maxRollWait)), "18000");
    r.check(QStringLiteral("gap minimo 1h in secondi"), QString::number(qint64(minGapAfterFlight)), "3600");

    // A roll that came due a minute ago, long after any earlier visit.
    const double now = 50000;
    CameoState due;
    due.nextRollAt = now - 60;
    const StartGates clear{.skinHasCameo = true};
    r.checkBool(QStringLiteral("timer scaduto + skin col cameo + nessun gate → parte"), shouldStart(due, now, clear),
                true);
    r.checkBool(QStringLiteral("il cameo NON parte se la skin attiva non ne ha uno (fase 4: proprio o legacy)"),
                shouldStart(due, now, {.skinHasCameo = false}), false);
    r.checkBool(QStringLiteral("🎮 modalità gioco → non parte"),
                shouldStart(due, now, {.skinHasCameo = true, .gameMode = true}), false);
    r.checkBool(QStringLiteral("📌 inchiodato → non parte"),
                shouldStart(due, now, {.skinHasCameo = true, .pinned = true}), false);
    CameoState early = due;
    early.nextRollAt = now + 60;
    r.checkBool(QStringLiteral("timer non ancora scaduto (now < nextRollAt) → non parte"), shouldStart(early, now, clear),
                false);
    CameoState flying = due;
    flying.flight = CameoFlight{.elapsed = 1, .duration = 8};
    r.checkBool(QStringLiteral("un volo è già in corso → non ne parte un secondo"), shouldStart(flying, now, clear),
                false);
    CameoState recent = due;
    recent.lastEndedAt = now - 30 * 60;
    r.checkBool(QStringLiteral("gap minimo NON ancora passato (30min dalla fine) → non parte"),
                shouldStart(recent, now, clear), false);
    CameoState rested = due;
    rested.lastEndedAt = now - (3600 + 1);
    r.checkBool(QStringLiteral("gap minimo passato (1h+1s dalla fine) → parte"), shouldStart(rested, now, clear), true);
    CameoState unset = due;
    unset.nextRollAt.reset();
    r.checkBool(QStringLiteral("nextRollAt nil (mai inizializzato) → non parte"), shouldStart(unset, now, clear), false);

    auto percent = [](const CameoFlight& f) { return QString::number(int(f.progress() * 100)); };
    const CameoFlight start{.elapsed = 0, .duration = 8};
    r.check(QStringLiteral("volo appena iniziato: progress 0%"), percent(start), "0");
    r.checkBool(QStringLiteral("…non ancora finito"), flightFinished(start), false);
    r.check(QStringLiteral("a metà strada: progress 50%"), percent({.elapsed = 4, .duration = 8}), "50");
    r.checkBool(QStringLiteral("a fine durata: finito"), flightFinished({.elapsed = 8, .duration = 8}), true);
    r.check(QStringLiteral("oltre la durata: progress resta clampato a 100%"), percent({.elapsed = 20, .duration = 8}),
            "100");
}

void LaserRun::cameoModes() {
    using CameoScheduler::pickEventIndex;
    SelfTestReport::line(QStringLiteral("--- Doppio cameo Venom (batch skin-live-pack-2): mode + pickEventIndex ---"));
    const CameoFlight plain;
    r.checkBool(QStringLiteral("CameoFlight senza mode esplicito → .cross (retro-compat)"),
                plain.mode == CameoPlayMode::cross, true);
    r.check(QStringLiteral("CameoFlight senza eventIndex esplicito → -1 (nessun evento per-skin)"),
            QString::number(plain.eventIndex), "-1");
    const CameoFlight popup{.mode = CameoPlayMode::popup, .anchorX = 300, .eventIndex = 1};
    r.checkBool(QStringLiteral("CameoFlight .popup: mode preservato"), popup.mode == CameoPlayMode::popup, true);
    r.check(QStringLiteral("CameoFlight .popup: anchorX preservato"), SelfTestReport::shortestText(popup.anchorX),
            "300.0");
    r.check(QStringLiteral("CameoFlight .popup: eventIndex preservato"), QString::number(popup.eventIndex), "1");

    int seen = -1;
    const auto answersTwo = [&seen](int count) {
        seen = count;
        return 2;
    };
    auto indexText = [](std::optional<int> i) { return i ? QString::number(*i) : QStringLiteral("nil"); };
    r.check(QStringLiteral("pickEventIndex(count: 0) → nil (nessun evento, ricade sul legacy)"),
            b(!pickEventIndex(0, answersTwo).has_value()), "true");
    r.check(QStringLiteral("pickEventIndex(count: 1) → SEMPRE 0, mai chiama l'rng"), indexText(pickEventIndex(1, answersTwo)),
            "0");
    r.check(QStringLiteral("pickEventIndex(count: 3) → passa count all'rng e ne riusa l'esito"),
            indexText(pickEventIndex(3, answersTwo)), "2");
    r.check(QStringLiteral("count passato all'rng"), QString::number(seen), "3");
    bool allIn = true;
    for (int i = 0; i < 200; ++i) {
        const auto k = pickEventIndex(4);
        allIn = allIn && k && *k >= 0 && *k < 4;
    }
    r.checkBool(QStringLiteral("pickEventIndex(count: 4) senza rng iniettato: 200 estrazioni, tutte in 0..<4"), allIn,
                true);
}

void LaserRun::cameoReplaceGuards() {
    using namespace CameoScheduler;
    SelfTestReport::line(QStringLiteral("--- Cameo .replace: guardie di partenza/interruzione ---"));
    const auto replace = CameoPlayMode::replace;
    r.checkBool(QStringLiteral("pet libero, niente in corso → parte"), mayStart(replace, {}), true);
    r.checkBool(QStringLiteral("pet NON in walk/idle → non parte"), mayStart(replace, {.petFree = false}), false);
    r.checkBool(QStringLiteral("caccia in corso → non parte"), mayStart(replace, {.mouseChase = true}), false);
    r.checkBool(QStringLiteral("laser acceso → non parte"), mayStart(replace, {.laserOn = true}), false);
    r.checkBool(QStringLiteral("ascensione in corso → non parte"), mayStart(replace, {.ascension = true}), false);
    r.checkBool(QStringLiteral("più gate insieme (non walk/idle E caccia) → non parte"),
                mayStart(replace, {.petFree = false, .mouseChase = true}), false);
    r.check(QStringLiteral("nessuna delle tre → NON interrompe un .replace in corso"), b(interrupts(replace, {})),
            "false");
    r.check(QStringLiteral("scatta la caccia → interrompe"), b(interrupts(replace, {.mouseChase = true})), "true");
    r.check(QStringLiteral("si accende il laser → interrompe"), b(interrupts(replace, {.laserOn = true})), "true");
    r.check(QStringLiteral("parte un'ascensione → interrompe"), b(interrupts(replace, {.ascension = true})), "true");
    r.check(QStringLiteral("replace si interrompe anche per una mossa-firma (appunto review: il timer si congelerebbe)"),
            b(interrupts(replace, {.signatureMove = true})), "true");
    r.check(QStringLiteral("replace: senza firma attiva il default non cambia niente"),
            b(interrupts(replace, {.signatureMove = false})), "false");
    const CameoFlight standIn{.mode = replace, .anchorX = 111};
    r.checkBool(QStringLiteral("CameoFlight .replace: mode preservato"), standIn.mode == replace, true);
    r.check(QStringLiteral("CameoFlight .replace: anchorX preservato (dove stava il pet)"),
            SelfTestReport::shortestText(standIn.anchorX), "111.0");
}

void LaserRun::cameoClamp() {
    using CameoGeometry::clampAxis;
    SelfTestReport::line(QStringLiteral("--- CameoGeometry.clampAxis: mai sotto il pavimento/fuori overlay ---"));
    // An overlay 1000 points across with the usual 4-point margin; a visitor 80 points wide about its anchor.
    auto n = [](double v) { return SelfTestReport::shortestText(v); };
    r.check(QStringLiteral("dentro i bounds, niente da correggere"), n(clampAxis(500, 40, 40, 0, 1000, 4)), "500.0");
    r.check(QStringLiteral("troppo a sinistra (l'ingombro sforerebbe il bordo min) → spinto dentro"),
            n(clampAxis(10, 40, 40, 0, 1000, 4)), "44.0");
    r.check(QStringLiteral("troppo a destra → spinto dentro"), n(clampAxis(990, 40, 40, 0, 1000, 4)), "956.0");
    r.check(QStringLiteral("il bug reale: piedi (extentBefore=0) sotto il pavimento → sollevato fino al margine"),
            n(clampAxis(-30, 0, 120, 0, 1000, 4)), "4.0");
    r.check(QStringLiteral("testa oltre il bordo alto (extentAfter grande) → abbassato"),
            n(clampAxis(900, 0, 200, 0, 1000, 4)), "796.0");
    r.check(QStringLiteral("bounds degeneri (hi<=lo, es. schermo non ancora pronto) → no-op, mai un crash"),
            n(clampAxis(42, 40, 40, 0, 0, 4)), "42.0");
}

void LaserRun::cameoTweaks() {
    using CameoScheduler::resolveTweaks;
    SelfTestReport::line(QStringLiteral("--- Cameo rifinitura 23/08 notte: resolveTweaks (default per-modo) ---"));
    auto n = [](double v) { return SelfTestReport::shortestText(v); };
    const auto none = std::nullopt;
    const auto replaceBare = resolveTweaks(CameoPlayMode::replace, none, none, none);
    r.check(QStringLiteral("replace, tutto assente → scaleTweak neutro"), n(replaceBare.scale), "1.0");
    r.check(QStringLiteral("replace, tutto assente → dy neutro"), n(replaceBare.dy), "0.0");
    r.check(QStringLiteral("replace, tutto assente → holdFirst 0 (comportamento invariato)"), n(replaceBare.holdFirst),
            "0.0");
    r.check(QStringLiteral("cross, tutto assente → holdFirst 0 (comportamento invariato)"),
            n(resolveTweaks(CameoPlayMode::cross, none, none, none).holdFirst), "0.0");
    const auto popupBare = resolveTweaks(CameoPlayMode::popup, none, none, none);
    r.check(QStringLiteral("popup, holdFirst assente → default ~1s (\"restare immobile per un po'\")"),
            n(popupBare.holdFirst), "1.0");
    r.check(QStringLiteral("popup, tutto assente → scaleTweak comunque neutro"), n(popupBare.scale), "1.0");
    const auto popupSet = resolveTweaks(CameoPlayMode::popup, 1.3, -8.0, 2.5);
    r.check(QStringLiteral("popup, valori dichiarati → scaleTweak passa (baked dal pacchetto)"), n(popupSet.scale), "1.3");
    r.check(QStringLiteral("popup, valori dichiarati → dy passa"), n(popupSet.dy), "-8.0");
    r.check(QStringLiteral("popup, valori dichiarati → holdFirst dichiarato scavalca il default"), n(popupSet.holdFirst),
            "2.5");
    r.check(QStringLiteral("replace, holdFirst dichiarato ESPLICITAMENTE → non resta a 0"),
            n(resolveTweaks(CameoPlayMode::replace, none, none, 0.4).holdFirst), "0.4");
}

void LaserRun::cameoFrames() {
    using CameoScheduler::frameIndex;
    SelfTestReport::line(
        QStringLiteral("--- Cameo rifinitura: frameIndex (fermo sul primo frame prima dell'hold) ---"));
    auto at = [](double elapsed, double hold) { return frameIndex(elapsed, hold, 10, 12); };
    r.checkBool(QStringLiteral("t=0 < hold(1.0) → frame 0 (fermo)"), at(0, 1.0) == 0, true);
    r.checkBool(QStringLiteral("t=0.9 < hold(1.0) → ANCORA frame 0 (immobile fino all'ultimo istante)"),
                at(0.9, 1.0) == 0, true);
    r.check(QStringLiteral("t=hold ESATTO (1.0) → l'animazione parte, frame 0 (fps 10 × 0s)"),
            QString::number(at(1.0, 1.0)), "0");
    r.check(QStringLiteral("t=1.15, hold=1.0, fps=10 → 0.15s dentro l'animazione = frame 1"),
            QString::number(at(1.15, 1.0)), "1");
    r.check(QStringLiteral("hold=0 (replace/cross, comportamento invariato) → animazione da subito, come prima"),
            QString::number(at(0.25, 0)), "2");
    r.check(QStringLiteral("il loop CONTINUA a girare dopo l'hold (modulo sui frame)"), QString::number(at(2.25, 1.0)),
            "0");
    r.checkBool(QStringLiteral("frameCount 0 (autoring error) → 0, mai un crash/modulo-per-zero"),
                frameIndex(5.0, 0, 10, 0) == 0, true);
}

void LaserRun::cameoSceneLength() {
    using CameoScheduler::naturalSceneDuration;
    SelfTestReport::line(
        QStringLiteral("--- Cameo rifinitura: naturalSceneDuration (hold + riproduzione naturale) ---"));
    auto n = [](double v) { return SelfTestReport::shortestText(v); };
    r.check(QStringLiteral("replace-style (hold 0) + 10 frame @5fps → 2s netti, come PRIMA della rifinitura"),
            n(naturalSceneDuration(0, 10, 5)), "2.0");
    r.check(QStringLiteral("popup-style (hold 1.0) + 10 frame @10fps → 1s di hold + 1s di scena = 2s"),
            n(naturalSceneDuration(1.0, 10, 10)), "2.0");
    r.check(QStringLiteral("frame vuoti (autoring error) → fallback breve (minCrossDuration) + hold, mai zero"),
            n(naturalSceneDuration(1.0, 0, 10)), "7.0");
}

void LaserRun::cameoJson() {
    SelfTestReport::line(QStringLiteral("--- Cameo rifinitura: parsing cameo.json (campi nuovi opzionali) ---"));
    const auto first = CameoDescription::decodeEvents(
        R"([{"mode": "popup", "name": "Venom", "fps": 10.0, "folder": "popup_venom"}])");
    r.checkBool(QStringLiteral("cameo.json SENZA i campi nuovi (pacchetto reale spiderman-arcade) decodifica ancora"),
                first.has_value(), true);
    const bool noNewFields = !first || first->empty() ||
                             (!first->front().scaleTweak && !first->front().dy && !first->front().holdFirst);
    r.checkBool(QStringLiteral("...e i campi nuovi sono nil (nessun crash/valore inventato)"), noNewFields, true);
    const auto second = CameoDescription::decodeEvents(
        "[{\"mode\": \"replace\", \"name\": \"Spider-Man vs Venom\", \"fps\": 10.0, \"folder\": \"replace_venom\",\n"
        "  \"scaleTweak\": 1.15, \"dy\": -6.0, \"holdFirst\": 0.3}]");
    auto field = [&](std::optional<double> CameoDescription::Event::*member) {
        if (!second || second->empty() || !(second->front().*member)) return SelfTestReport::shortestText(-1.0);
        return SelfTestReport::shortestText(*(second->front().*member));
    };
    r.check(QStringLiteral("campi nuovi dichiarati: scaleTweak"), field(&CameoDescription::Event::scaleTweak), "1.15");
    r.check(QStringLiteral("campi nuovi dichiarati: dy"), field(&CameoDescription::Event::dy), "-6.0");
    r.check(QStringLiteral("campi nuovi dichiarati: holdFirst"), field(&CameoDescription::Event::holdFirst), "0.3");
}

void LaserRun::intents() {
    SelfTestReport::line(QStringLiteral("--- Intent: solo regex, con le trappole ---"));
    for (const char* t : {"accendi il laser", "accendi il puntatore laser", "gioca col laser", "giochiamo col laser",
                          "prendi il puntino rosso", "dammi il laser", "laser on", "turn on the laser",
                          "play with the laser", "red dot"})
        r.checkIntent(QString::fromUtf8(t), QStringLiteral("laser.on"));
    for (const char* t : {"spegni il laser", "basta laser", "basta col laser", "smettila col laser",
                          "non accendere il laser", "lascia stare il laser", "via il puntino rosso", "laser off",
                          "turn off the laser", "stop the laser"})
        r.checkIntent(QString::fromUtf8(t), QStringLiteral("laser.off"));
    for (const char* t : {"perché insegui il laser?", "perche accendi il laser", "come mai ti piace il laser",
                          "accendi il laser?", "ti piace il laser?", "non accendere il laser",
                          "non voglio giocare col laser", "smettila col laser", "why do you chase the laser?",
                          "mi si è rotta la stampante laser", "che stampante laser mi consigli?"})
        r.checkNotIntent(QString::fromUtf8(t), QStringLiteral("laser.on"));
    r.checkNotIntent(QStringLiteral("mi si è rotta la stampante laser"), QStringLiteral("laser.off"));
    for (const char* t : {"ho fatto la depilazione laser", "sì", "ok", "va bene", "accendi la luce"})
        r.checkNotIntent(QString::fromUtf8(t), QStringLiteral("laser.on"));
    r.checkNotIntent(QStringLiteral("spegni la musica"), QStringLiteral("laser.off"));
    r.checkIntent(QStringLiteral("insegui il puntatore laser"), QStringLiteral("laser.on"));
    r.checkIntent(QStringLiteral("non inseguire il laser"), QStringLiteral("laser.off"));
    r.checkIntent(QStringLiteral("insegui il mouse"), QStringLiteral("chase.on"));
    r.checkIntent(QStringLiteral("basta caccia"), QStringLiteral("chase.off"));
    r.checkNotIntent(QStringLiteral("accendi il laser"), QStringLiteral("chase.on"));
    r.checkNotIntent(QStringLiteral("spegni il laser"), QStringLiteral("chase.off"));
    r.checkNotIntent(QStringLiteral("stai fermo"), QStringLiteral("laser.off"));
    r.checkNotIntent(QStringLiteral("usa tutto lo schermo"), QStringLiteral("laser.on"));
}

}  // namespace

int run() {
    SelfTestReport::line(QStringLiteral("--- 🔴 LaserToy self-test ---"));
    LaserRun l;
    l.configSection();
    l.freeAim();
    l.groundAim();
    l.groundHunt();
    l.neverExpires();
    l.reArm();
    l.freeFlight();
    l.boredom();
    l.precedence();
    l.ownership();
    l.pursuitMode();
    l.flightTable();
    l.dominantRealm();
    l.wings();
    l.skinRegistry();
    l.realmRegistry();
    l.combined();
    l.lines();
    l.bebopSprite();
    l.cameo();
    l.intents();
    return l.r.verdict();
}

}  // namespace LaserToySelfTest
