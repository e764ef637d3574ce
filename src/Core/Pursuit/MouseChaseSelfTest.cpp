/*
 * Checks the chase machine and the pointer motion sampler by simulating frames of a sixtieth of a
 * second, with no window or real pointer. Each section builds fresh machines through started(),
 * feeds them invented pet and pointer positions, and compares phase, folder, facing or position
 * with fixed expectations. Sections that need the pet to travel use stepFollowing(), which feeds
 * the new position back; those that need a constant bearing or distance call step() with a fixed
 * position. The results gather in one report, from which run() takes its return value.
 */
#include "Core/Pursuit/MouseChaseSelfTest.h"

#include <cmath>
#include <numbers>
#include <set>

#include <QStringList>

#include "Core/Pursuit/MouseChaseFSM.h"
#include "Core/Pursuit/MouseMotionTracker.h"
#include "Core/Pursuit/PursuitSelfTestReport.h"
#include "Platform/Random.h"

namespace MouseChaseSelfTest {
namespace {

constexpr double frame = 1.0 / 60;
// With the speed multiplier of 1.45 this gives 108.75 points per second, or 1.8125 per frame,
// before easing. The frame counts below rely on it.
constexpr double baseSpeed = 75;
const Rect screen(0, 0, 1440, 900);

// Grooming and napping are cut to one second each, so a catch sets the deadline two seconds ahead
// and a whole episode fits in a short loop. The alert time and hard cap are written out because
// the frame counts depend on them.
MouseChaseConfig testConfig() {
    MouseChaseConfig c = MouseChaseConfig::standard;
    c.alertDuration = 0.5;
    c.episodeHardCap = 45;
    c.groomDuration = 1;
    c.napDuration = 1;
    return c;
}

// The machine comes back already in alert, facing right, with its bubble still due. Its first half
// second of steps therefore goes to the alert, and tests of the chase must step past that.
MouseChaseFSM started(double deadline = 30, const ChasePoseSet& poses = ChasePoseSet::none()) {
    MouseChaseFSM m(testConfig());
    m.start(deadline, poses, true);
    return m;
}

// Builds the pose set as if a skin held exactly these folders, by answering the resolver's
// question from the list.
ChasePoseSet skinPoses(const QStringList& folders) {
    return ChasePoseSet::resolve([&](const QString& f) { return folders.contains(f); });
}

// This skin has climbing art but no chase_ folders, so the machine picks between horizontal and
// vertical by ratio.
const QStringList todaySkin = {"walk", "running", "climb_up", "climb_down"};
const QStringList fullSkin = {"walk",     "running",    "climb_up",      "climb_down",
                              "chase_up", "chase_down", "chase_diag_up", "chase_diag_down"};
// A mixed skin: one dedicated diagonal turns on the choice by angle, while up and down still have
// to come from the climbing art.
const QStringList oneDiagonalSkin = {"walk", "running", "climb_up", "climb_down", "chase_diag_up"};
const QStringList bareSkin = {"walk", "running"};

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

struct PoseResult {
    QString folder;
    bool facingRight = true;
};

// Angles are counter-clockwise with y pointing up, around the pet's fixed spot (700, 450). At
// distance 400 and 90° the pointer is at (700, 850), still inside the 900-point screen, so
// clamping does not bend the bearing.
Point pointerAt(double angleDeg, double distance) {
    return {700 + std::cos(radians(angleDeg)) * distance, 450 + std::sin(radians(angleDeg)) * distance};
}

PoseResult poseFor(double angleDeg, double distance, const ChasePoseSet& poses, SeededRandom& rng) {
    MouseChaseFSM m = started(60, poses);
    const Point mouse = pointerAt(angleDeg, distance);
    MouseChaseStep s;
    // The pet is held in place, so the bearing and distance stay constant. Of the 61 frames about
    // 30 pass in alert and the rest in the chase, and the result is read from the last one.
    for (int i = 0; i < 61; ++i) s = m.step(frame, {700, 450}, mouse, screen, baseSpeed, &rng);
    return {s.folder, s.facingRight};
}

// Gives a missing pose a visible text, so that its absence can be compared like any other string.
QString optionalText(const std::optional<QString>& s) { return s.value_or(QStringLiteral("(nessuna)")); }

struct ChaseRun {
    PursuitSelfTestReport r;
    // A fixed seed makes the draw of the alert line repeat from run to run; all sections share
    // this one stream.
    SeededRandom rng{1};

