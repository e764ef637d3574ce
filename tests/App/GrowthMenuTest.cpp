#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "App/GrowthMenu.h"
#include "support/WorldFakes.h"

namespace {

QAction* find(QMenu& menu, const QString& title) {
    for (QAction* a : menu.actions())
        if (a->text() == title) return a;
    return nullptr;
}

}  // namespace

TEST(GrowthMenu, OffersTheAscensionOnlyWhileAPathCanBeChosen) {
    WorldHarness h;
    Pet& pet = h.world().pet;
    int chosen = 0;
    std::unique_ptr<QMenu> menu(GrowthMenu::create(nullptr, [&]() -> const Pet* { return &pet; },
                                                   {.chooseAscension = [&] { ++chosen; }}));
    QAction* ascend = find(*menu, QStringLiteral("✨ Scegli ascensione…"));
    ASSERT_TRUE(ascend);

    struct Case {
        const char* name;
        int era;
        std::optional<QString> path;
        bool offered;
    };
    const Case cases[] = {
        {"no path, era 3", 3, std::nullopt, false},
        {"no path, era 4", 4, std::nullopt, true},
        {"sage", 4, QStringLiteral("sage"), false},
        {"phoenix, reborn", 1, QStringLiteral("phoenix"), false},
        {"phoenix, grown old again", 4, QStringLiteral("phoenix"), false},
    };
    for (const Case& c : cases) {
        pet.stats.currentEra = c.era;
        pet.stats.ascensionPath = c.path;
        emit menu->aboutToShow();
        EXPECT_EQ(ascend->isVisible(), c.offered) << c.name;
    }

    // Read again at each opening: the offer made in era 4 goes once the sage is chosen.
    pet.stats.currentEra = 4;
    pet.stats.ascensionPath.reset();
    emit menu->aboutToShow();
    ASSERT_TRUE(ascend->isVisible());
    ascend->trigger();
    EXPECT_EQ(chosen, 1);
    pet.stats.ascensionPath = QStringLiteral("sage");
    emit menu->aboutToShow();
    EXPECT_FALSE(ascend->isVisible());

    // While the ascension is playing out the path is not stored yet, but it is already chosen.
    pet.stats.ascensionPath.reset();
    pet.setState(PetState::sageAscension, 0);
    emit menu->aboutToShow();
    EXPECT_FALSE(ascend->isVisible());

    // The other entries stay whatever the pet is.
    for (const char* title : {"🍼 Ringiovanisci…", "📊 Telemetria auto-evoluzione", "💀 Lascia andare tarbik"})
        EXPECT_TRUE(find(*menu, QString::fromUtf8(title)) && find(*menu, QString::fromUtf8(title))->isVisible()) << title;
}
