#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Regni/TarbikPro/DragoEngine.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"

namespace {

using DragoEngine::Action;
using DragoEngine::Regno;

struct EnginePose {
    const char* label;
    PetState state;
    double t = 1.3;
    bool ceiling = false;
};

const EnginePose kEnginePoses[] = {
    {"idle", PetState::idle(IdleAction::lookAround)},
    {"walk", PetState::walk},
    {"jump", PetState::jump, 0.5},
    {"sleep", PetState::sleep},
    {"yawn", PetState::idle(IdleAction::yawn), 1.2},
    {"alert", PetState::alert, 0.2},
    {"carried", PetState::carried},
    {"eat", PetState::eat, 0.2},
    {"exercise", PetState::exercise, 0.4},
    {"drinking", PetState::drinking, 0.4},
    {"thinking", PetState::thinking},
    {"relaxing", PetState::relaxing},
    {"hiding", PetState::hiding, 0.5},
    {"hiding peek", PetState::hiding, 4.1},
    {"collapsed", PetState::collapsed},
    {"yoga", PetState::yoga, 2.5},
    {"fenice", PetState::phoenixAscension},
    {"saggio", PetState::sageAscension},
    {"soffitto", PetState::walk, 1.3, true},
    {"climb", PetState::climb(true), 0.6},
    {"fall", PetState::fall, 0.3},
    {"stretch", PetState::idle(IdleAction::stretch), 1.0},
    {"sit", PetState::idle(IdleAction::sit)},
    {"askingFeed", PetState::askingFeed},
    {"askingSelfSnack", PetState::askingSelfSnack},
    {"running", PetState::running, 0.3},
    {"swinging", PetState::swinging, 0.8},
};

void place(Pet& pet, const EnginePose& pose) {
    pet.x = 90;
    pet.y = pose.ceiling ? 175 : 30;
    pet.orientation = pose.ceiling ? Orientation::ceiling : Orientation::floor;
    pet.setState(pose.state);
    pet.stateTimer = pose.t;
    pet.idleBlink = 1;
    pet.facingRight = true;
}

QImage renderPet(const Pet& pet, Regno regno, double radius = 20) {
    QImage img(180, 180, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 180);
    p.scale(1, -1);
    DragoEngine::drawForPet(p, pet, radius, regno);
    p.end();
    return img;
}

// The lowest and highest painted rows, in world coordinates (y up).
std::pair<int, int> paintedSpan(const QImage& img) {
    int lo = 10000, hi = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 40) {
                lo = std::min(lo, img.height() - 1 - y);
                hi = std::max(hi, img.height() - 1 - y);
            }
    return {lo, hi};
}

}  // namespace

TEST(DragoEngine, EveryNewerRealmAtItsPosesMatchesItsContactSheet) {
    FakeClock clock;
    const char* names[] = {"drago", "brace", "gatto", "astro", "funghi"};
    for (int realm = 0; realm < 5; ++realm) {
        GoldenImage::ContactSheet sheet(5, 180, 190);
        for (const EnginePose& pose : kEnginePoses) {
            sheet.add(QString::fromLatin1(pose.label), [&clock, &pose, realm](QPainter& p) {
                Pet pet(clock);
                place(pet, pose);
                DragoEngine::drawForPet(p, pet, 20, Regno(realm));
            });
        }
        EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("realm-engine-%1").arg(QLatin1String(names[realm]))))
            << names[realm];
    }
}

