#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Brain/LLMSettings.h"

using nlohmann::json;

TEST(LLMBackendKind, RawStringsAreExactAndCaseSensitive) {
    for (const char* raw : {"ollama", "gemini", "auto", "zero", "apple", "claudeCLI"}) {
        const auto kind = llmBackendKindFromRaw(raw);
        ASSERT_TRUE(kind) << raw;
        EXPECT_EQ(rawValue(*kind), raw);
    }
    for (const char* raw : {"Apple", "claudecli", "", "cloud"}) EXPECT_FALSE(llmBackendKindFromRaw(raw)) << raw;
}

TEST(LLMSettings, DecodesStrictlyAndWritesOnlyPresentKeys) {
    const auto zero = json::parse(R"({"backend":"zero"})").get<LLMSettings>();
    EXPECT_EQ(zero.backend, LLMBackendKind::zero);
    EXPECT_EQ(json(zero).dump(), R"({"backend":"zero"})");

    const auto g = json::parse(R"({"backend":"gemini","geminiModel":null,"extra":1,"claudeCLIModel":"sonnet"})")
                       .get<LLMSettings>();
    EXPECT_EQ(g.backend, LLMBackendKind::gemini);
    EXPECT_FALSE(g.geminiModel);
    EXPECT_EQ(g.claudeCLIModel, QString("sonnet"));

    for (const char* bad : {R"({"geminiModel":"x"})", R"({"backend":"cloud"})", R"({"backend":1})",
                            R"({"backend":"auto","geminiApiKey":5})", R"([])"})
        EXPECT_THROW(json::parse(bad).get<LLMSettings>(), json::exception) << bad;
}
