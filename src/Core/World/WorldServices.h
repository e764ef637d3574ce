#pragma once

#include <memory>

class ChatResponder;
class Clock;
class Defaults;
class DesktopSource;
class DiaryStore;
class EventLog;
class IntentRecognizer;
class ModelRouter;
class Notifier;
class Pasteboard;
class Random;
class SemanticMemory;
class SoundPlayer;
class StatsStore;
class StepTrace;
class SystemMonitor;
class Voice;

// Everything the world reaches outside itself, handed in at construction so a test can build a
// world from fakes. A service left empty is filled by withDefaults(): the real one where this
// layer has it (clock, random source, user defaults, statistics file), else one that does nothing.
struct WorldServices {
    const Clock* clock = nullptr;
    Random* random = nullptr;
    Defaults* defaults = nullptr;
    std::shared_ptr<StatsStore> stats;
    std::shared_ptr<DiaryStore> diary;
    std::shared_ptr<EventLog> eventLog;
    std::shared_ptr<ModelRouter> router;
    std::shared_ptr<ChatResponder> chat;
    std::shared_ptr<IntentRecognizer> intents;
    std::shared_ptr<Voice> voice;
    std::shared_ptr<SoundPlayer> sounds;
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<SystemMonitor> sysMon;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<SemanticMemory> semantic;
    // The desktop the trackers read (windows, Dock, icons); empty by default, so a headless world
    // sees only its own flat floor.
    std::shared_ptr<DesktopSource> desktop;
    // Optional; not owned.
    StepTrace* trace = nullptr;

    WorldServices withDefaults() const;
};
