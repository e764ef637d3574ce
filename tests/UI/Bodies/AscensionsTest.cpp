#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Bodies/Ascensions.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"

namespace {

constexpr int kSide = 240;

// Renders one drawing into a square image in world coordinates (y up, origin bottom-left).
QImage renderWorld(const std::function<void(QPainter&)>& draw) {
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, kSide);
    p.scale(1, -1);
    draw(p);
    p.end();
    return img;
}

// The alpha at a world point of an image rendered by renderWorld.
int alphaAt(const QImage& img, double x, double y) { return qAlpha(img.pixel(int(x), kSide - 1 - int(y))); }

int opaquePixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 40;
    return n;
}

struct AscensionPet {
    FakeClock clock;
    Pet pet{clock};
    AscensionPet() {
        pet.x = 120;
        pet.y = 60;
        pet.phoenixAnchorX = 120;
        pet.phoenixAnchorY = 60;
        pet.stateDuration = 5;
    }
};

}  // namespace

TEST(Ascensions, ThePhoenixAndTheSageAtTheirMomentsMatchTheirContactSheet) {
    AscensionPet a;
    GoldenImage::ContactSheet sheet(5, 200, 200);
    for (const double t : {0.0, 0.8, 1.6, 2.4, 4.2, 4.9}) {
        sheet.add(QStringLiteral("phoenix t%1").arg(t), [&a, t](QPainter& p) {
            a.pet.x = a.pet.phoenixAnchorX = 100;
            a.pet.y = a.pet.phoenixAnchorY = 60;
            a.pet.setState(PetState::phoenixAscension);
            a.pet.stateTimer = t;
            a.pet.stateDuration = 5;
            a.pet.phoenixSparks = {{80, 90, 0, 0, 0.8, 3, 0}, {120, 110, 0, 0, 0.5, 2, 3}};
            Ascensions::drawPhoenix(p, a.pet, 18, 100, 100, 200, 200);
        });
    }
    for (const double t : {0.0, 0.7, 1.5, 2.25, 2.9}) {
        sheet.add(QStringLiteral("sage t%1").arg(t), [&a, t](QPainter& p) {
            a.pet.x = 100;
            a.pet.y = 40;
            a.pet.setState(PetState::sageAscension);
            a.pet.stateTimer = t;
            a.pet.phoenixSparks = {{90, 80, 0, 0, 0.9, 2.5, 0}};
            Ascensions::drawSage(p, a.pet, 20);
        });
    }
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("ascensions")));
}

TEST(Ascensions, ThePhoenixStartsAsAnEmberAboveItsAnchorOrBelowItOnACeiling) {
    AscensionPet a;
    a.pet.setState(PetState::phoenixAscension);
    a.pet.stateTimer = 0;
    a.pet.phoenixSparks.clear();
    const auto floor = renderWorld([&](QPainter& p) { Ascensions::drawPhoenix(p, a.pet, 20, 120, 120, 240, 240); });
    EXPECT_GT(alphaAt(floor, 120, 80), 200) << "the ember is centred R above the anchor";
    EXPECT_EQ(alphaAt(floor, 120, 40), 0);
    a.pet.orientation = Orientation::ceiling;
    a.pet.phoenixAnchorY = a.pet.y = 200;
    const auto ceiling = renderWorld([&](QPainter& p) { Ascensions::drawPhoenix(p, a.pet, 20, 120, 120, 240, 240); });
    EXPECT_GT(alphaAt(ceiling, 120, 180), 200);
    EXPECT_EQ(alphaAt(ceiling, 120, 220), 0);
}

TEST(Ascensions, ThePhoenixEndsOverTheMiddleOfTheScreenAndAZeroDurationDividesByNothing) {
    AscensionPet a;
    a.pet.setState(PetState::phoenixAscension);
    a.pet.phoenixAnchorX = 40;
    a.pet.stateTimer = 4.9;
    a.pet.stateDuration = 0;  // counts as 0.1 s: phase five is already over
    const auto img = renderWorld([&](QPainter& p) { Ascensions::drawPhoenix(p, a.pet, 20, 180, 120, 240, 240); });
    EXPECT_EQ(alphaAt(img, 40, 80), 0) << "nothing is left at the anchor";
    a.pet.stateDuration = 5;
    const auto reborn = renderWorld([&](QPainter& p) { Ascensions::drawPhoenix(p, a.pet, 20, 180, 120, 240, 240); });
    EXPECT_GT(alphaAt(reborn, 180, 80), 150) << "the reborn disc sits over the screen's middle";
}

TEST(Ascensions, TheSageHaloStaysAwayWhileThePetIsCarriedOrHiding) {
    AscensionPet a;
    using K = PetState;
    for (const auto& [state, shown] : {std::pair{K::walk, true}, std::pair{K::sleep, true}, std::pair{K::yoga, true},
                                       std::pair{K::carried, false}, std::pair{K::thinking, false}, std::pair{K::collapsed, false},
                                       std::pair{K::swinging, false}, std::pair{K::hiding, false}, std::pair{K::sageAscension, false}}) {
        a.pet.setState(state);
        const auto img = renderWorld([&](QPainter& p) { Ascensions::drawSageHalo(p, a.pet, 20, 0); });
        EXPECT_EQ(opaquePixels(img) > 20, shown) << state.debugName().toStdString();
    }
}

TEST(Ascensions, TheSageHasNoHaloBeforeTwoSecondsAndOneAfter) {
    AscensionPet a;
    a.pet.setState(PetState::sageAscension);
    const auto at = [&a](double t) {
        a.pet.stateTimer = t;
        return renderWorld([&](QPainter& p) { Ascensions::drawSage(p, a.pet, 20); });
    };
    // Past the first second only the halo changes in the band over the head.
    const auto changedOverHead = [](const QImage& x, const QImage& y) {
        int n = 0;
        const double haloY = 60 + 2.4 * 20;
        for (int px = 90; px < 150; ++px)
            for (int py = int(haloY) - 3; py < int(haloY) + 12; ++py) {
                const QRgb u = x.pixel(px, kSide - 1 - py), v = y.pixel(px, kSide - 1 - py);
                n += std::abs(qAlpha(u) - qAlpha(v)) > 60 || std::abs(qBlue(u) - qBlue(v)) > 60 || std::abs(qGreen(u) - qGreen(v)) > 60;
            }
        return n;
    };
    const QImage early = at(1.5), justBefore = at(1.95), late = at(2.8);
    EXPECT_EQ(changedOverHead(early, justBefore), 0);
    EXPECT_GT(changedOverHead(justBefore, late), 10);
}
