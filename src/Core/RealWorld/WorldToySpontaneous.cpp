// Every two to five hours a free pet tosses a coin or throws a die or two by itself, and may say
// what came out a moment later.
#include <chrono>

#include <QPointer>
#include <QCoro/QCoroTimer>

#include "Brain/ZeroBrain/CannedPool.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Random.h"

namespace {

struct ToyThrowPoint {
    double dir, baseX, baseY, floorY;
};

ToyThrowPoint toyThrowPoint(const World& w) {
    const double r = Pet::skinIsActive(w.clock(), w.defaults()) ? 33.0 : w.pet.stats.stageRadius();
    const double dir = w.pet.facingRight ? 1.0 : -1.0;
    const double baseY = w.pet.orientation == Orientation::ceiling ? w.pet.y - r * 1.6 : w.pet.y + r * 1.6;
    return {dir, w.pet.x + dir * r * 0.6, baseY, w.pet.surface ? w.pet.surface->y : w.pet.y};
}

// Closed interval, as the throw's table gives it.
double toyUniform(Random& rnd, double lo, double hi) { return lo + (hi - lo) * rnd.nextDouble(); }

bool spawnToyCoin(World& w) {
    const ToyThrowPoint p = toyThrowPoint(w);
    Random& rnd = w.random();
    CoinThrow coin;
    coin.isHeads = rnd.chance(0.5);
    coin.x = p.baseX;
    coin.y = p.baseY;
    coin.vx = p.dir * toyUniform(rnd, 40, 90);
    coin.vy = toyUniform(rnd, 480, 600);
    coin.spinSpeed = toyUniform(rnd, 18, 26);
    coin.floorY = p.floorY;
    coin.size = 16;
    w.pet.coinThrow = coin;
    return coin.isHeads;
}

int spawnToyDice(World& w, int count) {
    const int n = count > 1 ? 2 : 1;
    const ToyThrowPoint p = toyThrowPoint(w);
    Random& rnd = w.random();
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        DiceThrow die;
        die.finalFace = rnd.intIn(1, 6);
        die.x = p.baseX + i * 30 - (n - 1) * 15;
        die.y = p.baseY;
        die.vx = p.dir * toyUniform(rnd, 60, 140);
        die.vy = toyUniform(rnd, 380, 520);
        die.spinSpeed = toyUniform(rnd, 12, 22);
        if (rnd.chance(0.5)) die.spinSpeed = -die.spinSpeed;
        die.faceShown = rnd.intIn(1, 6);
        die.floorY = p.floorY;
        die.sides = 6;
        die.size = 18;
        sum += die.finalFace;
        w.pet.diceThrows.push_back(die);
    }
    return sum;
}

QCoro::Task<> toyDelayedLine(QPointer<World> world, QStringList pool, QString key, std::vector<std::pair<QString, QString>> fill) {
    co_await QCoro::sleepFor(std::chrono::seconds(2));
    if (!world) co_return;
    World& w = *world;
    if (w.random().nextDouble() > w.personality.talkativeness || pool.isEmpty()) co_return;
    QStringList candidates = pool;
    if (const auto last = w.toys.toyLastLine.find(key); last != w.toys.toyLastLine.end()) {
        candidates.removeAll(last->second);
        if (candidates.isEmpty()) candidates = pool;
    }
    const QString templ = w.random().pick(candidates);
    w.toys.toyLastLine[key] = templ;
    QString line = templ;
    for (const auto& [from, to] : fill) line.replace(from, to);
    w.pet.showBubble(line, 5.5, true);
    if (w.services().voice->maySpeak()) w.services().voice->speakInternal(line);
    w.services().eventLog->event(QStringLiteral("toy-spontaneous-") + key, line);
}

bool canFireToySpontaneous(const World& w) {
    if (!(w.pet.state.isIdle() || w.pet.state == PetState::walk)) return false;
    if (w.petIsHunting() || w.pet.signatureMove) return false;
    if (w.pet.bubble || !w.pet.bubbleQueue.empty() || w.services().voice->isBusy()) return false;
    if (!w.pet.pendingFiles.empty() || !w.pet.diceThrows.empty() || w.pet.coinThrow) return false;
    if (w.game.gameModeActive) return false;
    return !w.toys.toyLastFireAt || w.toys.toyLastFireAt->secsTo(w.clock().wallNow()) >= 3600;
}

void fireToySpontaneous(World& w) {
    w.toys.toyLastFireAt = w.clock().wallNow();
    QString key;
    QStringList pool;
    std::vector<std::pair<QString, QString>> fill;
    if (w.random().chance(0.5)) {
        const int sum = spawnToyDice(w, w.random().chance(0.5) ? 2 : 1);
        key = QStringLiteral("dice");
        pool = CannedPool::toySpontaneousDiceLines;
        fill = {{QStringLiteral("{n}"), QString::number(sum)}};
    } else {
        const bool heads = spawnToyCoin(w);
        key = QStringLiteral("coin");
        pool = CannedPool::toySpontaneousCoinLines;
        fill = {{QStringLiteral("{esito}"), heads ? QStringLiteral("testa") : QStringLiteral("croce")},
                {QStringLiteral("{Esito}"), heads ? QStringLiteral("Testa") : QStringLiteral("Croce")}};
    }
    w.services().eventLog->event(QStringLiteral("toy-spontaneous"), key + QStringLiteral(" lanciato in autonomia"));
    toyDelayedLine(QPointer<World>(&w), pool, key, fill);
    w.toys.toySpontaneousWait = w.random().uniform(7200, 18000);
    w.toys.toySpontaneousGateAccum = 0;
}

}  // namespace

void World::updateToySpontaneous(double dt) {
    if (!personality.spontaneousEnabled) return;
    if (toys.toySpontaneousWait > 0) {
        toys.toySpontaneousWait -= dt;
        if (toys.toySpontaneousWait > 0) return;
    }
    toys.toySpontaneousGateAccum += dt;
    if (toys.toySpontaneousGateAccum < 1.0) return;
    toys.toySpontaneousGateAccum = 0;
    if (canFireToySpontaneous(*this)) fireToySpontaneous(*this);
}
