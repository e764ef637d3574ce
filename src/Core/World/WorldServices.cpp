/*
 * Completes a set of world services: each empty service gets a default, and each one the caller
 * set is kept. The step trace is left alone and may stay null, which is why World::stage() checks
 * it before use.
 */
#include "Core/World/WorldServices.h"

#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/DiaryStore.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/IntentRecognizer.h"
#include "Brain/Router/LLMRouter.h"
#include "Brain/Router/ModelRouter.h"
#include "Core/World/Services/Notifier.h"
#include "Core/World/Services/Pasteboard.h"
#include "Core/World/Services/SemanticMemory.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/Services/SoundPlayer.h"
#include "Core/World/Services/Voice.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Platform/DesktopSource.h"
#include "Storage/LLMSettingsStore.h"

// Works on a copy, so the set it is called on does not change and the services already in it are
// shared with the result. The clock, random source and defaults are plain pointers that nothing
// here owns. The other defaults are created on each call, so completing the same set twice gives
// two separate instances of them.
WorldServices WorldServices::withDefaults() const {
    WorldServices s = *this;
    if (!s.clock) s.clock = &Clock::system();
    if (!s.random) s.random = &Random::system();
    if (!s.defaults) s.defaults = &Defaults::shared();
    if (!s.stats) s.stats = std::make_shared<FileStatsStore>();
    if (!s.diary) s.diary = std::make_shared<FileDiaryStore>();
    if (!s.eventLog) s.eventLog = std::make_shared<DailyEventLog>();
    // The settings are loaded only when no router was handed in.
    if (!s.router) s.router = std::make_shared<LLMRouter>(LLMSettingsStore::load());
    if (!s.chat) s.chat = std::make_shared<SilentChatResponder>();
    if (!s.intents) s.intents = std::make_shared<NullIntentRecognizer>();
    if (!s.voice) s.voice = std::make_shared<SilentVoice>();
    if (!s.sounds) s.sounds = std::make_shared<SilentSoundPlayer>();
    if (!s.notifier) s.notifier = std::make_shared<NullNotifier>();
    if (!s.sysMon) s.sysMon = std::make_shared<QuietSystemMonitor>();
    if (!s.pasteboard) s.pasteboard = std::make_shared<NullPasteboard>();
    if (!s.semantic) s.semantic = std::make_shared<NullSemanticMemory>();
    if (!s.desktop) s.desktop = std::make_shared<EmptyDesktopSource>();
    return s;
}
