#include <gtest/gtest.h>

#include "Core/Evolution/DNAScorer.h"
#include "support/ScriptedRandom.h"

namespace {

using W = DNAScorer::Weights;

W realmWeights(std::initializer_list<std::pair<int, double>> entries) {
    W w(17, 0.0);
    for (auto [i, v] : entries) w[size_t(i)] = v;
    return w;
}

void expectWeights(const W& got, const W& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " realm " << i;
}

}  // namespace

TEST(DNAScorer, NamesAndExtensionsScoreTheirRealms) {
    struct Case {
        const char* name;
        W want;
    };
    const Case cases[] = {
        {"main.py", realmWeights({{1, 1.0}})},
        {"IMG_1234.JPG", realmWeights({{0, 0.375}, {6, 0.625}})},
        {"photo.gif", realmWeights({{0, 0.5}, {6, 0.5}})},
        {"song.mp3", realmWeights({{0, 1.0}})},
        {".DS_Store", realmWeights({{8, 1.0}})},
        {"paper.pdf", realmWeights({{9, 0.625}, {5, 0.375}})},
        {"vacanze.pdf", realmWeights({{5, 0.75}, {0, 0.25}})},
        {"refs.bib", realmWeights({{9, 1.0}})},
        {"vendite.csv", realmWeights({{3, 1.0}})},
        {"crash.log", realmWeights({{4, 1.0}})},
        {"fumetto.cbz", realmWeights({{6, 1.0}})},
        {"slides.pptx", realmWeights({{6, 0.6}, {9, 0.4}})},
        {"lettera.docx", realmWeights({{9, 0.5}, {0, 0.25}, {7, 0.25}})},
        {"appunti.txt", realmWeights({{0, 0.5}, {2, 0.5}})},
    };
    for (const auto& c : cases)
        expectWeights(DNAScorer::score(QString::fromUtf8(c.name), std::nullopt, std::nullopt, 1.0), c.want, c.name);
}

TEST(DNAScorer, ANameWithoutSignalFeedsOneRandomClassicRealm) {
    ScriptedRandom r({0.35});  // intIn(0, 9) → 3
    expectWeights(DNAScorer::score(QStringLiteral("notes"), std::nullopt, std::nullopt, 1.0, &r),
                  realmWeights({{3, 1.0}}), "notes");
}

TEST(DNAScorer, SourcesBlendByTheirWeightsAndScaleToTheGain) {
    // Name (cyber) 0.2, tag (academic) 0.5 over 0.7, doubled.
    const W w = DNAScorer::score(QStringLiteral("main.py"), std::nullopt, QStringLiteral("bla [DNA: academic 1]"), 2.0);
    expectWeights(w, realmWeights({{1, 2 * 0.2 / 0.7}, {9, 2 * 0.5 / 0.7}}), "name+tag");
    // A snippet too short to count leaves the name alone.
    expectWeights(DNAScorer::score(QStringLiteral("main.py"), QStringLiteral("corto"), std::nullopt, 1.0),
                  realmWeights({{1, 1.0}}), "short snippet");
}

TEST(DNAScorer, ContentSnippetsScoreTheirRealms) {
    struct Case {
        const char* snippet;
        int realm;  // the strongest realm; -1: no content score
    };
    const Case cases[] = {
        {"import os\ndef main():\n    return print(\"hi\")\nclass Foo: pass", 1},
        {"Ingredienti: farina, burro, zucchero. Preriscalda il forno per 20 minuti.", 0},
        {"C'era una volta un drago. Disse: \"ciao\" e lei pensò a lungo.", 2},
        {"Traceback (most recent call last):\nerror: exception raised, fatal: boom", 4},
        {"Abstract. Introduction and methodology, see references (2025) et al.", 9},
        {"lol omg this is so funny haha 😂😂😂 tbh", 6},
        {"{\"a\": 1, \"b\": 2, \"c\": 3, \"d\": 4}", 3},
        {"una frase qualunque senza segnali di alcun tipo", -1},
        {"diciannove caratter", -1},
    };
    for (const auto& c : cases) {
        const auto w = DNAScorer::scoreByContentSnippet(QString::fromUtf8(c.snippet));
        if (c.realm < 0) {
            EXPECT_FALSE(w) << c.snippet;
            continue;
        }
        ASSERT_TRUE(w) << c.snippet;
        EXPECT_EQ(DNAScorer::dominantIndex(*w), c.realm) << c.snippet;
    }
}

TEST(DNAScorer, ModelTagsAreReadTolerantlyButOnlyInTheirForm) {
    struct Case {
        const char* text;
        W want;  // empty: no tag score
    };
    const Case cases[] = {
        {"[DNA: cyber 0.6, academic 0.4]", realmWeights({{1, 0.6}, {9, 0.4}})},
        {"[dna: gatto 1]", realmWeights({{14, 1.0}})},
        {"[DNA: stellar 1, vuoto 1]", realmWeights({{4, 1.0}})},
        {"[DNA: ember 2, drago 2]", realmWeights({{13, 0.5}, {12, 0.5}})},
        {"[DNA: cyber abc, bio 1]", realmWeights({{0, 1.0}})},
        {"[DNA: foo 1]", {}},
        {"[Dna: cyber 1]", {}},
        {"nessun tag qui", {}},
    };
    for (const auto& c : cases) {
        const auto w = DNAScorer::parseLLMTag(QString::fromUtf8(c.text));
        if (c.want.empty()) {
            EXPECT_FALSE(w) << c.text;
        } else {
            ASSERT_TRUE(w) << c.text;
            expectWeights(*w, c.want, c.text);
        }
    }
}
