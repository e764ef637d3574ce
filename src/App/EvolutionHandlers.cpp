#include "App/EvolutionHandlers.h"

#include "Core/Pet/OwedAnswers.h"
#include "App/HandlerPrompts.h"
#include "Core/Evolution/AscensionOffer.h"
#include "Core/Evolution/DNAScorer.h"
#include "Core/Evolution/EvolutionTelemetry.h"
#include "Core/World/World.h"
#include "Core/World/Services/EventLog.h"

namespace EvolutionHandlers {

QString presetLabel(EvolutionConfig::Preset preset) {
    using P = EvolutionConfig::Preset;
    switch (preset) {
    case P::mayfly: return QStringLiteral("🦋 Effimera");
    case P::fast: return QStringLiteral("⚡ Veloce");
    case P::standard: return QStringLiteral("🌱 Standard");
    case P::slow: return QStringLiteral("🐢 Lenta");
    case P::eternal: return QStringLiteral("♾️ Eterna");
    }
    return QStringLiteral("🌱 Standard");
}

bool setEvolutionPreset(World& world, const QString& storedName, double bubbleSeconds, const Refresh& refresh) {
    const std::optional<EvolutionConfig::Preset> preset = EvolutionConfig::presetFromRawValue(storedName);
    if (!preset) return false;
    world.setEvolutionPreset(*preset);
    if (refresh) refresh();
    OwedAnswers::showNow(world.pet, QStringLiteral("ritmo: ") + presetLabel(*preset), bubbleSeconds);
    return true;
}

bool pickEvolutionPreset(World& world, const QString& storedName, const Refresh& refresh) {
    const std::optional<EvolutionConfig::Preset> preset = EvolutionConfig::presetFromRawValue(storedName);
    if (!preset) return false;
    if (world.evolutionPreset == *preset && world.evolutionConfig == EvolutionConfig::forPreset(*preset)) return false;
    return setEvolutionPreset(world, storedName, 2.5, refresh);
}

void resetEvolutionPreset(World& world, const Refresh& refresh) {
    world.setEvolutionPreset(EvolutionConfig::Preset::standard);
    if (refresh) refresh();
    OwedAnswers::showNow(world.pet, QStringLiteral("ritmo: 🌱 Standard"), 2.5);
}

bool ascensionDue(const PetStats& stats) { return stats.currentEra >= 4 && !stats.ascensionPath; }

namespace {
QString evolutionDominantName(const PetStats& stats) {
    return DNAScorer::regnoName(DNAScorer::dominantIndex(stats.dna)).toUpper();
}
}  // namespace

QString ascensionInformative(const PetStats& stats, double virtualAgeDays) {
    QString text = QStringLiteral("Tarbik ha raggiunto l'Era 4 dopo ") + QString::number(qint64(virtualAgeDays)) +
                   QStringLiteral(" giorni di vita virtuale.\n\nRegno dominante: ") + evolutionDominantName(stats);
    if (stats.phoenixGenerations >= 1) {
        text += QStringLiteral("\nGenerazione Fenice: ") + QString::number(stats.phoenixGenerations);
        if (stats.legacyTrait) text += QStringLiteral(" · tratto eredità: ") + *stats.legacyTrait;
    }
    text += QStringLiteral(
        "\n\nOra deve scegliere il suo destino:\n\n🧙 SAGGIO — Stasi eterna. Tarbik smette di cambiare e diventa un "
        "assistente onnisciente con memoria perfetta. Resta a Era 4 per sempre.\n\n🔥 FENICE — Rinascita. Tarbik torna "
        "neonato ma porta con sé un \"tratto eredità\" del regno dominante. Ogni rinascita aumenta la chance di tratti "
        "Legendary in futuro.");
    return text;
}

QString phoenixConfirmInformative(const PetStats& stats) {
    return QStringLiteral("La Fenice è irreversibile: età, Era e vettore DNA tornano a zero. Personalità, ricordi delle chat, "
                          "diario, ricordi semantici (F4) e telemetria evoluzioni restano intatti. Il regno dominante ") +
           evolutionDominantName(stats) +
           QStringLiteral(" diventerà il tuo 'tratto eredità' per la prossima vita (gen. ") +
           QString::number(stats.phoenixGenerations + 1) + QStringLiteral(").");
}

namespace {
// A choice made while the ascension already runs (or ran while the dialog was open) would change
// nothing: the pet says so instead of letting the click fall silently.
AscensionOutcome alreadyChosen(World& world) {
    OwedAnswers::showNow(world.pet, QStringLiteral("ho già scelto la mia strada ✨"), 3.0);
    return AscensionOutcome::refused;
}
}  // namespace

AscensionOutcome presentAscensionDialog(World& world, HandlerPrompts& prompts, const Refresh& refresh) {
    if (!ascensionDue(world.pet.stats)) return AscensionOutcome::refused;
    if (AscensionOffer::taken(world.pet)) return alreadyChosen(world);
    HandlerAlert alert;
    alert.message = QStringLiteral("✨ Tarbik è pronto per l'ascensione");
    alert.informative = ascensionInformative(world.pet.stats, world.virtualAgeInDays());
    alert.buttons = {QStringLiteral("🧙 Diventa Saggio"), QStringLiteral("🔥 Rinascita Fenice"), QStringLiteral("Più tardi…")};
    const int answer = prompts.run(alert).button;
    // The dialog is modal: the pet may have ascended meanwhile (the chat, another dialog).
    const bool later = answer != 0 && answer != 1;
    if (!later && AscensionOffer::taken(world.pet)) return alreadyChosen(world);
    if (!ascensionDue(world.pet.stats)) return AscensionOutcome::refused;
    if (answer == 0) {
        world.startSageAscensionAnimation();
        if (refresh) refresh();
        return AscensionOutcome::sage;
    }
    if (answer == 1) {
        HandlerAlert confirm;
        confirm.message = QStringLiteral("Sei sicuro della rinascita?");
        confirm.informative = phoenixConfirmInformative(world.pet.stats);
        confirm.buttons = {QStringLiteral("🔥 Rinasci"), QStringLiteral("Annulla")};
        confirm.bringToFront = false;
        if (!prompts.confirm(confirm)) return AscensionOutcome::phoenixCancelled;
        if (AscensionOffer::taken(world.pet)) return alreadyChosen(world);
        if (!ascensionDue(world.pet.stats)) return AscensionOutcome::phoenixCancelled;
        world.startPhoenixAscensionAnimation();
        if (refresh) refresh();
        return AscensionOutcome::phoenix;
    }
    world.services().eventLog->event(QStringLiteral("v4-ascension"), QStringLiteral("deferred by user"));
    return AscensionOutcome::deferred;
}

bool rejuvenate(World& world, HandlerPrompts& prompts, const Refresh& refresh) {
    HandlerAlert alert;
    alert.message = QStringLiteral("Ringiovanire tarbik?");
    alert.informative = QStringLiteral(
        "Tarbik tornerà neonato (Era 1, DNA azzerato, 0 giorni). MA: personalità, ricordi delle chat, diario, ricordi "
        "semantici (F4), carote e XP restano intatti. Diverso da 'Lascia andare tarbik' che cancella tutto.");
    alert.buttons = {QStringLiteral("Ringiovanisci"), QStringLiteral("Annulla")};
    if (!prompts.confirm(alert)) return false;
    world.rejuvenate();
    if (refresh) refresh();
    return true;
}

QString letGoInformative(const std::optional<KeyPlace::Place>& geminiKey) {
    QString key;
    if (geminiKey) {
        key = geminiKey->kind == KeyPlace::Kind::privateFile
                  ? QStringLiteral("\n• la tua chiave API Gemini (nel file ") + geminiKey->file +
                        QStringLiteral(", leggibile solo da te)")
                  : QStringLiteral("\n• la tua chiave API Gemini (nel portachiavi di sistema)");
    }
    return QStringLiteral(
               "Cancellerò TUTTI i suoi ricordi: conversazioni, log, evoluzioni passate, backup del diario, statistiche "
               "di crescita, clipboard.\n\nManterrò soltanto:\n• la sua personalità di base (snapshot in `defaults/`)\n"
               "• il diario allineato a quella personalità") +
           key + QStringLiteral("\n\nLui ricomincerà da zero, come la prima volta. Sicuro?");
}

bool letTarbikGo(World& world, HandlerPrompts& prompts, const Refresh& refresh,
                 const std::optional<KeyPlace::Place>& geminiKey) {
    HandlerAlert alert;
    alert.message = QStringLiteral("Lasciare andare tarbik?");
    alert.informative = letGoInformative(geminiKey);
    alert.buttons = {QStringLiteral("Sì, lascia andare"), QStringLiteral("Annulla")};
    const bool yes = prompts.confirm(alert);
    if (yes) world.resetToDefaults();
    if (yes && refresh) refresh();
    return yes;
}

void showEvolutionTelemetry(World& world) {
    world.pet.bubble.reset();
    world.pet.bubbleQueue.clear();
    OwedAnswers::showNow(world.pet, EvolutionTelemetry::evolutionTelemetryReply(world, EvolutionTelemetry::EvoTelemetryIntent::full), 12.0);
}

}  // namespace EvolutionHandlers
