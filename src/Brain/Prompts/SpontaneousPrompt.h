#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Brain/LocalModelTier.h"
#include "Brain/SpontaneousKind.h"
#include "Model/EnglishPersonalitySettings.h"

struct PersonalitySettings;
struct PetMemory;
struct PetStats;

namespace PromptBuilder {

// The prompt for one spontaneous line of a kind, in its full Italian form (cloud, coding-agent
// program and the zero brain, which recognises the task's opening words).
QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD, const QDateTime& now);

// The same, shaped for the local model that will answer: no tier gives the full form above; tiny
// models get English, small and medium a short Italian identity and the lighter wish task.
QString spontaneousPrompt(SpontaneousKind kind, const PersonalitySettings& personality, const PetStats& stats,
                          const PetMemory& memory, const std::optional<QString>& tarbikMD,
                          std::optional<LocalModelTier> localTier,
                          const std::optional<EnglishPersonalitySettings>& englishPersonality,
                          const QString& moodEnglish, const QDateTime& now);

// The English system prompt of chat for tiny local models.
QString tinyEnglishSystem(const QString& name, const std::optional<EnglishPersonalitySettings>& english,
                          const QString& mood);

// The request for a diary delta ("## ADD:" / "## REWRITE:" sections) from the pet's recent life.
// An absent stomach snippet leaves out the Trash paragraph; an empty one keeps its heading.
QString evolutionDeltaPrompt(const QString& currentMD, const PersonalitySettings& personality,
                             const PetMemory& memory, const std::optional<PetStats>& stats,
                             const std::optional<QString>& stomachSnippet, const QDateTime& now);

// The diary cut for small context windows: identity sections whole, the last 8 learnt lines, the
// last 3 dreams, nothing else.
QString compactDiaryForSync(const QString& diaryMD);
// The four-line personality request over the shortened diary.
QString personalitySyncPromptCompact(const QString& name, const QString& diaryMD, const PersonalitySettings& current);

}  // namespace PromptBuilder
