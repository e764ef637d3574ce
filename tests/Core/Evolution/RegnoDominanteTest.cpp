#include <gtest/gtest.h>

#include "Core/Evolution/Realm.h"
#include "Core/Evolution/RegnoDominante.h"
#include "support/TempHome.h"

TEST(RegnoDominante, LargestWeightFirstOnTies) {
    std::vector<double> tie(17, 0.0);
    tie[3] = tie[9] = 0.8;
    struct Case {
        std::vector<double> dna;
        int realm;
    };
    const Case cases[] = {
        {{}, 0},
        {std::vector<double>(17, 0.4), 0},
        {tie, 3},
        {std::vector<double>(17, -1.0), 0},
        {{-2.0, -0.5, -0.7}, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}, 18},  // longer than 17
    };
    for (const auto& c : cases) EXPECT_EQ(RegnoDominante::visual(c.dna, std::nullopt), c.realm);
}

TEST(RegnoDominante, ForcedRealmFromTheDefaults) {
    TempHome home;
    std::vector<double> dna(17, 0.0);
    dna[5] = 1;
    EXPECT_EQ(RegnoDominante::visual(dna), 5);
    struct Case {
        nlohmann::json stored;
        int realm;
    };
    const Case cases[] = {{16, 16}, {0, 0}, {17, 5}, {-1, 5}, {4294967300LL, 5}, {"3", 5}, {true, 5}};
    for (const auto& c : cases) {
        home.defaults().setValue(RegnoDominante::forcedRealmKey, c.stored);
        EXPECT_EQ(RegnoDominante::visual(dna), c.realm) << c.stored.dump();
    }
    home.defaults().remove(RegnoDominante::forcedRealmKey);
    EXPECT_EQ(RegnoDominante::visual(dna), 5);
}

TEST(Realm, VoidAndStellarNameOneRealm) {
    EXPECT_EQ(Realm::dnaKey(4), "void");
    EXPECT_EQ(Realm::listKey(4), "stellar");
    EXPECT_EQ(Realm::indexForKey("void"), 4);
    EXPECT_EQ(Realm::indexForKey("stellar"), 4);
    EXPECT_EQ(Realm::dnaKey(16), "funghi");
    EXPECT_EQ(Realm::listKey(10), "fuoco");
    EXPECT_EQ(Realm::dnaKey(17), "?");
    EXPECT_FALSE(Realm::indexForKey("Bio"));
}
