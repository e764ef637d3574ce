#include "App/BehaviourToggles.h"

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"

namespace BehaviourToggles {

const std::vector<Toggle>& table() {
    static const std::vector<Toggle> toggles = {
        {"toggleHardwareReactions", "HardwareReactions.enabled", "ora sento il tuo computer", "non sento più CPU e RAM", 2.0},
        {"togglePetSounds", "PetSounds.enabled", "ora faccio anche rumori", "ora taccio sui rumori", 2.0},
        {"toggleAutoSnack", "AutoSnack.enabled", "auto-snack ATTIVO (mangerò i miei log vecchi)", "auto-snack SPENTO", 2.5},
        {"toggleWindowJumps", "WindowJumps.enabled", "salterò ogni tanto sulle finestre 🪟", "non saltò più sulle finestre", 2.5},
        {"toggleIdleness", "Idleness.enabled", "commenterò se ti dimentichi di me", "non ti disturbo se sparisci", 2.5},
        {"toggleClipboardPeek", "ClipboardPeek.enabled", "sbircerò gli appunti ogni tanto", "non sbircio più gli appunti", 2.5},
        {"toggleKaomoji", "Kaomoji.enabled", "uso le faccine giapponesi 🎌", "niente più faccine random", 2.5},
        {"toggleCarrots", "Carrots.enabled", "ti farò spuntare carote per il lavoro buono 🥕", "niente carote per ora", 2.5},
        {"togglePlayfulMoves", "PlayfulMoves.enabled", "ogni tanto farò il giocherellone 🪢", "ok, niente giochi acrobatici", 2.5},
        {"toggleRelaxing", "Relaxing.enabled", "se ti vedo immobile a lungo, mi sdraio 🛋️", "ok, niente pausa-aranciata automatica", 2.5},
        {"toggleClipboardHistory", "ClipboardHistory.enabled", "registrerò gli ultimi 5 appunti 📋", "non registro più appunti", 2.5},
        {"toggleZeroLog", "DodeVevedEraruz.enabled", "registro tutto quello che decide il mio cervello-zero",
         "non registro più i miei pensieri zero", 2.8},
    };
    return toggles;
}

const Toggle* find(const QString& action) {
    for (const Toggle& t : table())
        if (action == QLatin1String(t.action)) return &t;
    return nullptr;
}

std::optional<bool> toggle(World& world, const QString& action) {
    const Toggle* t = find(action);
    if (!t) return std::nullopt;
    Defaults& d = world.defaults();
    const QString key = QString::fromLatin1(t->key);
    d.setBool(key, !d.boolValue(key, true));
    // Worded from the value read back: the bubble tells the state now in force.
    const bool now = d.boolValue(key, true);
    OwedAnswers::showNow(world.pet, QString::fromUtf8(now ? t->onLine : t->offLine), t->seconds);
    return now;
}

}  // namespace BehaviourToggles
