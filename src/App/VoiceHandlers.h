#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QVariant>

#include "Brain/LLMSettings.h"
#include "Storage/KeyPlace.h"

class HandlerPrompts;
class PetVoice;
class World;

// The voice commands of the settings and menus (system or cloud voice, the voice switch) and the
// user's keys for the cloud voice and the web search, all kept in the keyring.
class VoiceHandlers {
public:
    struct Hooks {
        std::function<void()> refreshPanel;
        // Saves the brain settings (their secrets go to the keyring).
        std::function<void(const LLMSettings&)> saveSettings;
        // The web-search key and its setter (false when the keyring would not keep it).
        std::function<std::optional<QString>()> tavilyKey;
        std::function<bool(const std::optional<QString>&)> setTavilyKey;
        // Where a key saved now would be kept (the shared credential vault when not set).
        std::function<KeyPlace::Place()> keyPlace;
    };
    VoiceHandlers(World& world, PetVoice& voice, std::shared_ptr<HandlerPrompts> prompts, Hooks hooks);

    // A pop-up's or menu item's value: a voice id, or "" for automatic / none. A value that is not
    // text changes nothing.
    void pickMacVoiceInSettings(const QVariant& represented);
    void pickGoogleVoiceInSettings(const QVariant& represented);
    void pickSystemVoice();
    void pickGoogleVoice(const QVariant& represented);
    void pickVoice(const QVariant& represented);
    void toggleVoice();
    void promptSetGoogleTTSKey();
    void removeGoogleTTSKey();
    // The cloud voice refused its key: said once per run.
    void handleGoogleTTSForbidden();
    // The voice module could not be loaded when the pet first spoke or played: said once.
    void handleVoiceModuleMissing();
    void showTavilyKeyDialog();

private:
    void setTTSKey(const std::optional<QString>& key);
    void sample(const QString& line);
    void refresh() const;
    void say(const QString& text, double seconds) const;

    World& world_;
    PetVoice& voice_;
    std::shared_ptr<HandlerPrompts> prompts_;
    Hooks hooks_;
    bool googleTTSForbiddenShown_ = false;
};
