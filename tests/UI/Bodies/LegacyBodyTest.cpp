#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "Core/Pet/Pet.h"
#include "UI/Bodies/BodyStyle.h"
#include "UI/Bodies/LegacyBody.h"

namespace {

constexpr int kLegacyBodySide = 200;

// Renders the legacy pet the way the overlay does (world coordinates, y up) into a PNG file and
// reads it back, so the check covers what would reach the screen.
QImage renderToPng(const Pet& pet, const LegacyBodyInputs& in) {
    QImage img(kLegacyBodySide, kLegacyBodySide, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.translate(0, kLegacyBodySide);
        p.scale(1, -1);
        LegacyBody::drawPet(p, pet, in);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pet.png"));
    EXPECT_TRUE(img.save(path));
    QImage back(path);
    EXPECT_FALSE(back.isNull());
    return back.convertToFormat(QImage::Format_ARGB32);
}

// Bounding box of the opaque pixels, in image coordinates (y down).
QRect opaqueBounds(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

void expectColor(QRgb got, const QColor& want) {
    EXPECT_NEAR(qRed(got), want.red(), 3);
    EXPECT_NEAR(qGreen(got), want.green(), 3);
    EXPECT_NEAR(qBlue(got), want.blue(), 3);
}

}  // namespace

TEST(LegacyBody, StandingPetHasItsColourAndSize) {
    Pet pet;
    pet.x = 100;
    pet.y = 50;
    pet.setState(PetState::idle(IdleAction::lookAround), 3);
    pet.idleBlink = 1;  // eyes open
    const BodyEnvironment env{.cpuPercent = 10};
    LegacyBodyInputs in;
    in.radius = 20;
    in.colors = BodyStyle::computeBodyColors(pet, env);
    in.expression = BodyStyle::computeEyeExpression(pet, env);

    const QImage img = renderToPng(pet, in);
    // Orange body: below-right of the centre (100, 70 in world points), clear of eyes and mouth.
    expectColor(img.pixel(115, kLegacyBodySide - 65), QColor::fromRgbF(0.97f, 0.66f, 0.3f));
    // A disc of radius 20 standing on its legs: from the feet (y 50) up to the top (y 90), about
    // 2R wide plus the outline.
    const QRect box = opaqueBounds(img);
    EXPECT_NEAR(box.left(), 79, 2);
    EXPECT_NEAR(box.right(), 120, 2);
    EXPECT_NEAR(box.top(), kLegacyBodySide - 91, 2);
    EXPECT_NEAR(box.bottom(), kLegacyBodySide - 51, 2);
}

TEST(LegacyBody, CollapsedPetIsFlatAndBruised) {
    Pet pet;
    pet.x = 100;
    pet.y = 50;
    pet.setState(PetState::collapsed, 5);
    const BodyEnvironment env;
    LegacyBodyInputs in;
    in.radius = 20;
    in.colors = BodyStyle::computeBodyColors(pet, env);

    const QImage img = renderToPng(pet, in);
    const QRect box = opaqueBounds(img);
    // Width 1.45 × 2R, height 0.55 × 2R, centre 0.22R above the feet, no legs.
    EXPECT_NEAR(box.width(), 58 + 2, 3);
    EXPECT_NEAR(box.height(), 22 + 2, 3);
    EXPECT_NEAR(box.bottom(), kLegacyBodySide - (50 + 4.4 - 11), 2);
    expectColor(img.pixel(115, kLegacyBodySide - 52), QColor::fromRgbF(0.55f, 0.3f, 0.65f));
}

TEST(LegacyBody, HidingDrawsNothingAndRelaxingLiesWide) {
    Pet pet;
    pet.x = 100;
    pet.y = 50;
    LegacyBodyInputs in;
    in.radius = 20;
    in.colors = BodyStyle::computeBodyColors(pet, BodyEnvironment{});
    pet.setState(PetState::hiding);
    EXPECT_TRUE(opaqueBounds(renderToPng(pet, in)).isEmpty());

    pet.setState(PetState::relaxing);
    const QImage img = renderToPng(pet, in);
    // The oval (2.3R wide, pushed back 0.15R) and the glass (max(0.85R, 14) wide at x + 1.25R).
    const QRect box = opaqueBounds(img);
    EXPECT_NEAR(box.left(), 100 - 3 - 23, 3);
    EXPECT_NEAR(box.right(), 100 + 25 + 8.5, 3);
    expectColor(img.pixel(90, kLegacyBodySide - 55), QColor::fromRgbF(0.97f, 0.66f, 0.3f));
}

TEST(BodyStyle, ColoursEyesAndSitting) {
    Pet pet;
    pet.setState(PetState::walk);
    // 80 % load: heat 20/39.
    const BodyColors hot = BodyStyle::computeBodyColors(pet, BodyEnvironment{.cpuPercent = 80});
    EXPECT_NEAR(hot.body.greenF(), 0.66 - 0.46 * 20 / 39, 1e-3);
    const BodyColors off =
        BodyStyle::computeBodyColors(pet, BodyEnvironment{.cpuPercent = 99, .hardwareReactionsEnabled = false});
    EXPECT_NEAR(off.body.greenF(), 0.66, 1e-3);

    using Mood = BodyEnvironment::Mood;
    struct Case {
        BodyEnvironment env;
        double blink;
        EyeExpression want;
    };
    const Case cases[] = {
        {{.cpuPercent = 90}, 0, EyeExpression::wide},
        {{.cpuPercent = 90, .hardwareReactionsEnabled = false}, 0, EyeExpression::normal},
        {{.energy = 10}, 0, EyeExpression::sleepy},
        {{.mood = Mood::stanco}, 0, EyeExpression::sleepy},
        {{.mood = Mood::giocoso}, 9 + 2.1, EyeExpression::happy},
        {{.mood = Mood::giocoso}, 9 + 2.3, EyeExpression::normal},
    };
    for (const auto& c : cases) {
        pet.idleBlink = c.blink;
        EXPECT_EQ(BodyStyle::computeEyeExpression(pet, c.env), c.want);
    }
    pet.setState(PetState::collapsed);
    EXPECT_EQ(BodyStyle::computeEyeExpression(pet, BodyEnvironment{.cpuPercent = 99}), EyeExpression::dizzy);

    pet.setState(PetState::idle(IdleAction::sit), 3);
    pet.stateTimer = 0.2;
    EXPECT_FALSE(BodyStyle::isSittingDeeply(pet));
    pet.stateTimer = 0.22;
    EXPECT_TRUE(BodyStyle::isSittingDeeply(pet));
    pet.stateTimer = 2.8;
    EXPECT_FALSE(BodyStyle::isSittingDeeply(pet));
}

TEST(BodyStyle, RealmHexWithOrWithoutHash) {
    for (const char* hex : {"#ff7320", "ff7320"}) {
        const QColor c = BodyStyle::colorFromRealmHex(QString::fromLatin1(hex));
        EXPECT_NEAR(c.redF(), 1.0, 1e-3);
        EXPECT_NEAR(c.greenF(), 0.451, 1e-3);
        EXPECT_NEAR(c.blueF(), 0.125, 1e-3);
    }
    EXPECT_EQ(BodyStyle::colorFromRealmHex(QStringLiteral("zz")), QColor(Qt::black));
}

TEST(LegacyBodyEdge, SunkPosesRestOnTheScreensBottomEdgeInsteadOfBeingCut) {
    for (const PetState state : {PetState::sleep, PetState::collapsed}) {
        Pet pet;
        pet.x = 100;
        pet.y = 20;  // the feet 20 px above the image's bottom row
        pet.setState(state);
        LegacyBodyInputs in;
        in.radius = 20;
        const QRect sunk = opaqueBounds(renderToPng(pet, in));
        EXPECT_GT(sunk.bottom(), kLegacyBodySide - 20) << "away from the edge the pose still sinks";
        in.screenBottomY = 20;
        const QRect resting = opaqueBounds(renderToPng(pet, in));
        EXPECT_LE(resting.bottom(), kLegacyBodySide - 20) << state.debugName().toStdString();
    }
}
