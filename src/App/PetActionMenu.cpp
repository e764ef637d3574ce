#include "App/PetActionMenu.h"

#include <algorithm>

#include "App/AppDelegate.h"
#include "Core/Carrots/CarrotByHand.h"
#include "Core/Carrots/DesktopCarrots.h"
#include "Core/Pursuit/LaserTargets.h"
#include "Core/Skins/RenderDefaults.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "UI/Skins/RealmIcon.h"
#include "UI/Skins/SpriteSkin.h"

namespace {

QColor menuRgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }

std::shared_ptr<SpriteSkin> activeLoadedSkin() {
    RenderDefaults::refreshIfStale();
    const auto name = RenderDefaults::skinActive();
    if (!name || name->isEmpty()) return nullptr;
    return SpriteSkin::cachedSkin(*name);
}

// An action on the world, run only while the delegate and its world still exist.
std::function<void()> onWorld(QPointer<AppDelegate> d, void (*act)(World&)) {
    return [d, act] {
        if (d && d->world()) act(*d->world());
    };
}
std::function<void()> onDelegate(QPointer<AppDelegate> d, void (AppDelegate::*act)()) {
    return [d, act] {
        if (d) (d.data()->*act)();
    };
}

}  // namespace

namespace PetActionMenu {

QString notYetLine() { return QStringLiteral("questo non lo so ancora fare, arriverà presto 🌱"); }

std::vector<ActionMenuView::Item> items(World& world, QPointer<AppDelegate> d) {
    const bool pinned = world.defaults().boolValue(QStringLiteral("space.pinned"), false);
    const bool laserOn = world.pursuit.laserToyOn;
    const bool gameOn = world.game.gameModeActive;
    const LaserTargetKind target = world.currentLaserTarget();

    std::vector<ActionMenuView::Item> out = {
        {QStringLiteral("chat"), QStringLiteral("bubble.left.and.bubble.right.fill"), menuRgb(0.58, 0.78, 0.99),
         onDelegate(d, &AppDelegate::openChatHistory)},
        {QStringLiteral("mangia un file"), QStringLiteral("fork.knife"), menuRgb(0.78, 0.93, 0.74),
         onDelegate(d, &AppDelegate::openFilePickerForFeed)},
        {QStringLiteral("fammi un pensiero"), QStringLiteral("lightbulb.fill"), menuRgb(0.99, 0.88, 0.55),
         onWorld(d, [](World& w) { w.forceSpontaneous(); })},
        {QStringLiteral("come stai?"), QStringLiteral("heart.fill"), menuRgb(0.99, 0.78, 0.83),
         onDelegate(d, &AppDelegate::showStatus)},
        {QStringLiteral("appunti recenti"), QStringLiteral("list.clipboard.fill"), menuRgb(0.76, 0.96, 0.85),
         onDelegate(d, &AppDelegate::openClipboardPicker)},
        {QStringLiteral("lancia il rampino"), QStringLiteral("link.circle.fill"), menuRgb(0.92, 0.78, 0.55),
         onWorld(d, [](World& w) { w.triggerSwing(true); })},
        {QStringLiteral("bevi"), QStringLiteral("drop.fill"), menuRgb(0.65, 0.85, 0.98),
         onWorld(d, [](World& w) { w.triggerDrink(true); })},
        {QStringLiteral("fai una carota"), QStringLiteral("leaf.fill"), menuRgb(1.0, 0.74, 0.45),
         onWorld(d, [](World& w) { DesktopCarrots::spawn(w); })},
        {QStringLiteral("offrigli una carota"), QStringLiteral("hand.raised.fill"), menuRgb(1.0, 0.66, 0.36),
         onWorld(d, [](World& w) { CarrotByHand::feed(w); })},
        {QStringLiteral("nascondino"), QStringLiteral("door.left.hand.closed"), menuRgb(0.82, 0.69, 0.55),
         onWorld(d, [](World& w) { w.triggerHide(true); })},
        {QStringLiteral("riposati"), QStringLiteral("bed.double.fill"), menuRgb(0.84, 0.78, 0.95),
         onWorld(d, [](World& w) { w.triggerRelaxing(true); })},
        {pinned ? QStringLiteral("liberalo") : QStringLiteral("stai fermo qui"),
         pinned ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill"), menuRgb(0.86, 0.84, 0.92),
         onDelegate(d, &AppDelegate::togglePetPin)},
        {laserOn ? QStringLiteral("spegni ") + world.laserTargetName()
                 : QStringLiteral("insegui ") + world.laserTargetName() + QStringLiteral(" ") +
                       LaserTargetKinds::emoji(target),
         laserOn ? QStringLiteral("nosign") : QStringLiteral("smallcircle.filled.circle"), menuRgb(0.98, 0.62, 0.62),
         onWorld(d, [](World& w) { w.toggleLaserToy(); })},
        {gameOn ? QStringLiteral("esci dal gioco") : QStringLiteral("modalità gioco"),
         QStringLiteral("gamecontroller.fill"), menuRgb(0.78, 0.92, 0.96),
         onWorld(d, [](World& w) { w.setGameMode(!w.game.gameModeActive); })},
        {QStringLiteral("torna su"), QStringLiteral("arrow.up.circle.fill"), menuRgb(1.0, 0.83, 0.65),
         onDelegate(d, &AppDelegate::resetPet)},
    };

    if (const auto skin = activeLoadedSkin()) {
        if (skin->chasesMouse) {
            const bool chase = world.mouseChaseEnabled();
            out.push_back({chase ? QStringLiteral("non inseguire il mouse") : QStringLiteral("insegui il mouse"),
                           chase ? QStringLiteral("cursorarrow.slash") : QStringLiteral("cursorarrow.motionlines"),
                           menuRgb(0.94, 0.86, 0.72), onWorld(d, [](World& w) { w.toggleMouseChase(); })});
        }
        if (skin->signature)
            out.push_back({skin->signature->label, QStringLiteral("flame.fill"), menuRgb(1.0, 0.55, 0.2),
                           onWorld(d, [](World& w) { w.triggerSignatureMove(); })});
    }
    return out;
}

std::optional<ActionMenuView::MenuTheme> theme(const World& world) {
    std::optional<ActionMenuView::MenuTheme> realm;
    const auto& stats = world.pet.stats;
    if (stats.currentEra >= 2 && !world.defaults().boolValue(QStringLiteral("pet.alwaysLegacy"), false))
        realm = ActionMenuView::themeForRegno(RealmIcon::visualIndex(stats.dna));
    if (const auto skin = activeLoadedSkin())
        if (auto skinTheme = ActionMenuView::themeForSkin(skin->name)) return skinTheme;
    return realm;
}

Point windowOrigin(double petX, double petY, bool onCeiling, double rho, double w, double h, const Rect& b) {
    const double cy = onCeiling ? petY - rho : petY + rho;
    const double x = std::max(b.minX() + 4, std::min(petX - w / 2, b.maxX() - w - 4));
    const double y = std::max(b.minY() + 4, std::min(cy - h / 2, b.maxY() - h - 4));
    return {x, y};
}

}  // namespace PetActionMenu
