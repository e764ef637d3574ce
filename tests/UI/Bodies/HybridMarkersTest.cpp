#include <gtest/gtest.h>

#include <QPainter>

#include "Core/Pet/Pet.h"
#include "UI/Bodies/HybridMarkers.h"
#include "support/FakeClock.h"
#include "support/GoldenImage.h"

TEST(HybridMarkers, TheFourStrongestOtherRealmsAboveAQuarter) {
    using M = std::vector<std::pair<int, double>>;
    std::vector<double> dna(17, 0.0);
    dna[0] = 0.5, dna[1] = 0.3, dna[2] = 0.25, dna[3] = 0.26;
    EXPECT_EQ(HybridMarkers::dnaMarkers(dna, std::nullopt), (M{{0, 0.5}, {1, 0.3}, {3, 0.26}}));
    EXPECT_EQ(HybridMarkers::dnaMarkers(dna, 3), (M{{0, 0.5}, {1, 0.3}}));
    dna[14] = 0.9, dna[8] = 0.3, dna[9] = 0.4;
    EXPECT_EQ(HybridMarkers::dnaMarkers(dna, std::nullopt), (M{{14, 0.9}, {0, 0.5}, {9, 0.4}, {1, 0.3}}))
        << "equal weights keep realm order; realms without an emblem still take a place";
}

TEST(HybridMarkers, MarkersFadeInOverTheSecondHalfOfTheFirstEra) {
    EXPECT_DOUBLE_EQ(HybridMarkers::firstEraFade(1, 1.4, 3), 0);
    EXPECT_DOUBLE_EQ(HybridMarkers::firstEraFade(1, 2.25, 3), 0.5);
    EXPECT_DOUBLE_EQ(HybridMarkers::firstEraFade(1, 5, 3), 1);
    EXPECT_DOUBLE_EQ(HybridMarkers::firstEraFade(2, 0, 3), 1);
}

TEST(HybridMarkers, EveryEmblemMatchesItsContactSheet) {
    FakeClock clock;
    GoldenImage::ContactSheet sheet(6, 110, 120);
    for (const bool ceiling : {false, true}) {
        for (int realm = 0; realm < 12; ++realm) {
            sheet.add(QStringLiteral("%1%2").arg(realm).arg(ceiling ? QStringLiteral(" ceiling") : QString()),
                      [&clock, realm, ceiling](QPainter& p) {
                          Pet pet(clock);
                          pet.x = 55;
                          pet.y = ceiling ? 95 : 25;
                          pet.orientation = ceiling ? Orientation::ceiling : Orientation::floor;
                          p.setRenderHint(QPainter::Antialiasing);
                          p.setPen(QColor(190, 190, 190));
                          p.drawEllipse(QPointF(55, ceiling ? 75 : 45), 20, 20);  // where the body would be
                          HybridMarkers::drawMarker(p, pet, realm, realm % 2 ? 0.6 : 1.0, 20, 0.7);
                      });
        }
    }
    EXPECT_TRUE(GoldenImage::matches(sheet.render(), QStringLiteral("hybrid-markers")));
}
