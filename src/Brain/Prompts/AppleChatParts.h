#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Brain/Prompts/ChatPromptInput.h"

class Defaults;

// The chat message cut for the on-device model, whose context window of a few thousand tokens holds
// everything: instructions, earlier turns, the message, the reply schema and the reply.
namespace PromptBuilder {

struct AppleChatTurn {
    QString user;
    QString pet;
    bool operator==(const AppleChatTurn&) const = default;
};

struct AppleChatParts {
    // Protocol, distilled persona with the avoid rules, and the context blocks still kept.
    QString instructions;
    // The same material as one prompt, for a caller that needs one string (the zero brain).
    QString prompt;
    // Earlier exchanges, oldest first.
    std::vector<AppleChatTurn> history;
    // The message, plus the attached context and the style block when present.
    QString userTurn;
    int estimatedTokens = 0;
    // Labels of the parts dropped to fit, in the order dropped.
    QStringList trimmed;
    bool operator==(const AppleChatParts&) const = default;
};

// The text that opens the instructions of every chat message.
QString appleProtocolText();
// Its first three lines: the instructions of plain generations and of the warm-up.
QString appleGenericInstructions();

// "apple.contextWindowTokens" when it lies in 2,048…65,536, else 4,096.
int appleContextWindowTokens(const Defaults& defaults);
int appleContextWindowTokens();
// The window less the reply (400), the schema (200) and a margin (400). Read at every call, so a
// new window setting counts from the next message.
int appleInputBudgetTokens(const Defaults& defaults);
int appleInputBudgetTokens();

// Bytes of UTF-8 over three, rounded up.
int appleEstimateTokens(const QString& text);

// The last `max` exchanges as turns, oldest first; a reply that cleans to nothing drops its turn.
std::vector<AppleChatTurn> appleHistoryTurns(const std::vector<ChatMessage>& chat, int max);

// Fields of ChatPromptInput that it reads: userMessage, personality, stats, memory, tarbikMD,
// hardware, mood, calendarSnapshot, realWorldContext, relevantMemories, extraUserContext,
// affinityTier, now. Optional parts are dropped, in a fixed order, while the estimate is over the
// budget; the persona, the avoid rules and the message never are.
AppleChatParts appleChatParts(const ChatPromptInput& input, int budgetTokens,
                              const std::function<int(const QString&)>& estimate = appleEstimateTokens);
AppleChatParts appleChatParts(const ChatPromptInput& input);

}  // namespace PromptBuilder
