// The "Voce" section: the voice switch, the system voice and the cloud voice with its own key.

#include <QScrollArea>

#include "Brain/Router/LLMRouter.h"
#include "Core/World/Services/PetVoice.h"
#include "Core/World/World.h"
#include "Services/Voice/GoogleTTS.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsVoiceTab {

// The separator is part of the suffix, so callers append it without checking: a premium voice
// named "X" becomes "X · Premium", and any other quality than these two leaves the name as it is.
QString qualitySuffix(SpeechSynth::VoiceInfo::Quality q) {
    switch (q) {
    case SpeechSynth::VoiceInfo::Quality::premium: return QStringLiteral(" · Premium");
    case SpeechSynth::VoiceInfo::Quality::enhanced: return QStringLiteral(" · Enhanced");
    default: return {};
    }
}

struct CloudVoice {
    const char* id;
    const char* label;
    // Index into the tiers array in makeTabVoce, so it must stay between 0 and 2. A new tier needs
    // its name added there first, or the lookup reads past the end of the array.
    int tier;
};

// The ids are plain Latin-1 and are stored as the user's choice, while the labels hold UTF-8
// symbols. That is why the popup code converts the two differently.
const CloudVoice kCloudVoices[] = {
    {"it-IT-Neural2-A", "Neural2-A · ♀ calda", 0},
    {"it-IT-Neural2-C", "Neural2-C · ♂ matura", 0},
    {"it-IT-Neural2-E", "Neural2-E · ♀ espressiva", 0},
    {"it-IT-Wavenet-A", "Wavenet-A · ♀", 1},
    {"it-IT-Wavenet-C", "Wavenet-C · ♂", 1},
    {"it-IT-Wavenet-D", "Wavenet-D · ♂", 1},
    {"it-IT-Chirp3-HD-Achernar", "Chirp3 Achernar · ♀ soave", 2},
    {"it-IT-Chirp3-HD-Aoede", "Chirp3 Aoede · ♀ melodica", 2},
    {"it-IT-Chirp3-HD-Kore", "Chirp3 Kore · ♀ chiara", 2},
    {"it-IT-Chirp3-HD-Leda", "Chirp3 Leda · ♀ giovane", 2},
    {"it-IT-Chirp3-HD-Charon", "Chirp3 Charon · ♂ profonda", 2},
    {"it-IT-Chirp3-HD-Puck", "Chirp3 Puck · ♂ giocosa", 2},
    {"it-IT-Chirp3-HD-Algieba", "Chirp3 Algieba · ♂ seria", 2},
    {"it-IT-Chirp3-HD-Fenrir", "Chirp3 Fenrir · ♂ ruvida", 2},
};

// The system voice's choices: the automatic voice, the say program, then the Italian voices known.
SettingsOptions systemVoiceOptions(const PetVoice* voice) {
    // The generic text stays when there is no voice service, or when it cannot name an automatic
    // voice yet. The function is called again once the voices are known, and the real name then
    // takes its place.
    QString automatic = QStringLiteral("voce base del sistema");
    if (voice)
        if (const auto a = voice->automaticVoice()) automatic = a->name + qualitySuffix(a->quality);
    // These two rows exist in every case. The empty id stands for the automatic choice, and it is
    // also what a missing stored voice is turned into, so such a user sees "Automatica" selected.
    SettingsOptions system{{QStringLiteral("Automatica (") + automatic + QLatin1Char(')'), QString()},
                           {QStringLiteral("Voce del sistema"), QString::fromLatin1(PetVoice::sayMarker)}};
    if (voice)
        for (const auto& v : voice->italianVoices())
            system.push_back({v.name + QStringLiteral(" (") + v.language + qualitySuffix(v.quality) + QLatin1Char(')'),
                              v.identifier});
    return system;
}

}  // namespace SettingsVoiceTab

