#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

#include "Brain/LLMBackend.h"
#include "Brain/Prompts/AppleChatParts.h"

// Whether the operating system's on-device language model can answer on this machine, and why not.
class AppleBrainAvailability {
public:
    enum class Reason {
        notInBuild,
        needsAppleSilicon,
        needsMacOS26,
        deviceNotEligible,
        appleIntelligenceOff,
        modelNotReady,
        localeUnsupported,
    };

    static AppleBrainAvailability available() { return AppleBrainAvailability(std::nullopt); }
    static AppleBrainAvailability unavailable(Reason reason) { return AppleBrainAvailability(reason); }

    bool isAvailable() const { return !reason_.has_value(); }
    // False for the reasons no setting of this machine can change; menus then hide the choice.
    bool isSupportedHardware() const;
    QString userMessage() const;
    const std::optional<Reason>& reason() const { return reason_; }

    bool operator==(const AppleBrainAvailability&) const = default;

    static const std::vector<Reason>& allReasons();
    static QString reasonName(Reason reason);

private:
    explicit AppleBrainAvailability(std::optional<Reason> reason) : reason_(reason) {}
    std::optional<Reason> reason_;
};

// The brain of the operating system's on-device model. This build carries no such model: the
// backend reports notInBuild, is never ready and answers nothing, so the router never picks it.
// What does not depend on the platform (token estimate, diary pen helpers, the generic
// instructions) is here all the same, because the prompts and the brain self-test use it.
class AppleIntelligenceBackend final : public LLMBackend {
public:
    QString displayName() const override { return QStringLiteral("🍎 Apple Intelligence"); }
    bool isReady() const override { return availability().isAvailable(); }
    bool isLocal() const override { return true; }
    QCoro::Task<std::optional<QString>> generate(QString prompt) override;
    QCoro::Task<std::optional<QString>> generateLong(QString prompt) override;
    void warmup() override {}

    // The structured ("guided") chat reply with history turns and the diary pen.
    QCoro::Task<std::optional<QString>> respond(QString instructions, std::vector<PromptBuilder::AppleChatTurn> history,
                                                QString userTurn, int maxTokens, bool hygiene, bool guided,
                                                std::shared_ptr<ToolRegistry> registry,
                                                std::function<void(const QString&)> onToolStart);

    // Probed at most once every 5 s, whoever asks.
    static AppleBrainAvailability availability();
    // Bytes of UTF-8 over three, rounded up: it errs on the high side.
    static int estimateTokens(const QString& text);
    // The four sections the pen may write to, as the diary tool declares them.
    static QStringList diarySections();
    static std::optional<QString> canonicalDiarySection(const QString& name);
    // "📔 annotato nel diario (…)" only when the diary tool really wrote a new line.
    static std::optional<QString> diaryConfirmationLine(const nlohmann::json& result, const QString& section);
    // The short instructions of plain generations: language, voice and length.
    static QString genericInstructions();
    // The context window, from "apple.contextWindowTokens" when it lies in 2,048…65,536.
    static int contextWindowTokens();
};
