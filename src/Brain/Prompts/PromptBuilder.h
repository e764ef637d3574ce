#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Brain/Prompts/ChatPromptInput.h"
#include "Brain/Prompts/MessageKind.h"

// Every prompt the pet sends to a model is assembled here. Pure functions of their arguments: no
// state, safe on any thread. A block whose input is absent or empty is empty text, so a prompt
// never carries an empty heading.
namespace PromptBuilder {

// The whole prompt for a chat message answered by a one-string model (cloud, local server, CLI).
QString chatPrompt(const ChatPromptInput& input);

// "STILE DI RISPOSTA" for the message's kind, with its leading blank line; empty for conversation.
QString styleBlock(MessageKind kind);

// The tier of the relationship from the affinity 0…100: below 15 gives 0, then 35, 60, 85.
int affinityTier(double affinity);

// ---- blocks shared by every prompt --------------------------------------------------------
// "Tu sei <name>…", the diary (or the structured personality) and the current statistics.
QString personalityPrefix(const PersonalitySettings& personality, const PetStats& stats,
                          const std::optional<QString>& tarbikMD);
// The diary without its "# Da evitare" section(s), trimmed.
QString diaryTextForPrompt(const QString& tarbikMD);
// The diary's avoid list as absolute style rules; empty when the list holds no real item.
QString absoluteRulesBlock(const QString& tarbikMD);
// Recent chat, eaten files and the last two milestones; empty when all three are empty.
QString memoryBlock(const PetMemory& memory, int chatLines, int foodLines, const QDateTime& now);
// Recalled memories worth showing the model; empty when none survives the filters.
QString semanticMemoryBlock(const std::optional<std::vector<VectorHit>>& hits, const QDateTime& now);
// What came with the user's line (a dropped file's text, the copilot's reading), with its leading
// blank line; empty when there is none or it is blank.
QString attachedContextBlock(const std::optional<QString>& extraUserContext);
// How close the pet is to the user, by affinity tier (4 and above: the closest).
QString relationshipBlock(int tier);
// One line, double quotes made apostrophes, cut to `max` characters at a sentence, clause or word.
QString smartTruncate(const QString& text, int max);
// "vibe: … style: … likes: …." for small models.
QString styleSummaryIT(const PersonalitySettings& personality);

}  // namespace PromptBuilder
