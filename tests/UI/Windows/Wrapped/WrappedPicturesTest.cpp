#include <gtest/gtest.h>

#include <QImage>

#include "UI/Windows/Wrapped/WrappedPictures.h"
#include "support/WorldFakes.h"

TEST(WrappedPictures, CropBox) {
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    EXPECT_FALSE(WrappedPictures::alphaCropRect(img).has_value());
    img.setPixelColor(50, 50, QColor(255, 0, 0, 24));  // below the threshold
    EXPECT_FALSE(WrappedPictures::alphaCropRect(img).has_value());
    img.setPixelColor(10, 20, QColor(255, 0, 0, 25));
    img.setPixelColor(50, 50, QColor(0, 0, 0, 0));
    EXPECT_EQ(WrappedPictures::alphaCropRect(img), QRect(QPoint(8, 18), QPoint(12, 22)));
    for (int x = 0; x < 100; ++x) img.setPixelColor(x, 60, Qt::red);
    // A span of 99 gives a margin of 10, kept inside the picture.
    EXPECT_EQ(WrappedPictures::alphaCropRect(img), QRect(QPoint(0, 10), QPoint(99, 70)));
}

TEST(WrappedPictures, HeroPosesThePetAndPutsItBack) {
    WorldHarness h;
    World& w = h.world();
    Pet& pet = w.pet;
    pet.x = 812;
    pet.y = 33;
    pet.state = PetState::walk;
    pet.facingRight = false;
    pet.orientation = Orientation::ceiling;
    pet.stateTimer = 4.5;
    pet.stateDuration = 7;
    const std::optional<QByteArray> png = WrappedPictures::renderHeroPNG(w, 2.0);
    EXPECT_EQ(pet.x, 812);
    EXPECT_EQ(pet.y, 33);
    EXPECT_TRUE(pet.state == PetState::walk);
    EXPECT_FALSE(pet.facingRight);
    EXPECT_EQ(pet.orientation, Orientation::ceiling);
    EXPECT_EQ(pet.stateTimer, 4.5);
    EXPECT_EQ(pet.stateDuration, 7);
    ASSERT_TRUE(png.has_value());
    const QImage img = QImage::fromData(*png, "PNG");
    ASSERT_FALSE(img.isNull());
    // Cropped to the body: smaller than the canvas, transparent at the corner, opaque in the middle.
    const double r = std::max(pet.stats.stageRadius(), 18.0);
    EXPECT_LT(img.width(), int(2 * 8.4 * r));
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2).alpha(), 255);

    // A scale that leaves no pixel gives nothing, and still puts the pet back.
    EXPECT_FALSE(WrappedPictures::renderHeroPNG(w, 0.0).has_value());
    EXPECT_EQ(pet.x, 812);
    EXPECT_EQ(pet.orientation, Orientation::ceiling);
}