    // Moves the caller's pet to the answered position, as an owner would between frames. Calling
    // m.step() directly leaves the pet where it was.
    MouseChaseStep stepFollowing(MouseChaseFSM& m, Point& pet, Point mouse, const Rect& zone = screen,
                                 double speed = baseSpeed) {
        const MouseChaseStep s = m.step(frame, pet, mouse, zone, speed, &rng);
        pet = s.position;
        return s;
    }

    void sampler();
    void episode();
    void reArm();
    void timeout();
    void zone();
    void frames();
    void selector();
    void todayPoses();
    void eightDirections();
    void boundaries();
    void incomplete();
    void stability();
    void angularGap();
    void speed();
    void stop();
    void intents();
};

void ChaseRun::sampler() {
    SelfTestReport::line(QStringLiteral("--- Campionatore: \"il mouse si sta muovendo davvero?\" ---"));
    const MouseChaseConfig c = testConfig();
    // The sampler only measures travel; the threshold of 60 points is applied here.
    auto moving = [&](const MouseMotionTracker& t) { return t.travel >= c.motionThreshold; };
    {
        MouseMotionTracker t;
        for (int i = 0; i < 120; ++i) t.sample({400, 400}, frame, 2, c.motionDeadZone);
        r.checkBool(QStringLiteral("fermo per 2s → non si muove"), moving(t), false);
    }
    {
        MouseMotionTracker t;
        // The pointer flips between 400 and 401, so every move is one point and stays under the
        // dead zone of two.
        for (int i = 0; i < 120; ++i) t.sample({i % 2 ? 401.0 : 400.0, 400}, frame, 2, c.motionDeadZone);
        r.checkBool(QStringLiteral("tremolio ±1px → non si muove"), moving(t), false);
    }
    {
        MouseMotionTracker t;
        // The same jitter with no dead zone: 119 moves of one point add up to 119, which passes
        // the threshold of 60. This shows that the dead zone is what rejects the jitter above.
        for (int i = 0; i < 120; ++i) t.sample({i % 2 ? 401.0 : 400.0, 400}, frame, 2, 0);
        r.checkBool(QStringLiteral("…e senza zona morta passerebbe (perciò c'è)"), moving(t), true);
    }
    {
        MouseMotionTracker t;
        // Thirty samples make 29 moves of 5 points, hence 145 in half a second.
        for (int i = 0; i < 30; ++i) t.sample({400.0 + 5 * i, 400}, frame, 2, c.motionDeadZone);
        r.checkBool(QStringLiteral("145px in 0.5s → si muove"), moving(t), true);
        // 545 is where the previous loop ended (400 + 5 * 29), so going still adds no travel.
        // Three seconds of rest outlast the two-second window, and the old movement must have
        // dropped out.
        for (int i = 0; i < 180; ++i) t.sample({545, 400}, frame, 2, c.motionDeadZone);
        r.checkBool(QStringLiteral("poi fermo 3s → non si muove più"), moving(t), false);
    }
    {
        MouseMotionTracker t;
        t.sample({100, 100}, frame, 2, c.motionDeadZone);
        // A jump of 8990 points on both axes within one frame must not count as travel, although
        // it is far above the threshold.
        t.sample({9090, 9090}, frame, 2, c.motionDeadZone);
        r.checkBool(QStringLiteral("salto assurdo ignorato"), moving(t), false);
    }
}

void ChaseRun::episode() {
    SelfTestReport::line(QStringLiteral("--- Episodio: allerta → caccia → cattura → toeletta → nanna ---"));
    const Point mouse(1200, 700);
    Point pet(200, 100);
    MouseChaseFSM fresh(testConfig());
    r.checkBool(QStringLiteral("a riposo non è ingaggiata"), fresh.isEngaged(), false);
    MouseChaseFSM m = started();
    r.check(QStringLiteral("appena avviato"), MouseChasePhases::rawValue(m.phase), QStringLiteral("alert"));
    // Called directly so that `pet` stays at the start; the position check looks at what the step
    // answers.
    MouseChaseStep s = m.step(frame, pet, mouse, screen, baseSpeed, &rng);
    r.checkBool(QStringLiteral("prima bolla d'allerta presente"), s.bubble.has_value(), true);
    r.check(QStringLiteral("frame in allerta"), s.folder, QStringLiteral("alert"));
    r.checkPoint(QStringLiteral("in allerta non si sposta"), s.position, {200, 100});
    s = m.step(frame, pet, mouse, screen, baseSpeed, &rng);
    r.checkBool(QStringLiteral("la bolla NON si ripete"), !s.bubble.has_value(), true);
    // Together with the two steps above this makes 32 frames, about 0.53 s, which is past the
    // half-second alert whatever the rounding of the summed frame times.
    for (int i = 0; i < 30; ++i) s = m.step(frame, pet, mouse, screen, baseSpeed, &rng);
    r.check(QStringLiteral("dopo 0.5s"), MouseChasePhases::rawValue(m.phase), QStringLiteral("chase"));
    // One second of chase covers at most about 109 of the 1166 points, so the pet is still far
    // away and running. The slope is 600/1000 = 0.6, well below the 2.0 needed for a climbing
    // pose.
    for (int i = 0; i < 60; ++i) s = stepFollowing(m, pet, mouse);
    r.checkBool(QStringLiteral("si avvicina"), pet.distance(mouse) < Point(1000, 600).length(), true);
    r.check(QStringLiteral("diagonale → frame di corsa"), s.folder, QStringLiteral("running"));
    r.checkBool(QStringLiteral("guarda a destra (cursore a destra)"), s.facingRight, true);
    // Stops as soon as the phase changes, so `s` holds the very step of the catch and its folder
    // can be checked. The count only bounds a chase that never arrives.
    for (int i = 0; i < 3000 && m.phase == MouseChasePhase::chase; ++i) s = stepFollowing(m, pet, mouse);
    r.check(QStringLiteral("raggiunto → fase"), MouseChasePhases::rawValue(m.phase), QStringLiteral("groom"));
    r.check(QStringLiteral("raggiunto → frame"), s.folder, QStringLiteral("scratch"));
    r.checkBool(QStringLiteral("ha acchiappato"), m.caught, true);
    r.checkBool(QStringLiteral("è arrivato entro il raggio di cattura"), pet.distance(mouse) <= m.config.catchRadius + 1,
                true);
    // The starting deadline was 30 s. The catch comes after roughly 12 s and moves it to two
    // seconds later.
    r.checkBool(QStringLiteral("la cattura accorcia l'episodio"), m.deadline < 30, true);
    // 70 frames are about 1.17 s, longer than the one second of grooming but short of the two
    // seconds at which the episode ends.
    for (int i = 0; i < 70; ++i) s = stepFollowing(m, pet, mouse);
    r.check(QStringLiteral("dopo la toeletta"), MouseChasePhases::rawValue(m.phase), QStringLiteral("nap"));
    r.check(QStringLiteral("frame della nanna"), s.folder, QStringLiteral("sleep"));
    bool finished = false;
    for (int i = 0; i < 200 && !finished; ++i) finished = stepFollowing(m, pet, mouse).finished;
    r.checkBool(QStringLiteral("l'episodio si chiude dopo la nanna"), finished, true);
}

void ChaseRun::reArm() {
    SelfTestReport::line(QStringLiteral("--- Riaggancio: il cursore riparte dentro l'episodio ---"));
    {
        MouseChaseFSM m = started();
        Point pet(600, 400);
        // The pointer is 20 points away, inside the catch radius of 30, so the first chase step
        // after the alert already catches it. Forty frames cover both without using up the
        // grooming time.
        for (int i = 0; i < 40; ++i) stepFollowing(m, pet, {620, 400});
        r.check(QStringLiteral("cursore già vicino → cattura rapida"), MouseChasePhases::rawValue(m.phase),
                QStringLiteral("groom"));
        // The distance counts from the anchor at 620, where the pointer was caught, and not from
        // the pet: 670 - 620 = 50, below the limit of 80.
        stepFollowing(m, pet, {670, 400});
        r.check(QStringLiteral("cursore a 50px → resta alla toeletta"), MouseChasePhases::rawValue(m.phase),
                QStringLiteral("groom"));
        // Now the pointer is 280 points from the anchor. Re-arming goes through enter() and not
        // start(), so no new bubble becomes due.
        const MouseChaseStep s = stepFollowing(m, pet, {900, 400});
        r.check(QStringLiteral("cursore scappa >80px → riallerta"), MouseChasePhases::rawValue(m.phase),
                QStringLiteral("alert"));
        r.checkBool(QStringLiteral("la bolla non si ripete al riaggancio"), !s.bubble.has_value(), true);
    }
    {
        MouseChaseFSM m = started();
        Point pet(600, 400);
        // Stepping stops at the first frame of the nap, which keeps the deadline from mattering.
        // Alert, catch and one second of grooming take about 92 of the 200 frames.
        for (int i = 0; i < 200; ++i)
            if (m.phase != MouseChasePhase::nap) stepFollowing(m, pet, {610, 400});
        r.check(QStringLiteral("arriva alla nanna"), MouseChasePhases::rawValue(m.phase), QStringLiteral("nap"));
        // The anchor is at 610, so the pointer has moved 390 points and the nap ends on this same
        // step.
        stepFollowing(m, pet, {1000, 400});
        r.check(QStringLiteral("si sveglia se il cursore scappa"), MouseChasePhases::rawValue(m.phase),
                QStringLiteral("alert"));
    }
}

// Keeps the pointer 900 points ahead of the pet, so it is never caught. After about 13 s the pet
// gets within the catch radius of the screen's edge and goes on to watch the pointer outside; the
// deadline must fire there just the same.
void ChaseRun::timeout() {
    SelfTestReport::line(QStringLiteral("--- Timeout: se non lo prende, l'episodio scade lo stesso ---"));
    MouseChaseFSM m = started(20);
    Point pet(100, 100);
    // n is the number of the frame that finished. It starts at the loop's limit, so an episode
    // that never ends would show as 50 s.
    int n = 3000;
    bool finished = stepFollowing(m, pet, {1000, 100}).finished;
    if (finished) n = 1;
    for (int k = 2; k <= 3000 && !finished; ++k) {
        finished = stepFollowing(m, pet, {pet.x + 900, pet.y}).finished;
        if (finished) n = k;
    }
    r.checkBool(QStringLiteral("scade"), finished, true);
    // Rounding absorbs a frame of drift in the summed time: 1200 and 1201 frames both read as 20.
    r.check(QStringLiteral("scade a ~20s"), SelfTestReport::roundedText(n / 60.0), QStringLiteral("20"));
    r.checkBool(QStringLiteral("senza cattura"), m.caught, false);
}

void ChaseRun::zone() {
    SelfTestReport::line(QStringLiteral("--- 🗺️ Zona: il gatto non esce, lo fissa dal bordo ---"));
    // The zone is the left half of the screen. A pointer at x = 1300 is clamped to 720, which
    // leaves it 580 points outside.
    const Rect z(0, 0, 720, 900);
    r.checkPoint(QStringLiteral("clamp di un punto fuori a destra"), MouseChaseFSM::clamp({1300, 500}, z), {720, 500});
    r.checkPoint(QStringLiteral("clamp di un punto dentro (invariato)"), MouseChaseFSM::clamp({300, 500}, z),
                 {300, 500});
    MouseChaseFSM m = started();
    Point pet(100, 500);
    MouseChaseStep s;
    // Steps until the pet starts watching, which happens about 30 points before the edge, since
    // the catch radius is measured to the clamped target.
    for (int i = 0; i < 3000; ++i)
        if (m.phase != MouseChasePhase::watch) s = stepFollowing(m, pet, {1300, 500}, z);
    r.check(QStringLiteral("cursore fuori zona → lo fissa"), MouseChasePhases::rawValue(m.phase), QStringLiteral("watch"));
    r.check(QStringLiteral("posa di chi guarda"), s.folder, QStringLiteral("alert"));
    // The half point is slack for floating-point rounding.
    r.checkBool(QStringLiteral("non è uscito dalla zona"), pet.x <= 720 + 0.5, true);
    r.checkBool(QStringLiteral("NON conta come cattura"), m.caught, false);
    // The pointer is back inside and some 290 points from the pet, so a single step both leaves
    // the watch and moves.
    stepFollowing(m, pet, {400, 500}, z);
    r.check(QStringLiteral("cursore rientra → riparte"), MouseChasePhases::rawValue(m.phase), QStringLiteral("chase"));
}

void ChaseRun::frames() {
    SelfTestReport::line(QStringLiteral("--- Frame: verticale, orizzontale, isteresi ---"));
    {
        MouseChaseFSM m = started();
        // The pet is held still while the alert runs out, so the following loop contains only
        // chase steps.
        for (int i = 0; i < 40; ++i) m.step(frame, {700, 100}, {700, 800}, screen, baseSpeed, &rng);
        Point pet(700, 100);
        MouseChaseStep s;
        for (int i = 0; i < 30; ++i) s = stepFollowing(m, pet, {700, 800});
        r.check(QStringLiteral("sale → climb_up"), s.folder, QStringLiteral("climb_up"));
    }
    {
        MouseChaseFSM m = started();
        Point pet(700, 800);
        MouseChaseStep s;
        // No separate warm-up here: about 30 of the 70 frames are alert and the rest are chase.
        // The target is below the pet, so dy is negative and the downward pose is expected.
        for (int i = 0; i < 70; ++i) s = stepFollowing(m, pet, {700, 100});
        r.check(QStringLiteral("scende → climb_down"), s.folder, QStringLiteral("climb_down"));
    }
    {
        MouseChaseFSM m = started();
        Point pet(100, 400);
        MouseChaseStep s;
        // 1200 points is far beyond the ease radius of 140, below which the walking pose would
        // replace running.
        for (int i = 0; i < 70; ++i) s = stepFollowing(m, pet, {1300, 400});
        r.check(QStringLiteral("orizzontale lontano → running"), s.folder, QStringLiteral("running"));
        r.checkBool(QStringLiteral("guarda a destra"), s.facingRight, true);
    }
    {
        MouseChaseFSM m = started();
        Point pet(1300, 400);
        MouseChaseStep s;
        for (int i = 0; i < 70; ++i) s = stepFollowing(m, pet, {100, 400});
        r.checkBool(QStringLiteral("guarda a sinistra"), s.facingRight, false);
    }
    {
        MouseChaseFSM m = started();
        MouseChaseStep s;
        // With the pet held at 700 the distance stays at 100, under the ease radius but over the
        // catch radius. The machine keeps chasing at a walk instead of catching.
        for (int i = 0; i < 40; ++i) s = m.step(frame, {700, 400}, {800, 400}, screen, baseSpeed, &rng);
        r.check(QStringLiteral("avvicinamento breve → walk"), s.folder, QStringLiteral("walk"));
    }
}

void ChaseRun::selector() {
    SelfTestReport::line(QStringLiteral("--- Selettore direzione → posa (guidato dal manifest) ---"));
    const auto today = skinPoses(todaySkin), full = skinPoses(fullSkin), oneDiag = skinPoses(oneDiagonalSkin),
               bare = skinPoses(bareSkin);
    r.checkBool(QStringLiteral("skin di oggi → nessuna arte dedicata"), today.hasDedicatedArt, false);
    r.checkBool(QStringLiteral("skin completa → arte dedicata"), full.hasDedicatedArt, true);
    r.checkBool(QStringLiteral("una sola diagonale basta ad accendere il selettore"), oneDiag.hasDedicatedArt, true);
    r.check(QStringLiteral("verticale-su di oggi"), optionalText(today.up), QStringLiteral("climb_up"));
    // The full skin has both climb_up and chase_up; the dedicated folder must win.
    r.check(QStringLiteral("verticale-su con arte nuova"), optionalText(full.up), QStringLiteral("chase_up"));
    r.check(QStringLiteral("verticale-giù con arte nuova"), optionalText(full.down), QStringLiteral("chase_down"));
    // The pose set leaves up empty here. The fallback to climb_up is added later, in
    // locomotionPose(), and is tested in the next section.
    r.check(QStringLiteral("skin spoglia: nessuna verticale"), optionalText(bare.up), QStringLiteral("(nessuna)"));
}

void ChaseRun::todayPoses() {
    SelfTestReport::line(QStringLiteral("--- …con le sole pose di oggi (comportamento invariato) ---"));
    const auto today = skinPoses(todaySkin), bare = skinPoses(bareSkin);
    struct Row {
        const char* label;
        double angle;
        const char* want;
    };
    // The labels hold characters such as ° and arrows in plain char strings, which is why they are
    // read with fromUtf8.
    const Row rows[] = {{"0° destra", 0, "running"},      {"30° diagonale", 30, "running"},
                        {"70° quasi su", 70, "climb_up"}, {"90° su", 90, "climb_up"},
                        {"-90° giù", -90, "climb_down"},  {"180° sinistra", 180, "running"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), poseFor(row.angle, 400, today, rng).folder, QString::fromUtf8(row.want));
    r.checkBool(QStringLiteral("180° guarda a sinistra"), poseFor(180, 400, today, rng).facingRight, false);
    // Vertical mode needs |dy| above twice |dx|, that is an angle over about 63.4°. The tangent of
    // 60° is 1.73 and stays horizontal; that of 66° is 2.25 and climbs.
    r.check(QStringLiteral("60° sotto soglia"), poseFor(60, 400, today, rng).folder, QStringLiteral("running"));
    r.check(QStringLiteral("66° sopra soglia"), poseFor(66, 400, today, rng).folder, QStringLiteral("climb_up"));
    // The skin has no climbing folder, yet the machine still answers climb_up; the folder name it
    // returns need not exist in the skin.
    r.check(QStringLiteral("skin spoglia, 90°"), poseFor(90, 400, bare, rng).folder, QStringLiteral("climb_up"));
    r.check(QStringLiteral("skin spoglia, 0°"), poseFor(0, 400, bare, rng).folder, QStringLiteral("running"));
    r.check(QStringLiteral("0° ravvicinato → walk"), poseFor(0, 100, today, rng).folder, QStringLiteral("walk"));
}

void ChaseRun::eightDirections() {
    SelfTestReport::line(QStringLiteral("--- …con le otto direzioni nel manifest ---"));
    const auto full = skinPoses(fullSkin);
    struct Row {
        const char* label;
        double angle;
        const char* want;
    };
    // Left and right share one folder, so 45° and 135° expect the same name. The facing checks
    // below tell the two sides apart.
    const Row rows[] = {{"0° → laterale", 0, "running"},           {"45° → diagonale su", 45, "chase_diag_up"},
                        {"90° → su", 90, "chase_up"},              {"135° → diagonale su", 135, "chase_diag_up"},
                        {"180° → laterale", 180, "running"},       {"-45° → diagonale giù", -45, "chase_diag_down"},
                        {"-90° → giù", -90, "chase_down"},         {"-135° → diagonale giù", -135, "chase_diag_down"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), poseFor(row.angle, 400, full, rng).folder, QString::fromUtf8(row.want));
    struct Facing {
        const char* label;
        double angle;
        bool want;
    };
    const Facing facings[] = {{"45° guarda a destra", 45, true},
                              {"135° guarda a sinistra", 135, false},
                              {"-45° guarda a destra", -45, true},
                              {"-135° guarda a sinistra", -135, false}};
    for (const auto& f : facings)
        r.checkBool(QString::fromUtf8(f.label), poseFor(f.angle, 400, full, rng).facingRight, f.want);
    r.check(QStringLiteral("95° → sempre su"), poseFor(95, 400, full, rng).folder, QStringLiteral("chase_up"));
    // An upright pose leaves the facing as the alert set it. At 90° the pointer is level with the
    // pet in x, and equal counts as right.
    r.checkBool(QStringLiteral("90° eredita il verso dell'allerta (cursore a destra)"),
                poseFor(90, 400, full, rng).facingRight, true);
    // At 95° the pointer is about 35 points to the left, so the alert turned the pet left and the
    // upward pose keeps that.
    r.checkBool(QStringLiteral("95° eredita il verso dell'allerta (cursore a sinistra)"),
                poseFor(95, 400, full, rng).facingRight, false);
}

void ChaseRun::boundaries() {
    SelfTestReport::line(QStringLiteral("--- …angoli di confine (bisettrici a 22,5°) ---"));
    const auto full = skinPoses(fullSkin);
    struct Row {
        const char* label;
        double angle;
        const char* want;
    };
    // Centres lie 45° apart, so choices change at 22.5° and 67.5°: 20° is 20 from the side and 25
    // from the diagonal, 30° is 30 and 15. Each row starts a new machine with no current
    // direction, so the nearest pose wins at once and the switching margin plays no part.
    const Row rows[] = {{"20° → ancora laterale", 20, "running"},        {"30° → già diagonale", 30, "chase_diag_up"},
                        {"60° → ancora diagonale", 60, "chase_diag_up"}, {"70° → verticale", 70, "chase_up"},
                        {"-20° → laterale", -20, "running"},             {"-30° → diagonale giù", -30, "chase_diag_down"},
                        {"160° → laterale", 160, "running"},             {"150° → diagonale su", 150, "chase_diag_up"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), poseFor(row.angle, 400, full, rng).folder, QString::fromUtf8(row.want));
}

void ChaseRun::incomplete() {
    SelfTestReport::line(QStringLiteral("--- …manifest INCOMPLETO: si ricade sul vicino più prossimo ---"));
    const auto oneDiag = skinPoses(oneDiagonalSkin);
    struct Row {
        const char* label;
        double angle;
        const char* want;
    };
    // Only the upward diagonal is drawn. A bearing of -45° lies midway between side and down, 45°
    // from each, and this row pins the side pose as the winner; -70° is 20° from down and 70° from
    // the side.
    const Row rows[] = {{"45° usa la diagonale nuova", 45, "chase_diag_up"},
                        {"135° idem, specchiata", 135, "chase_diag_up"},
                        {"90° ricade su climb_up", 90, "climb_up"},
                        {"-90° ricade su climb_down", -90, "climb_down"},
                        {"-45° scoperta → il vicino", -45, "running"},
                        {"-70° scoperta → giù", -70, "climb_down"}};
    for (const auto& row : rows)
        r.check(QString::fromUtf8(row.label), poseFor(row.angle, 400, oneDiag, rng).folder, QString::fromUtf8(row.want));
}

void ChaseRun::stability() {
    SelfTestReport::line(QStringLiteral("--- …stabilità: la posa non lampeggia sulla bisettrice ---"));
    MouseChaseFSM m = started(60, skinPoses(fullSkin));
    // 22.5° is exactly between side and diagonal, where the smallest difference could decide
    // either way. Whichever pose is taken first must hold, because the other is not closer by the
    // required 8°.
    const Point mouse = pointerAt(22.5, 400);
    std::set<QString> folders;
    for (int i = 1; i <= 160; ++i) {
        const MouseChaseStep s = m.step(frame, {700, 450}, mouse, screen, baseSpeed, &rng);
        // The first 40 frames cover the alert and the first choice of pose. The remaining 120 make
        // two seconds, several times the minimum dwell, so a flicker would have time to show.
        if (i > 40) folders.insert(s.folder);
    }
    r.check(QStringLiteral("una sola posa in 2s sul confine"), QString::number(folders.size()), QStringLiteral("1"));
}

void ChaseRun::angularGap() {
    SelfTestReport::line(QStringLiteral("--- …distanza angolare (la funzione che decide tutto) ---"));
    // Takes degrees and answers rounded degrees, while the function under test works in radians.
    auto gap = [](double a, double b) {
        return SelfTestReport::roundedText(ChaseDirections::angularGap(radians(a), radians(b)) * 180 /
                                           std::numbers::pi);
    };
    r.check(QStringLiteral("gap(0°, 0°)"), gap(0, 0), QStringLiteral("0"));
    // The plain difference is 340°; the short way round, across 180°, is 20°. Without this wrap a
    // target to the left would jump between near and far as its angle changes sign.
    r.check(QStringLiteral("gap(170°, -170°) = 20°, non 340°"), gap(170, -170), QStringLiteral("20"));
    r.check(QStringLiteral("gap(-90°, 90°)"), gap(-90, 90), QStringLiteral("180"));
}

void ChaseRun::speed() {
    SelfTestReport::line(QStringLiteral("--- Velocità ed easing ---"));
    {
        MouseChaseFSM m = started();
        // Uses up the alert with the pet held still, so that the next 60 frames measure one second
        // of running.
        for (int i = 0; i < 30; ++i) m.step(frame, {100, 400}, {1400, 400}, screen, baseSpeed, &rng);
        Point pet(100, 400);
        // The target is 1300 points away and the pet covers about 109, so easing never starts and
        // the full 1.45 * 75 = 108.75 is expected.
        for (int i = 0; i < 60; ++i) stepFollowing(m, pet, {1400, 400});
        const double expected = m.config.speedMultiplier * baseSpeed;
        const double travelled = pet.x - 100;
        // The tolerance of 6 points is worth about three frames, enough for the chase to start one
        // frame late.
        r.checkBool(QStringLiteral("in 1s percorre ~") + QString::number(int(expected)) + QStringLiteral("px (") +
                        QString::number(int(travelled)) + QStringLiteral(")"),
                    std::abs(travelled - expected) < 6, true);
    }
    {
        MouseChaseFSM m = started();
        Point pet(700, 400);
        bool passed = false;
        // At speed 3000 a full step is 72.5 points. The pet goes from 700 to 772.5, then to about
        // 838.5 and 870.4 as easing shortens the steps, and the next step catches the pointer
        // without passing 900.
        for (int i = 0; i < 200; ++i)
            if (stepFollowing(m, pet, {900, 400}, screen, 3000).position.x > 900.5) passed = true;
        r.checkBool(QStringLiteral("nessun sorpasso del cursore"), passed, false);
    }
}

// After stop() a step must move nothing and answer finished at once, so an owner that still steps
// a stopped machine ends cleanly.
void ChaseRun::stop() {
    SelfTestReport::line(QStringLiteral("--- Stop: la caccia si spegne pulita ---"));
    MouseChaseFSM m = started();
    m.stop();
    r.checkBool(QStringLiteral("stop → non ingaggiata"), m.isEngaged(), false);
    const MouseChaseStep s = m.step(frame, {1, 1}, {900, 900}, screen, baseSpeed, &rng);
    r.checkBool(QStringLiteral("spenta, il passo dice subito 'finito'"), s.finished, true);
    r.checkPoint(QStringLiteral("spenta, non muove il pet"), s.position, {1, 1});
}

void ChaseRun::intents() {
    SelfTestReport::line(QStringLiteral("--- Intent: solo regex, con le trappole ---"));
    for (const char* t : {"insegui il mouse", "caccia il mouse", "rincorri il cursore", "dai la caccia al mouse",
                          "acchiappa il cursore", "chase the mouse", "catch the cursor"})
        r.checkIntent(QString::fromUtf8(t), QStringLiteral("chase.on"));
    // Several of these contain a whole chase command, such as "inseguire il mouse", inside a
    // negation. The negated form must win over the command it contains.
    for (const char* t : {"basta caccia", "non inseguire il mouse", "smettila di inseguire il mouse",
                          "smetti di rincorrere il cursore", "basta inseguire il mouse", "lascia stare il mouse",
                          "stop chasing the mouse", "don't chase the mouse"})
        r.checkIntent(QString::fromUtf8(t), QStringLiteral("chase.off"));
    // Pairs a phrase with the one intent it must not trigger; the row says nothing about other
    // intents.
    struct Not {
        const char* text;
        const char* id;
    };
    // The traps come in groups: questions about the chase, bare agreement such as "ok", mentions
    // of a mouse or a hunt that are not orders, and negated sentences. The last rows start like a
    // request to stop but never mention the pointer, so they must not switch the chase off.
    const Not nots[] = {{"perché insegui il mouse?", "chase.on"},
                        {"perche insegui il mouse", "chase.on"},
                        {"come mai insegui il mouse", "chase.on"},
                        {"insegui il mouse?", "chase.on"},
                        {"stai inseguendo il mouse?", "chase.on"},
                        {"non inseguire il mouse", "chase.on"},
                        {"non voglio che insegui il mouse", "chase.on"},
                        {"smettila di inseguire il mouse", "chase.on"},
                        {"why do you chase the mouse?", "chase.on"},
                        {"sì", "chase.on"},
                        {"va bene", "chase.on"},
                        {"ok", "chase.on"},
                        {"mi si è rotto il mouse", "chase.on"},
                        {"che mouse mi consigli?", "chase.on"},
                        {"andiamo a caccia di funghi", "chase.on"},
                        {"stai fermo", "chase.off"},
                        {"usa tutto lo schermo", "chase.on"},
                        {"non prendi il mouse", "chase.on"},
                        {"non prendi mai il mouse", "chase.on"},
                        {"non corri dietro al mouse", "chase.on"},
                        {"non andare dietro al mouse", "chase.on"},
                        {"you never chase the mouse", "chase.on"},
                        {"non prendere freddo", "chase.off"},
                        {"non prenderlo sul serio", "chase.off"},
                        {"non andare dietro alle mode", "chase.off"},
                        {"non correre dietro alle farfalle", "chase.off"},
                        {"oggi non prende il wifi", "chase.off"}};
    for (const auto& n : nots) r.checkNotIntent(QString::fromUtf8(n.text), QString::fromUtf8(n.id));
}

}  // namespace

int run() {
    SelfTestReport::line(QStringLiteral("--- MouseChase self-test ---"));
    // One object carries the report and the random stream through all sections, so the verdict at
    // the end covers every check made before it.
    ChaseRun c;
    c.sampler();
    c.episode();
    c.reArm();
    c.timeout();
    c.zone();
    c.frames();
    c.selector();
    c.todayPoses();
    c.eightDirections();
    c.boundaries();
    c.incomplete();
    c.stability();
    c.angularGap();
    c.speed();
    c.stop();
    c.intents();
    return c.r.verdict();
}

}  // namespace MouseChaseSelfTest
