/*
 * Treats PetState as a plain value: a kind plus, for climb and idle, an attached value that takes
 * part in equality. One list of states is compared pairwise and then put in a hash set, and a
 * table ties states to the sprite folder they draw from.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Core/Pet/PetState.h"

TEST(PetState, EqualityComparesAssociatedValues) {
    EXPECT_FALSE(PetState::climb(true) == PetState::climb(false));
    EXPECT_TRUE(PetState::climb(true) == PetState::climb(true));
    EXPECT_TRUE(PetState::idle(IdleAction::sit) == PetState::idle(IdleAction::sit));
    EXPECT_FALSE(PetState::idle(IdleAction::sit) == PetState::idle(IdleAction::yawn));
    EXPECT_TRUE(PetState::walk == PetState::walk);

    // Every case differs from every other; the hash agrees with equality.
    std::vector<PetState> all{PetState::climb(true), PetState::climb(false)};
    for (auto a : {IdleAction::lookAround, IdleAction::stretch, IdleAction::yawn, IdleAction::sit})
        all.push_back(PetState::idle(a));
    // Starts at 2 because climb and idle, which carry a value, are already in the list. Running up
    // to kindCount brings a newly added kind into the pairwise check without an edit here.
    for (int k = 2; k < PetState::kindCount; ++k) all.push_back(PetState::plain(PetState::Kind(k)));
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = 0; j < all.size(); ++j)
            EXPECT_EQ(all[i] == all[j], i == j) << all[i].debugName().toStdString() << " vs "
                                                << all[j].debugName().toStdString();
    // The set drops an element only when hash and equality both match an earlier one, so an equal
    // size means no two states were merged.
    std::unordered_set<PetState> set(all.begin(), all.end());
    EXPECT_EQ(set.size(), all.size());
    EXPECT_TRUE(PetState::idle(IdleAction::yawn).isIdle());
    EXPECT_TRUE(PetState::climb(false).isClimb());
    EXPECT_FALSE(PetState::climb(false).climbsUp());
}

TEST(PetState, SpriteActionFolderOfEveryCase) {
    // Climb has a folder per direction, while the idle actions listed share one. A new state needs
    // a row here by hand, since nothing compares the table with kindCount.
    const std::vector<std::pair<PetState, const char*>> table{
        {PetState::climb(true), "climb_up"},     {PetState::climb(false), "climb_down"},
        {PetState::idle(IdleAction::lookAround), "idle"}, {PetState::idle(IdleAction::sit), "idle"},
        {PetState::walk, "walk"},                {PetState::fall, "fall"},
        {PetState::jump, "jump"},                {PetState::sleep, "sleep"},
        {PetState::alert, "alert"},              {PetState::carried, "carried"},
        {PetState::eat, "eat"},                  {PetState::thinking, "thinking"},
        {PetState::askingFeed, "askingFeed"},    {PetState::askingSelfSnack, "askingSelfSnack"},
        {PetState::exercise, "exercise"},        {PetState::running, "running"},
        {PetState::yoga, "yoga"},                {PetState::collapsed, "collapsed"},
        {PetState::drinking, "drinking"},        {PetState::swinging, "swinging"},
        {PetState::hiding, "hiding"},            {PetState::relaxing, "relaxing"},
        {PetState::phoenixAscension, "phoenixAscension"},
        {PetState::sageAscension, "sageAscension"},
    };
    for (const auto& [state, folder] : table)
        EXPECT_EQ(state.spriteActionFolder().toStdString(), folder) << state.debugName().toStdString();
}