namespace SettingsTabs {

QScrollArea* makeTabVoce(const SettingsTabContext& ctx) {
    using namespace SettingsVoiceTab;
    const SettingsRowKit k = ctx.kit();
    const World* w = ctx.world.data();
    // Null without a world or when the service is of another type. The tab is still built then,
    // with the voice box unticked and the fixed rows alone in the system list.
    auto* voice = w ? dynamic_cast<PetVoice*>(w->services().voice.get()) : nullptr;
    LLMRouter* router = w ? dynamic_cast<LLMRouter*>(w->services().router.get()) : nullptr;
    // A key that was never set and one stored as empty both count as absent. Only this yes or no
    // reaches the tab, where it picks the button's text; the key itself is not shown.
    const bool dedicatedKey = router && !router->settings().googleTTSApiKey.value_or(QString()).isEmpty();

    PopUpRow* systemVoice = k.popUp(systemVoiceOptions(voice), voice ? voice->voiceIdentifier().value_or(QString()) : QString(),
                                    "pickMacVoiceInSettings:", 360);
    if (voice) {
        // A pet that has not spoken through the synthesizer does not know its voices yet: they are
        // found out in the background (making the synthesizer's engine takes seconds) and join the
        // list where it stands when they come.
        QObject::connect(voice, &PetVoice::voicesGathered, systemVoice, [voice, systemVoice] {
            systemVoice->setOptions(systemVoiceOptions(voice), voice->voiceIdentifier().value_or(QString()));
        });
        // Comes after the connection, so that the answer cannot be missed even if the voices are
        // already at hand.
        voice->gatherVoices();
    }
    SettingsOptions cloud{{QStringLiteral("Nessuna (disabilita Google TTS)"), QString()}};
    // The position of each name is the tier number in kCloudVoices. An entry with tier 2 labelled
    // "Chirp3 Kore · ♀ chiara" is listed as "[Chirp3 HD ⭐] Chirp3 Kore · ♀ chiara".
    static const char* tiers[] = {"Neural2", "Wavenet", "Chirp3 HD ⭐"};
    for (const CloudVoice& v : kCloudVoices)
        cloud.push_back({QStringLiteral("[") + QString::fromUtf8(tiers[v.tier]) + QStringLiteral("] ") +
                             QString::fromUtf8(v.label),
                         QString::fromLatin1(v.id)});
    // Read once, so that the number of phrases and the size in the last hint come from the same
    // reading. The size is a whole-number division by 1024: 2047 bytes show as 1 KB, and less than
    // 1024 as 0 KB.
    const auto cache = GoogleTTS::cacheStats();
    return SettingsRowKit::makeScrollableStack({
        k.header(QStringLiteral("Stato")),
        k.checkbox(QStringLiteral("🔊 Voce TTS attiva"), voice && voice->enabled(), "toggleVoice"),
        k.separator(),
        k.header(QStringLiteral("Voce di sistema (gratis, offline)")),
        k.sectionHint(QStringLiteral(
            "«Automatica» usa la voce italiana migliore che il sintetizzatore vocale del sistema (speech-dispatcher) "
            "ha installata. «Voce del sistema» parla sempre con quella predefinita. Altre voci si aggiungono "
            "installando i pacchetti delle voci italiane per speech-dispatcher (per esempio espeak-ng o RHVoice).")),
        systemVoice,
        k.separator(),
        k.header(QStringLiteral("🌐 Voce Google Cloud (premium, ~$0.60-1.20/mese)")),
        k.sectionHint(QStringLiteral("Riusa la Gemini API key, oppure imposta una key dedicata. Selezionando 'Nessuna' "
                                     "qui, GoogleTTS non viene MAI chiamato (zero costi).")),
        k.popUp(cloud, voice ? voice->googleVoiceID().value_or(QString()) : QString(), "pickGoogleVoiceInSettings:", 360),
        k.row({k.button(dedicatedKey ? QStringLiteral("🔑 Cambia API key TTS (✓ impostata)")
                                     : QStringLiteral("🔑 Imposta API key TTS dedicata…"),
                        "promptSetGoogleTTSKey"),
               k.button(QStringLiteral("🧹 Rimuovi key TTS"), "removeGoogleTTSKey")}),
        k.sectionHint(cache.count < 1 ? QStringLiteral("📦 Cache TTS: vuota")
                                      : QStringLiteral("📦 Cache TTS: ") + QString::number(cache.count) +
                                            QStringLiteral(" frasi · ") + QString::number(cache.bytes / 1024) +
                                            QStringLiteral(" KB")),
    });
}

}  // namespace SettingsTabs
