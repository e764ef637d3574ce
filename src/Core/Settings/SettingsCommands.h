#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Brain/LLMSettings.h"

class World;

// What came of a settings change asked in words.
struct SettingsChangeResult {
    bool ok = false;
    QString etichetta;    // "cervello", "worker", "copilota", "voce", "palette", or the unknown key
    QString nuovoValore;  // the new value in words; on failure the value as received
    std::optional<QString> errore;
    bool operator==(const SettingsChangeResult&) const = default;
};

// Five settings the user can change by writing a sentence to the pet: the brain, the worker, the
// copilot, the voice and the windows' palette. `parse` only recognises; `apply` changes.
namespace SettingsCommands {

struct Parsed {
    QString cosa;
    QString valore;
    bool operator==(const Parsed&) const = default;
};
std::optional<Parsed> parse(const QString& message);

// The on/off value of a single value word, or none.
std::optional<bool> parseOnOff(const QString& value);

// Main thread only. Keys and values may be in any case and carry white space around them.
SettingsChangeResult apply(const QString& what, const QString& value, World& world);

// What the application lends to the changes it alone can make. The brain cannot change without
// `switchBrain` (the answer says so); without `setPalette` the choice is stored for the next start.
struct Hooks {
    // The brain switch with the checks it makes wherever it is asked: none when the brain changed,
    // else the line that says why it did not.
    std::function<std::optional<QString>(LLMBackendKind)> switchBrain;
    std::function<void(const QString& paletteRaw)> setPalette;
    std::function<void()> hideAmbientPanel;
    std::function<void()> refreshStatusPanel;
};
void setHooks(Hooks hooks);

}  // namespace SettingsCommands

// The pet's dry, in-character confirmation of a change (or of why it did not happen).
QString settingsConfirmStronza(const SettingsChangeResult& result);
