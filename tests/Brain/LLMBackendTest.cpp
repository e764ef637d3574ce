#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "Brain/LLMBackend.h"

namespace {

// A backend that provides only what the interface requires.
class EchoBackend final : public LLMBackend {
public:
    QString displayName() const override { return "echo"; }
    bool isReady() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override {
        if (prompt.isEmpty()) co_return std::nullopt;
        co_return "eco: " + prompt;
    }
    void warmup() override {}
};

}  // namespace

TEST(LLMBackend, DefaultsAnswerLikeGenerate) {
    EchoBackend backend;
    EXPECT_FALSE(backend.supportsTools());
    EXPECT_FALSE(backend.isLocal());
    EXPECT_EQ(QCoro::waitFor(backend.generateLong("ciao")), QString("eco: ciao"));
    EXPECT_EQ(QCoro::waitFor(backend.generateMultimodal("ciao", LLMImage{"png", "image/png"})), QString("eco: ciao"));
    EXPECT_EQ(QCoro::waitFor(backend.generateMultimodal("ciao", std::nullopt)), QString("eco: ciao"));
    EXPECT_EQ(QCoro::waitFor(backend.generateWithTools("ciao", nullptr, nullptr, true, nullptr)), QString("eco: ciao"));
    EXPECT_EQ(QCoro::waitFor(backend.generateLong("")), std::nullopt);
}
