#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Brain/SpontaneousKind.h"

struct PersonalitySettings;
struct PetMemory;
struct PetStats;

namespace PromptBuilder {

// The prompt for one spontaneous line of a kind, in its full Italian form (cloud, coding-agent
// program and the zero brain, which recognises the task's opening words).
QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD, const QDateTime& now);

}  // namespace PromptBuilder
