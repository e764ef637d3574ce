#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Core/Skins/RenderDefaults.h"
#include "UI/Bodies/ProceduralBody.h"
#include "support/WorldFakes.h"

namespace {

// The dominant colour family of the drawn body: the legacy pet is orange, the bio body green.
enum class Look { orange, green, none };

Look drawnLook(World& w) {
    QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 160);
    p.scale(1, -1);
    p.translate(80 - w.pet.x, 30 - w.pet.y);
    ProceduralBody::drawBody(p, w, w.pet.stats.dna);
    p.end();
    int orange = 0, green = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            if (c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 120) ++orange;
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++green;
        }
    if (orange > 200 && orange > green) return Look::orange;
    if (green > 200) return Look::green;
    return Look::none;
}

struct ProceduralBodyTest : ::testing::Test {
    WorldHarness h;
    World& w = h.world();
    ProceduralBodyTest() {
        w.pet.x = 400;
        w.pet.y = 100;
        w.pet.setState(PetState::idle(IdleAction::lookAround));
        w.pet.stats.dna.assign(17, 0.0);
        w.pet.stats.dna[0] = 1;  // a bio pet
    }
    void set(const char* key, int v) {
        h.home.defaults().setInt(QString::fromLatin1(key), v);
        RenderDefaults::invalidate();
    }
    void remove(const char* key) {
        h.home.defaults().remove(QString::fromLatin1(key));
        RenderDefaults::invalidate();
    }
};

}  // namespace

TEST_F(ProceduralBodyTest, TheRealmBodyShowsFromTheSecondEraOrAtOnceWhenForced) {
    w.pet.stats.currentEra = 1;
    EXPECT_EQ(drawnLook(w), Look::orange) << "a first-era pet keeps the classic body";
    w.pet.stats.currentEra = 2;
    EXPECT_EQ(drawnLook(w), Look::green);

    w.pet.stats.currentEra = 1;
    w.pet.stats.dna.assign(17, 0.0);
    w.pet.stats.dna[5] = 1;
    set("pet.forcedRealm", 0);
    EXPECT_EQ(drawnLook(w), Look::green) << "a forced realm shows from the first era";
    set("pet.forcedRealm", 17);
    EXPECT_EQ(drawnLook(w), Look::orange) << "an invalid forced realm counts as none";
    set("pet.forcedRealm", 0);
    h.home.defaults().setBool(QStringLiteral("pet.alwaysLegacy"), true);
    RenderDefaults::invalidate();
    EXPECT_EQ(drawnLook(w), Look::orange);
    remove("pet.forcedRealm");
    remove("pet.alwaysLegacy");
}

TEST(ProceduralBodyRealms, TheDominantRealmIsTheFirstOfATie) {
    EXPECT_EQ(ProceduralBody::dominantRealm({0.2, 0.5, 0.5, 0}), 1);
    EXPECT_EQ(ProceduralBody::dominantRealm({}), std::nullopt);
}

namespace {

struct RealmPixels {
    int cyan = 0, green = 0, orange = 0;
};

RealmPixels countRealmPixels(World& w) {
    QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, 160);
    p.scale(1, -1);
    p.translate(80 - w.pet.x, 30 - w.pet.y);
    ProceduralBody::drawBody(p, w, w.pet.stats.dna);
    p.end();
    RealmPixels n;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 120) continue;
            if (c.green() > 150 && c.blue() > 150 && c.red() < 90) ++n.cyan;
            else if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++n.green;
            else if (c.red() > 200 && c.green() > 120 && c.green() < 200 && c.blue() < 120) ++n.orange;
        }
    return n;
}

}  // namespace

TEST(ProceduralBodyRealms, TwentyCodeMealsDrawTheCyberBodyInItsColours) {
    WorldHarness h;
    h.stats->saved = PetStats(h.clock.wallNow());
    World& w = h.world();
    w.pet.x = 400;
    w.pet.y = 100;
    w.pet.setState(PetState::idle(IdleAction::lookAround));
    w.pet.stats.currentEra = 2;
    const RealmPixels before = countRealmPixels(w);
    EXPECT_GT(before.green, 200) << "a newborn leans to bio";
    EXPECT_LT(before.cyan, before.green);

    for (int i = 0; i < 20; ++i)
        w.handleFileEatenForDNA(QStringLiteral("modulo%1.py").arg(i), QStringLiteral("un modulo [DNA: cyber 1]"),
                                QStringLiteral("import os\ndef f():\n    return 1"));
    ASSERT_EQ(w.dominantRealm(), 1);
    w.pet.stats.currentEra = 2;
    const RealmPixels after = countRealmPixels(w);
    EXPECT_GT(after.cyan, 100);
    EXPECT_GT(after.cyan, after.green);
    EXPECT_GT(after.cyan, after.orange);
}
