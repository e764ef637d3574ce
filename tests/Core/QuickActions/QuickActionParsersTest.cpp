/*
 * Feeds Italian sentences to the parsers of World and compares the typed request that comes back.
 * They are called on the class itself, so no world, pet or chat is built and a case is a text with
 * its expected value. An expected std::nullopt marks a sentence that must not be taken for that
 * kind of request. The loops over tables print the sentence, so a failure names the wording that
 * broke.
 */
#include <climits>
#include <optional>

#include <gtest/gtest.h>

#include "Core/QuickActions/QuickActionTypes.h"
#include "Core/World/World.h"

namespace {

// The expected request is a number of dice and then their sides, so "tira 2d6" is {2, 6}.
struct DiceCase {
    const char* text;
    std::optional<DiceRequest> expected;
};

}  // namespace

TEST(QuickActionParsers, DiceRequests) {
    // What is left unsaid falls back to one die and six sides: "d12" is {1, 12} and "tira 2 dadi"
    // is {2, 6}. In the notation the count stops at 10 and the sides stay within 2 and 100.
    const DiceCase cases[] = {
        {"lancia un d20", DiceRequest{1, 20}},
        {"tira 2d6", DiceRequest{2, 6}},
        {"d12", DiceRequest{1, 12}},
        {"lancia un dado a 20 facce", DiceRequest{1, 20}},
        {"tira un dado da 20", DiceRequest{1, 20}},
        {"dado a 20 facce", DiceRequest{1, 20}},
        {"lancia tre dadi", DiceRequest{3, 6}},
        {"tira 2 dadi", DiceRequest{2, 6}},
        {"lancia un dado", DiceRequest{1, 6}},
        {"dadi?", DiceRequest{1, 6}},
        // Notation clamps both numbers.
        {"lancia 20d6", DiceRequest{10, 6}},
        {"tira 2d1", DiceRequest{2, 2}},
        {"tira 2d999", DiceRequest{2, 100}},
        // The phrase form replaces an impossible side count, the bare form clamps it.
        {"lancia un dado da 1000", DiceRequest{1, 6}},
        {"dado da 1000", DiceRequest{1, 100}},
        {"lancia spotify", std::nullopt},
        {"dammi un consiglio", std::nullopt},
        {"voglio 2d6", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(World::parseDiceRequest(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(QuickActionParsers, RandomPicks) {
    // Dice come out of this parser too, with the same numbers as from parseDiceRequest.
    EXPECT_EQ(World::tryRandomKind("tira 2d6"), RandomKind::dice(2, 6));
    EXPECT_EQ(World::tryRandomKind("testa o croce"), RandomKind::coin());
    EXPECT_EQ(World::tryRandomKind("lancia una moneta"), RandomKind::coin());
    // Bounds said in descending order are swapped, so 10 and 1 give 1 to 10.
    EXPECT_EQ(World::tryRandomKind("numero casuale da 10 a 1"), RandomKind::number(1, 10));
    // Here the minus belongs to the number, while in "10 - 1" below it separates the two bounds.
    EXPECT_EQ(World::tryRandomKind("numero casuale da -5 a 5"), RandomKind::number(-5, 5));
    EXPECT_EQ(World::tryRandomKind(QString::fromUtf8("numero a caso 3–7")), RandomKind::number(3, 7));
    // However the range is said, it is the one drawn from; with none, 1 to 100.
    const std::pair<const char*, RandomKind> ranges[] = {
        {"numero casuale tra 1 e 10", RandomKind::number(1, 10)},
        {"pensa un numero da 1 a 10", RandomKind::number(1, 10)},
        {"dimmi un numero fra 5 e 50", RandomKind::number(5, 50)},
        {"pensa a un numero da 1 al 6", RandomKind::number(1, 6)},
        {"pensa a un numero tra l'1 e il 20", RandomKind::number(1, 20)},
        {"dammi un numero 1-10", RandomKind::number(1, 10)},
        {"dammi un numero 10 - 1", RandomKind::number(1, 10)},
        {"pensa a un numero", RandomKind::number(1, 100)},
        // A bound the pet cannot think with is said to be too large, never clamped nor replaced.
        {"pensa a un numero da 1 a 99999999999999999999", RandomKind::numberTooLarge()},
        {"pensa un numero da 3000000000 a 4000000000", RandomKind::numberTooLarge()},
        {"dammi un numero tra -3000000000 e 5", RandomKind::numberTooLarge()},
        {"pensa un numero da -2147483648 a 2147483647", RandomKind::number(INT_MIN, INT_MAX)},
    };
    // A bound must fit an int: 3000000000 is past INT_MAX (2147483647) and gives numberTooLarge,
    // while INT_MIN and INT_MAX themselves are still accepted.
    for (const auto& [text, want] : ranges) EXPECT_EQ(World::tryRandomKind(QString::fromUtf8(text)), want) << text;
    EXPECT_EQ(World::tryRandomKind("come stai"), std::nullopt);
}

TEST(QuickActionParsers, PasswordRequests) {
    // With nothing specified the length is 16 and symbols are on.
    EXPECT_EQ(World::tryPasswordRequest("genera una password"), (PasswordRequest{16, true}));
    EXPECT_EQ(World::tryPasswordRequest("genera una password di 20 caratteri senza simboli"), (PasswordRequest{20, false}));
    EXPECT_EQ(World::tryPasswordRequest("creami una password solo lettere"), (PasswordRequest{16, false}));
    // A length of 2, or of 200, is not moved to the nearest limit: the default of 16 is used
    // instead.
    EXPECT_EQ(World::tryPasswordRequest("genera una password di 2 caratteri"), (PasswordRequest{16, true}));
    EXPECT_EQ(World::tryPasswordRequest("genera una password di 200 caratteri"), (PasswordRequest{16, true}));
    EXPECT_EQ(World::tryPasswordRequest("genera una password di 1000 caratteri"), (PasswordRequest{100, true}));
    // Naming a password is not enough, the sentence has to ask for one.
    EXPECT_EQ(World::tryPasswordRequest("ho dimenticato la password"), std::nullopt);
}

TEST(QuickActionParsers, VolumeRequests) {
    // A stated level wins over the verb, so "abbassa il volume al 20" sets 20 and does not step
    // down. Without a level the change is 10 up or down. The parser passes 150 on as said, without
    // capping it.
    const std::pair<const char*, std::optional<VolumeIntent>> cases[] = {
        {"volume al 50", VolumeIntent::set(50)},
        {"volume al 150", VolumeIntent::set(150)},
        {"alza il volume al massimo", VolumeIntent::set(100)},
        {"abbassa il volume al 20", VolumeIntent::set(20)},
        {"che silenzio stasera", VolumeIntent::mute()},
        {"alza un po' il volume", VolumeIntent::change(10)},
        {"volume più basso", VolumeIntent::change(-10)},
        {"giù il volume", VolumeIntent::change(-10)},
        {"che bella canzone", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(World::tryVolumeIntent(QString::fromUtf8(text)), expected) << text;
}

TEST(QuickActionParsers, AppLaunchKeepsTheNameAsTypedAndLeavesFilesAlone) {
    // The second argument is the lower-case form of the first. The name returned keeps the
    // capitals of the first.
    EXPECT_EQ(World::tryAppLaunchRequest("apri Safari", "apri safari"), QString("Safari"));
    // Extra spaces around the name are dropped, those inside it stay.
    EXPECT_EQ(World::tryAppLaunchRequest("Lancia  Visual Studio Code ", "lancia  visual studio code "),
              QString("Visual Studio Code"));
    // The words for file and folder turn the request away, even though the verb is the same.
    EXPECT_EQ(World::tryAppLaunchRequest("apri il file note.txt", "apri il file note.txt"), std::nullopt);
    EXPECT_EQ(World::tryAppLaunchRequest("apri la cartella foto", "apri la cartella foto"), std::nullopt);
    // A verb with no name after it launches nothing, and "aprire" below must not match just
    // because it starts with "apri".
    EXPECT_EQ(World::tryAppLaunchRequest("apri ", "apri "), std::nullopt);
    EXPECT_EQ(World::tryAppLaunchRequest("aprire", "aprire"), std::nullopt);
}
