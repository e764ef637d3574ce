#include "App/StatsReset.h"

#include "App/HandlerPrompts.h"
#include "Platform/Clock.h"
#include "Core/World/World.h"

namespace StatsReset {

bool resetStats(World& world, HandlerPrompts& prompts, const std::function<void()>& refreshPanel) {
    // One click would otherwise throw away months of growth: the user confirms first.
    HandlerAlert alert;
    alert.message = QStringLiteral("Azzerare le statistiche?");
    alert.informative = QStringLiteral("Fame, felicità, energia, età, esperienza e file mangiati ripartono da capo, "
                                       "come per un tarbik appena nato. Chat, diario e personalità restano intatti.\n\n"
                                       "L'operazione è IRREVERSIBILE.");
    alert.buttons = {QStringLiteral("Azzera"), QStringLiteral("Annulla")};
    if (!prompts.confirm(alert)) return false;
    world.pet.stats = PetStats(world.clock().wallNow());
    world.flushStatsNow();
    if (refreshPanel) refreshPanel();
    world.pet.showBubble(QStringLiteral("ciao! sono appena nato!"), 2.5, false);
    return true;
}

}  // namespace StatsReset
