#pragma once

#include <optional>

#include <QString>

#include "Intents/IntentContext.h"

// Questions about this computer answered from facts read at the moment of asking, without any
// model. Each detector tries its families of patterns in a fixed order over the lower-cased message
// and answers for the first family that matches; a fact that cannot be read becomes a sentence that
// says so. No state, no side effects beyond reading the facts.
namespace MachineInfoAnswers {

// Facts that change rarely: model, system, memory, name, uptime, processor, heat, battery wear,
// disk, summary.
std::optional<QString> detectMacInfoAnswer(const QString& lower, IntentContext& facts);

// "questo è un …" with the model code, or "(modello sconosciuto)" where none can be read: the one
// wording for the intent table and the zero brain alike.
QString modelAnswer(IntentContext& facts);

// Facts of the moment: battery level and time, Wi-Fi, connection, volume, languages, screens,
// time zone, open applications, the computer's age, serial number.
std::optional<QString> detectMacLiveInfoAnswer(const QString& lower, IntentContext& facts);

// True when the message is one the heat family answers ("che temperatura…", "che caldo"), so that
// a caller can hand a heat question naming a city to the weather instead.
bool asksAboutHeat(const QString& lower);

// The battery's wear alone (cycles, health, capacity), for a question the intent table takes for
// one about its level.
std::optional<QString> batteryWearAnswer(const QString& lower, IntentContext& facts);

}  // namespace MachineInfoAnswers
