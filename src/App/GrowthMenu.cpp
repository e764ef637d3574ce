#include "App/GrowthMenu.h"

#include <QAction>
#include <QMenu>

#include "App/EvolutionHandlers.h"
#include "Core/Evolution/AscensionOffer.h"
#include "Core/Evolution/EvolutionConfig.h"
#include "Core/Pet/Pet.h"

namespace GrowthMenu {

QMenu* create(QWidget* parent, std::function<const Pet*()> pet, Commands c) {
    auto* growth = new QMenu(QStringLiteral("Crescita"), parent);
    for (EvolutionConfig::Preset p : EvolutionConfig::allPresets) {
        const QString name = EvolutionConfig::rawValue(p);
        QObject::connect(growth->addAction(QStringLiteral("ritmo: ") + EvolutionHandlers::presetLabel(p)),
                         &QAction::triggered, growth, [set = c.setPreset, name] {
                             if (set) set(name);
                         });
    }
    growth->addSeparator();
    const auto item = [growth](const QString& title, std::function<void()> run) {
        QAction* a = growth->addAction(title);
        QObject::connect(a, &QAction::triggered, growth, [run = std::move(run)] {
            if (run) run();
        });
        return a;
    };
    QAction* ascend = item(QStringLiteral("✨ Scegli ascensione…"), std::move(c.chooseAscension));
    item(QStringLiteral("🍼 Ringiovanisci…"), std::move(c.rejuvenate));
    item(QStringLiteral("📊 Telemetria auto-evoluzione"), std::move(c.showTelemetry));
    growth->addSeparator();
    item(QStringLiteral("💀 Lascia andare tarbik"), std::move(c.letGo));

    // A sage stays in its stasis and a phoenix has begun a new life: neither can choose again, and
    // before the last era there is nothing to choose yet.
    const auto offerNow = [ascend, pet = std::move(pet)] {
        const Pet* p = pet ? pet() : nullptr;
        ascend->setVisible(p && AscensionOffer::offered(*p));
    };
    offerNow();
    QObject::connect(growth, &QMenu::aboutToShow, growth, offerNow);
    return growth;
}

}  // namespace GrowthMenu
