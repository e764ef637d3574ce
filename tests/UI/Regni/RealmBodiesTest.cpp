#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/PetView/GlyphCache.h"
#include "UI/Regni/TarbikPro/RealmBodies.h"
#include "UI/Regni/TarbikPro/RealmPaint.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"

namespace {

struct Pose {
    const char* label;
    PetState state;
    bool ceiling = false;
    double t = 1.3;
};

const Pose kRealmPoses[] = {
    {"idle", PetState::idle(IdleAction::lookAround)},
    {"walk", PetState::walk},
    {"sleep", PetState::sleep},
    {"running", PetState::running},
    {"exercise", PetState::exercise},
    {"yoga", PetState::yoga},
    {"drinking", PetState::drinking},
    {"climb", PetState::climb(true)},
    {"relaxing", PetState::relaxing, false, 2.4},
    {"ceiling", PetState::walk, true},
};

void placePet(Pet& pet, const Pose& pose) {
    pet.x = 80;
    pet.y = pose.ceiling ? 130 : 40;
    pet.orientation = pose.ceiling ? Orientation::ceiling : Orientation::floor;
    pet.setState(pose.state);
    pet.stateTimer = pose.t;
    pet.exercisePhase = 2.1;
    pet.walkPhase = 1.1;
    pet.facingRight = true;
}

}  // namespace

TEST(RealmBodies, EveryRealmBodyAtItsPosesMatchesItsContactSheet) {
    FakeClock clock;
    for (int realm = 0; realm < 12; ++realm) {
        if (!RealmBodies::has(realm)) continue;
        // Two growth sizes of each pose: a young body (radius 18) and a grown one (24).
        GoldenImage::ContactSheet sheet(5, 160, 170);
        for (const Pose& pose : kRealmPoses) {
            for (const double radius : {18.0, 24.0}) {
                if (radius == 24 && pose.ceiling) continue;
                sheet.add(QStringLiteral("%1 r%2").arg(QString::fromLatin1(pose.label)).arg(radius),
                          [&clock, &pose, realm, radius](QPainter& p) {
                              Pet pet(clock);
                              placePet(pet, pose);
                              EXPECT_TRUE(RealmBodies::draw(realm, p, pet, radius));
                          });
            }
        }
        EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("realm-body-%1").arg(realm)))
            << "realm " << realm;
    }
}

TEST(RealmBodies, AHidingPetDrawsNothingAndEveryBodyLeavesThePainterAsItFoundIt) {
    FakeClock clock;
    for (int realm = 0; realm < 12; ++realm) {
        if (!RealmBodies::has(realm)) continue;
        Pet pet(clock);
        pet.x = 80;
        pet.y = 40;
        QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        const QTransform before = p.transform();
        pet.setState(PetState::running);
        EXPECT_TRUE(RealmBodies::draw(realm, p, pet, 20));
        EXPECT_EQ(p.transform(), before);
        img.fill(Qt::transparent);
        pet.setState(PetState::hiding);
        EXPECT_TRUE(RealmBodies::draw(realm, p, pet, 20));
        p.end();
        QImage empty(160, 160, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        EXPECT_EQ(img, empty) << "realm " << realm;
    }
}

// The sleep letters: Times (Nimbus Roman on Debian) for the fire body and, in bold, for the patchwork
// one; the plain system font for the resting shadow. Seen close up, four times their size.
TEST(RealmBodies, SleepLettersAreDrawnInTheirOwnFaces) {
    using GlyphCache::Face;
    const QFontInfo roman(GlyphCache::font(Face::timesRoman, 11)), bold(GlyphCache::font(Face::timesBold, 10)),
        plain(GlyphCache::font(Face::system, 14));
    EXPECT_TRUE(roman.family().startsWith("Nimbus Roman")) << roman.family().toStdString();
    EXPECT_FALSE(roman.bold());
    EXPECT_TRUE(bold.family().startsWith("Nimbus Roman")) << bold.family().toStdString();
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(plain.family(), QFontInfo(QFont()).family());
    EXPECT_FALSE(plain.bold());

    FakeClock clock;
    struct Sleeper {
        const char* label;
        void (*draw)(QPainter&, const Pet&, double);
        PetState state;
        double t;
        QPointF letters;  // the middle of the letters, in points
    };
    // The shadow's letters rise from its resting mist.
    const Sleeper sleepers[] = {{"shadow", RealmBodies::drawShadow, PetState::relaxing, 2.2, {97, 95}},
                                {"fuoco", RealmBodies::drawFuoco, PetState::sleep, 1.3, {95, 85}},
                                {"patchwork", RealmBodies::drawPatchwork, PetState::sleep, 1.3, {103, 98}}};
    GoldenImage::ContactSheet sheet(3, 160, 160);
    for (const Sleeper& s : sleepers) {
        sheet.add(QString::fromLatin1(s.label), [&clock, &s](QPainter& p) {
            Pet pet(clock);
            placePet(pet, {s.label, s.state, false, s.t});
            p.scale(4, 4);
            p.translate(20 - s.letters.x(), 20 - s.letters.y());
            s.draw(p, pet, 24);
        });
    }
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("sleep-letters")));
}

TEST(RealmPaint, ColourComponentsOutsideTheUnitRangeAreClamped) {
    using namespace RealmPaint;
    EXPECT_EQ(rgba(1.4, -0.2, 0.5, 2), QColor::fromRgbF(1, 0, 0.5, 1));
    EXPECT_TRUE(rgba(1.4, 0.6 * 1.8, 0.2, 0.9).isValid());
    EXPECT_EQ(gray(0.5, 1.3), QColor::fromRgbF(0.5, 0.5, 0.5, 1));
    EXPECT_TRUE(hsba(1.2, 1.5, 0.5, 1).isValid());
    EXPECT_DOUBLE_EQ(scaledAlpha(rgba(1, 0, 0, 0.8), 2).alphaF(), 1.0);
    EXPECT_NEAR(scaledAlpha(rgba(1, 0, 0, 0.8), 0.5).alphaF(), 0.4, 0.01);
}

TEST(RealmPaint, TheBodyCentreHangsBelowTheContactPointOnACeiling) {
    FakeClock clock;
    Pet pet(clock);
    pet.y = 500;
    pet.orientation = Orientation::ceiling;
    EXPECT_DOUBLE_EQ(RealmPaint::frameFor(pet, 20).centerY(0.85), 500 - 17);
    pet.orientation = Orientation::floor;
    EXPECT_DOUBLE_EQ(RealmPaint::frameFor(pet, 20).centerY(0.85), 517);
}
