#pragma once

#include <optional>

#include <QString>

#include "Core/Chat/AvoidRuleParser.h"

class World;

// The user's avoid rules (the diary's "Da evitare" list), added, listed and removed in chat. Each
// handler answers by itself. Main thread only.
namespace AvoidRuleCommands {

// The word or phrase a sentence forbids ("non dire più carissimo" → "carissimo"), or none.
std::optional<QString> tryParseAvoidRule(const QString& userMessage, const QString& lower);
void handleAddAvoidRule(World& world, const QString& phrase, const QString& userMessage, bool isStyle);
void handleListAvoidRules(World& world, const QString& userMessage);
void handleRemoveAvoidRule(World& world, const AvoidRuleParser::Removal& removal, const QString& userMessage);
// Tries the commands in their order; true when one answered.
bool tryCommand(World& world, const QString& userMessage);

}  // namespace AvoidRuleCommands
