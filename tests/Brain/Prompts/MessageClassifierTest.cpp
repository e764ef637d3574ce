#include <gtest/gtest.h>

#include "Brain/Prompts/MessageKind.h"

TEST(MessageClassifier, SortsMessagesByShape) {
    const struct {
        const char* message;
        MessageKind kind;
    } cases[] = {
        {"come stai oggi?", MessageKind::conversational},
        {"raccontami una storia", MessageKind::conversational},
        {"", MessageKind::conversational},
        {"come si dice carota in tedesco", MessageKind::translation},
        {"Traducimi questa frase", MessageKind::translation},
        {"come si pronuncia Worcestershire?", MessageKind::translation},
        {"gatto IN GIAPPONESE?", MessageKind::translation},
        // Translation is tried first: a sum asked in another language is still a translation.
        {"quanto fa 3+3 in inglese", MessageKind::translation},
        {"quanto fa 7 per 8", MessageKind::math},
        {"12 * 4 =", MessageKind::math},
        {"  3,5 × 2 ÷ (1 + 1)?? ", MessageKind::math},
        {"calcola il 20 percento di 80", MessageKind::math},
        {"radice quadrata di 144", MessageKind::math},
        // "quanto è" without a digit is not a sum.
        {"quanto è bello il mare", MessageKind::conversational},
        {"quanti abitanti ha Roma?", MessageKind::factualClosed},
        {"Chi è stato Garibaldi?", MessageKind::factualClosed},
        {"cos'è un buco nero", MessageKind::factualClosed},
        {"che cos'è la fotosintesi", MessageKind::factualClosed},
        {"cosa significa serendipità", MessageKind::factualClosed},
        {"dove si trova Timbuctù", MessageKind::factualClosed},
        {"quando è nato Dante", MessageKind::factualClosed},
        {"Qual è la capitale del Perù?", MessageKind::factualClosed},
        // Word boundaries: "dovere" holds "dove" only as part of another word.
        {"il dovere chiama", MessageKind::conversational},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageClassifier::classify(QString::fromUtf8(c.message)), c.kind) << c.message;
}

TEST(MessageKind, RawValuesRoundTripAndUnknownGivesNothing) {
    for (auto kind : {MessageKind::translation, MessageKind::math, MessageKind::factualClosed,
                      MessageKind::conversational})
        EXPECT_EQ(messageKindFromRawValue(messageKindRawValue(kind)), kind);
    EXPECT_EQ(messageKindRawValue(MessageKind::factualClosed), QStringLiteral("factualClosed"));
    EXPECT_FALSE(messageKindFromRawValue(QStringLiteral("Math")));
    EXPECT_FALSE(messageKindFromRawValue(QString()));
}
