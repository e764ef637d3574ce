// The animation debug commands typed in the chat: play one action of the active sprite skin on
// the live pet, or drop a skin from the caches so its edited frames are read again.

#include <QDir>

#include "Core/Anim/AnimDebugRules.h"
#include "Core/Motion/MotionSkin.h"
#include "Core/Skins/NaturalOrder.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

const QString animNoSkin =
    QStringLiteral("debug: nessuna skin a sprite attiva — imposta skin.active prima di collaudare un'animazione.");

QStringList animActionFolders(const MotionSkin& skin) {
    QStringList out;
    const QDir dir(skin.package().actionsPath());
    for (const QString& n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (n.startsWith(QLatin1Char('.'))) continue;
        if (skin.frameCount(n) > 0) out << n;
    }
    NaturalOrder::sort(out);
    return out;
}

}  // namespace

QString World::forceAnim(const std::optional<QString>& requested) {
    const QString name = requested.value_or(QString()).trimmed();
    const auto skin = MotionSkin::active();
    const QStringList actions = skin ? animActionFolders(*skin) : QStringList();
    if (name.isEmpty()) {
        if (!skin) return animNoSkin;
        return QStringLiteral("debug: azioni di '") + skin->name() + QStringLiteral("': ") +
               (actions.isEmpty() ? QStringLiteral("(nessuna azione con frame trovata)")
                                  : actions.join(QStringLiteral(", ")));
    }
    QString action;
    for (const QString& a : actions)
        if (a.compare(name, Qt::CaseInsensitive) == 0) {
            action = a;
            break;
        }
    AnimDebugRules::Situation s;
    s.skinActive = skin != nullptr;
    s.chaseRunning = mouseChaseRunning();
    s.laserOn = pursuit.laserToyOn;
    s.state = pet.state;
    s.actionKnown = !action.isEmpty();
    if (const auto refused = AnimDebugRules::refusal(s)) {
        switch (*refused) {
        case AnimDebugRules::Refusal::noSkinActive: return animNoSkin;
        case AnimDebugRules::Refusal::duringChase:
            return QStringLiteral("debug: sto cacciando il mouse 🐭 — riprova a caccia finita.");
        case AnimDebugRules::Refusal::duringLaser:
            return QStringLiteral("debug: il laser è acceso — spegnilo prima di collaudare un'animazione.");
        case AnimDebugRules::Refusal::duringAscension:
            return QStringLiteral("debug: ascensione in corso — non la interrompo, riprova dopo.");
        case AnimDebugRules::Refusal::unknownAction:
            return QStringLiteral("debug: azione '") + name + QStringLiteral("' non trovata in '") + skin->name() +
                   QStringLiteral("'. Disponibili: ") +
                   (actions.isEmpty() ? QStringLiteral("(nessuna)") : actions.join(QStringLiteral(", ")));
        }
    }
    const auto meta = skin->package().meta(action);
    const double duration = AnimDebugRules::previewDuration(meta.loop, skin->frameCount(action), meta.fps);
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.signatureMove = action;
    pet.signatureMoveStart = clock().now();
    pet.signatureMoveDuration = duration;
    pet.signatureMoveLoop = true;
    pet.signatureMoveHoldLast = false;
    pet.signatureFallAfter = false;
    pet.vx = 0;
    pet.setState(PetState::idle(IdleAction::lookAround), 0);
    beginSignatureMotion(action, duration);
    return QStringLiteral("debug: 🎬 riproduco '") + action + QStringLiteral("' (") +
           QString::asprintf("%.1f", duration) + QStringLiteral("s) su '") + skin->name() + QStringLiteral("'.");
}

QString World::reloadSkinFromDisk(const std::optional<QString>& requested) {
    QString name = requested.value_or(QString()).trimmed();
    if (name.isEmpty()) {
        const auto skin = MotionSkin::active();
        if (!skin)
            return QStringLiteral(
                "debug: nessuna skin a sprite attiva — dimmi il nome: debug: skin reload <nome>.");
        name = skin->name();
    }
    const QStringList available = SkinPackage::availableSkins();
    for (const QString& s : available) {
        if (s.compare(name, Qt::CaseInsensitive) != 0) continue;
        SkinPackage::invalidateCache(s);
        return QStringLiteral("debug: 🔄 skin '") + s + QStringLiteral("' ricaricata da disco.");
    }
    return QStringLiteral("debug: skin '") + name + QStringLiteral("' non trovata. Disponibili: ") +
           (available.isEmpty() ? QStringLiteral("(nessuna)") : available.join(QStringLiteral(", ")));
}