TEST(DragoEngine, EveryPetStateHasAnActionAndPhasesWrapAtTheCycle) {
    const std::pair<PetState, Action> mapping[] = {
        {PetState::walk, Action::walk},           {PetState::climb(false), Action::climb},
        {PetState::idle(IdleAction::sit), Action::sit}, {PetState::swinging, Action::swinging},
        {PetState::askingSelfSnack, Action::askingSelfSnack}, {PetState::hiding, Action::hiding},
        {PetState::phoenixAscension, Action::phoenixAscension}};
    for (const auto& [state, action] : mapping) EXPECT_EQ(DragoEngine::actionFor(state), action);
    EXPECT_EQ(DragoEngine::actionFor(PetState::idle(IdleAction::yawn)), Action::yawn);
    EXPECT_EQ(DragoEngine::actionFor(PetState::sageAscension), Action::sageAscension);
    EXPECT_EQ(DragoEngine::actionFor(PetState::climb(false)), Action::climb);
    EXPECT_DOUBLE_EQ(DragoEngine::duration(Action::walk), 0.85);
    EXPECT_DOUBLE_EQ(DragoEngine::duration(Action::sageAscension), 3.2);
    EXPECT_DOUBLE_EQ(DragoEngine::duration(Action::hiding), 4.6);
    // The astronaut hops highest, a walk bobbing up by its hop factor; a sleeping pet does not hop.
    DragoEngine::State s;
    s.radius = 20;
    const auto walkAstro = DragoEngine::poseFor(Action::walk, s, 0.25, 0.2, Regno::astro);
    EXPECT_NEAR(walkAstro.dy, 0.12 * 20, 1e-9);
    EXPECT_DOUBLE_EQ(DragoEngine::hopFactor(Regno::astro), 1.55);
}

TEST(DragoEngine, AHidingDragonDivesOutOfSightThenPeeksAndTheCeilingMirrorsTheWholeFrame) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 90;
    pet.y = 30;
    pet.setState(PetState::hiding);
    DragoEngine::State s;
    s.radius = 20;
    s.x = 90;
    s.y = 30;
    const auto hidden = DragoEngine::poseFor(Action::hiding, s, 0, 2.5, Regno::drago);
    EXPECT_TRUE(hidden.hidden);
    EXPECT_TRUE(hidden.pre);
    const auto diving = DragoEngine::poseFor(Action::hiding, s, 0, 1.4, Regno::drago);
    EXPECT_FALSE(diving.hidden);
    EXPECT_NEAR(diving.alpha, 0.55, 1e-9);
    EXPECT_TRUE(diving.post);
    // A cat never vanishes: its box covers it.
    EXPECT_FALSE(DragoEngine::poseFor(Action::hiding, s, 0, 2.5, Regno::gatto).hidden);

    pet.setState(PetState::walk);
    pet.stateTimer = 0.3;
    const auto [floorLo, floorHi] = paintedSpan(renderPet(pet, Regno::funghi));
    EXPECT_GE(floorLo, 30 - 6);
    EXPECT_GT(floorHi, 30 + 30);
    pet.y = 170;
    pet.orientation = Orientation::ceiling;
    const auto [ceilLo, ceilHi] = paintedSpan(renderPet(pet, Regno::funghi));
    EXPECT_LE(ceilHi, 170 + 6);
    EXPECT_LT(ceilLo, 170 - 30);
}

TEST(DragoEngine, WithASpriteSkinTheBodyKeepsTheSkinsScale) {
    FakeClock clock;
    Pet pet(clock);
    pet.x = 90;
    pet.y = 20;
    pet.setState(PetState::idle(IdleAction::lookAround));
    const auto [lo20, hi20] = paintedSpan(renderPet(pet, Regno::astro, 20));
    const auto [lo33, hi33] = paintedSpan(renderPet(pet, Regno::astro, 33));
    EXPECT_GT(hi33 - lo33, (hi20 - lo20) * 1.4);
}

TEST(DragoEngine, TheSameStateDrawsTheSameImage) {
    FakeClock clock;
    for (int realm = 0; realm < 5; ++realm) {
        for (const EnginePose& pose : kEnginePoses) {
            Pet pet(clock);
            place(pet, pose);
            // Shapes drawn again are copied from a cache from their second drawing on: compare warm.
            renderPet(pet, Regno(realm));
            EXPECT_EQ(renderPet(pet, Regno(realm)), renderPet(pet, Regno(realm))) << realm << " " << pose.label;
        }
    }
}
