#include "Core/Pursuit/LaserToyConfig.h"

#include <QStringList>

#include "Core/Pursuit/LaserTargets.h"
#include "Core/Pursuit/MouseChaseFSM.h"

namespace LaserPursuits {
QString rawValue(LaserPursuit p) { return p == LaserPursuit::free ? QStringLiteral("free") : QStringLiteral("ground"); }
std::optional<LaserPursuit> fromRaw(const QString& raw) {
    if (raw == QLatin1String("free")) return LaserPursuit::free;
    if (raw == QLatin1String("ground")) return LaserPursuit::ground;
    return std::nullopt;
}
}  // namespace LaserPursuits

bool LaserIdleTimer::tick(Point dot, double dt, double deadZone, double timeout) {
    bool bored = false;
    if (last) {
        if (last->distance(dot) < deadZone) still += dt;
        else still = 0;
        bored = still >= timeout;
    }
    last = dot;
    return bored;
}

Point LaserAim::reachable() const { return MouseChaseFSM::clamp(dot, zone); }
bool LaserAim::outOfReach() const { return reachable().distance(dot) > 0.5; }

namespace LaserRegnoFlight {
bool flies(int regno) {
    switch (regno) {
    case 4: case 8: case 10: case 12: case 13: case 15: return true;
    default: return false;
    }
}
}  // namespace LaserRegnoFlight

namespace LaserShutdowns {
QString rawValue(LaserShutdown r) {
    switch (r) {
    case LaserShutdown::pinned: return QStringLiteral("pinned");
    case LaserShutdown::gameMode: return QStringLiteral("gameMode");
    case LaserShutdown::bored: return QStringLiteral("bored");
    }
    return {};
}
std::optional<LaserShutdown> reasonFor(bool pinned, bool gameMode, bool bored) {
    if (pinned) return LaserShutdown::pinned;
    if (gameMode) return LaserShutdown::gameMode;
    if (bored) return LaserShutdown::bored;
    return std::nullopt;
}
}  // namespace LaserShutdowns

namespace LaserToyLines {
const QStringList& puzzles() {
    static const QStringList l = {QStringLiteral("?"), QStringLiteral("…?"), QStringLiteral("( ゜_゜)"),
                                  QStringLiteral("?!")};
    return l;
}
const QStringList& catchTemplates() {
    static const QStringList l = {
        QStringLiteral("sotto la zampa non c'è niente. sopra la zampa c'è ancora."),
        QStringLiteral("l'ho preso. non esiste. l'ho preso lo stesso."),
        QStringLiteral("ho appena vinto contro una cosa che non c'è. spiegamelo tu."),
        QStringLiteral("è sotto la zampa ed è anche sopra la zampa. complimenti a chi ha inventato {target}."),
        QStringLiteral("preso. contenuto della zampa: aria. valore della vittoria: uguale.")};
    return l;
}
const QStringList& boredomTemplates() {
    static const QStringList l = {
        QStringLiteral("{target} non si muove da tre minuti. mi siedo e spengo io, prima di fare la figura del cane."),
        QStringLiteral("fermo da tre minuti. o il laser è rotto o lo sei tu. spengo."),
        QStringLiteral("non si muove più. mi sono stufato prima io, e questo dice tanto.")};
    return l;
}
QString fill(const QString& line, const QString& target) {
    QString s = line;
    return s.replace(QStringLiteral("{target}"), target);
}
}  // namespace LaserToyLines

namespace LaserPursuits {
LaserPursuit resolve(const std::optional<QString>& skin, int realm,
                     const std::function<bool(const QString& key)>& groundSwitch) {
    if (skin && !skin->isEmpty())
        return groundSwitch(QStringLiteral("skin.") + *skin + QStringLiteral(".laserGround")) ? LaserPursuit::ground
                                                                                               : LaserPursuit::free;
    if (!LaserRegnoFlight::flies(realm)) return LaserPursuit::ground;
    return groundSwitch(QStringLiteral("regno.") + LaserRegnoKey::name(realm) + QStringLiteral(".laserGround"))
               ? LaserPursuit::ground
               : LaserPursuit::free;
}
}  // namespace LaserPursuits

namespace LaserWings {
std::optional<QString> family(int realm) {
    switch (realm) {
    case 12: case 13: return QStringLiteral("membrane");
    case 10: return QStringLiteral("flame");
    case 4: case 8: case 15: return QStringLiteral("ethereal");
    default: return std::nullopt;
    }
}
}  // namespace LaserWings
