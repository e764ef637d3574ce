#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Core/Evolution/EvolutionConfig.h"
#include "Storage/KeyPlace.h"

class HandlerPrompts;
class World;
struct PetStats;

// The delegate's handlers for the pet's growth: the speed presets, the ascension choice, making the
// pet young again, letting it go, and the evolution telemetry bubble. Each takes the world and the
// dialogs, so tests script the user's answers.
namespace EvolutionHandlers {

using Refresh = std::function<void()>;

// "🦋 Effimera" … "♾️ Eterna".
QString presetLabel(EvolutionConfig::Preset preset);
// Applies the preset a menu item names; an unknown or missing name changes nothing and says nothing.
bool setEvolutionPreset(World& world, const QString& storedName, double bubbleSeconds, const Refresh& refresh);
void resetEvolutionPreset(World& world, const Refresh& refresh);
// The settings' speed pop-up: as a menu item, except that choosing the speed already in force
// (its name and its whole record) changes nothing and says nothing. A stored name that is not in
// force (an unknown name read as "standard" beside another record) is applied.
bool pickEvolutionPreset(World& world, const QString& storedName, const Refresh& refresh);

// The ascension is offered only in era 4 before a path was chosen.
bool ascensionDue(const PetStats& stats);
// The explanation of the choice: age, dominant realm, the phoenix line when the pet was reborn.
QString ascensionInformative(const PetStats& stats, double virtualAgeDays);
QString phoenixConfirmInformative(const PetStats& stats);
// What the user chose in the ascension dialog.
enum class AscensionOutcome { refused, sage, phoenix, phoenixCancelled, deferred };
AscensionOutcome presentAscensionDialog(World& world, HandlerPrompts& prompts, const Refresh& refresh);

bool rejuvenate(World& world, HandlerPrompts& prompts, const Refresh& refresh);
// What letting go deletes and keeps; the Gemini key is named where it really is (`geminiKey`), and
// left out when none is saved.
QString letGoInformative(const std::optional<KeyPlace::Place>& geminiKey);
bool letTarbikGo(World& world, HandlerPrompts& prompts, const Refresh& refresh,
                 const std::optional<KeyPlace::Place>& geminiKey);
void showEvolutionTelemetry(World& world);

}  // namespace EvolutionHandlers
