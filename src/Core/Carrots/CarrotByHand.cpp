#include "Core/Carrots/CarrotByHand.h"

#include <algorithm>

#include "Core/World/World.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"

namespace {

const QStringList& handCarrotLines() {
    static const QStringList lines = {QStringLiteral("🥕 mia!"), QStringLiteral("crunch crunch, gnam"), QStringLiteral("perfetta!"),
                                      QStringLiteral("questa la conservo nel cuore"),
                                      QStringLiteral("ne ho un'altra in collezione")};
    return lines;
}

const QStringList& surfeitCarrotLines() {
    static const QStringList lines = {
        QStringLiteral("Mi ingozzi per comprarti il mio favore? Patetico. …Funziona, ma è patetico."),
        QStringLiteral("Un'altra? Non sono un porcellino salvadanaio delle tue ansie. …Lasciala lì."),
        QStringLiteral("Quante carote pensi servano per piacermi? Più di così, comunque."),
        QStringLiteral("Ho già mangiato. Questa è gola TUA travestita da generosità."),
    };
    return lines;
}

}  // namespace

namespace CarrotByHand {

double affinityFor(int givenToday) {
    switch (givenToday) {
    case 0: return 2.5;
    case 1: return 1.2;
    case 2: return 0.5;
    default: return givenToday < 0 ? 2.5 : 0;
    }
}

void feed(World& w) {
    w.resetAffinityDailyIfNeeded();
    Pet& pet = w.pet;
    auto& s = pet.stats;
    const int n = std::max(s.directCarrotsGivenToday, 0);
    const double amount = affinityFor(n);
    s.carrots += 1;
    s.happiness = std::min(s.happiness + 6, 100.0);
    s.hunger = std::max(s.hunger - 8, 0.0);
    s.lastCarrotEatenAt = w.clock().wallNow();
    s.lastCarrotWiltingAt.reset();
    s.directCarrotsGivenToday = n + 1;
    EventLog& log = *w.services().eventLog;
    if (w.inAbbiocco() || w.metabolism.pendingAbbiocco) {
        w.metabolism.abbioccoStartedAt.reset();
        w.metabolism.pendingAbbiocco = false;
        log.event(QStringLiteral("v3-abbiocco"), QStringLiteral("BROKEN by direct carrot"));
    }
    pet.eatingCarrot = true;
    pet.currentEatName = QStringLiteral("carota_diretta");
    pet.setState(PetState::eat, 2.4);
    if (w.defaults().boolValue(QStringLiteral("PetSounds.enabled"), true)) w.playSystemSound(QStringLiteral("Pop"));
    const bool surfeit = n >= 3;
    const QString line = w.random().pick(surfeit ? surfeitCarrotLines() : handCarrotLines());
    pet.showBubble(line, surfeit ? 3.5 : 2.5, true);
    Voice& voice = *w.services().voice;
    if (voice.maySpeak()) voice.speakInternal(line);
    w.statsDirty = true;
    log.event(QStringLiteral("carrot-direct"),
              QStringLiteral("given#") + QString::number(n + 1) + QStringLiteral(" affBase=") + QString::number(amount, 'f', 1));
    w.applyAffinityGain(amount, QStringLiteral("carota-diretta"));
    w.slow.funghiPlayAccum += 1.0;
}

}  // namespace CarrotByHand
