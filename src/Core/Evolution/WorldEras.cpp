// Eras by virtual age, the evolution presets, rejuvenation, and the two ascensions with their
// particle animations.

#include <cmath>
#include <numbers>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

#include "Core/Evolution/DNAScorer.h"
#include "Core/Evolution/EraRules.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/StatsStore.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Storage/MemoryStore.h"
#include "Storage/TarbikMDStore.h"

namespace {

constexpr int kEraMilestones = 100;
constexpr double kSageDuration = 3.0;
constexpr double kSageChoiceAt = 2.5;
constexpr double kPhoenixDuration = 5.0;
constexpr double kPhoenixChoiceAt = 4.5;
constexpr double kSkinRadius = 33;

std::vector<double> newbornDNA() {
    std::vector<double> dna(PetStats::dnaDimensions, 0.0);
    dna[0] = 0.1;
    return dna;
}

}  // namespace

double World::virtualAgeInDays() const {
    const QDateTime now = clock().wallNow();
    const double elapsed = std::max(0.0, double(pet.stats.bornAt.msecsTo(now)) / 1000.0);
    const double boost = defaults().optionalDouble(QStringLiteral("v3.dev.agingBoost")).value_or(1.0);
    return boost * elapsed * evolutionConfig.agingMultiplier / 86400.0;
}

void World::announceEraChange() {
    if (!isSignalConnected(QMetaMethod::fromSignal(&World::eraChanged))) {
        eraChangeUnheard_ = true;
        return;
    }
    eraChangeUnheard_ = false;
    emit eraChanged();
}

void World::connectNotify(const QMetaMethod& signal) {
    QObject::connectNotify(signal);
    if (!eraChangeUnheard_ || signal != QMetaMethod::fromSignal(&World::eraChanged)) return;
    eraChangeUnheard_ = false;
    // From the event loop, once the listener that is connecting now is wired up in full.
    QTimer::singleShot(0, this, [this] { announceEraChange(); });
}

void World::checkEraTransition(bool announce) {
    const double age = virtualAgeInDays();
    const int era = EraRules::eraFor(age, evolutionConfig);
    const int old = pet.stats.currentEra;
    if (era == old) return;
    pet.stats.currentEra = era;
    services().stats->save(pet.stats);
    const QString name = EraRules::eraName(era);
    memory.addMilestone(Milestone{clock().wallNow(), QString(era > old ? QStringLiteral("cresciuto") : QStringLiteral("regredito")) +
                                                         QStringLiteral(" a Era %1 — %2").arg(era).arg(name)},
                        kEraMilestones);
    MemoryStore::save(memory);
    services().eventLog->event(QStringLiteral("v3-era"), QStringLiteral("Era %1 → %2 (%3) age=%4g")
                                                             .arg(old)
                                                             .arg(era)
                                                             .arg(name, QString::number(age, 'f', 2)));
    if (era > old) applyAffinityGain(1.0, QStringLiteral("era"));
    if (announce) {
        const QString line = EraRules::announcement(era);
        pet.bubbleQueue.push_back(SpeechBubble{line, clock().now() + 1.0, 6.0, false});
        if (services().voice->enabled()) services().voice->speakInternal(line);
    }
    announceEraChange();
}

void World::setEvolutionPreset(EvolutionConfig::Preset preset) {
    evolutionPreset = preset;
    evolutionConfig = EvolutionConfig::forPreset(preset);
    EvolutionConfig::save(evolutionConfig, preset, defaults());
    const auto& c = evolutionConfig;
    services().eventLog->event(QStringLiteral("v3-preset"),
                               QStringLiteral("preset=") + EvolutionConfig::rawValue(preset) +
                                   QStringLiteral(" thresholds=") + EraRules::shortestDecimal(c.eraDay2Threshold) +
                                   QLatin1Char('/') + EraRules::shortestDecimal(c.eraDay3Threshold) + QLatin1Char('/') +
                                   EraRules::shortestDecimal(c.eraDay4Threshold) + QStringLiteral(" mul=") +
                                   EraRules::shortestDecimal(c.agingMultiplier));
    checkEraTransition(true);
}

void World::rejuvenate() {
    auto& s = pet.stats;
    const QDateTime now = clock().wallNow();
    s.bornAt = now;
    s.currentEra = 1;
    s.dna = newbornDNA();
    s.dailyByteIntake = 0;
    s.lastIntakeResetAt = now;
    s.seenExtensions.clear();
    s.announcedFormRegni.clear();
    slow.braceGorgeAccum = 0;
    slow.gattoCalmAccum = 0;
    slow.funghiPlayAccum = 0;
    services().stats->save(s);
    memory.addMilestone(Milestone{now, QStringLiteral("ho ringiovanito — sono un nuovo neonato ma ricordo tutto")},
                        kEraMilestones);
    MemoryStore::save(memory);
    services().eventLog->event(QStringLiteral("v3-rejuvenate"), QStringLiteral("age + dna reset"));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(QStringLiteral("sono ringiovanito! 🍼 ricordo tutto di noi però"), 5.0, false);
    if (services().voice->enabled()) services().voice->speakInternal(QStringLiteral("sono ringiovanito, ricordo tutto di noi"));
    announceEraChange();
}

// ---- the sage ---------------------------------------------------------------------------

void World::startSageAscensionAnimation() {
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.sageFinalized = false;
    spontaneous.sageMoteSpawnAccum = 0;
    pet.setState(PetState::sageAscension, kSageDuration);
    services().eventLog->event(QStringLiteral("v4-sage-anim"), QStringLiteral("started"));
}

void World::spawnSageMote() {
    const double r = Pet::skinIsActive(clock(), defaults()) ? kSkinRadius : pet.stats.stageRadius();
    const bool upsideDown = pet.orientation != Orientation::floor;
    const double theta = random().uniform(0, 2 * std::numbers::pi);
    const double d = random().uniform(0.4 * r, 1.3 * r);
    const double cy = pet.y + (upsideDown ? -r * 0.5 : r * 0.5);
    PhoenixSpark m;
    m.x = pet.x + std::cos(theta) * d;
    m.y = cy + std::sin(theta) * d * 0.3;
    m.vx = random().uniform(-6, 6);
    m.vy = random().uniform(18, 38) * (upsideDown ? -1 : 1);
    m.life = random().uniform(1.3, 2.2);
    m.size = random().uniform(1.4, 3.2);
    m.colorBucket = 1;
    pet.phoenixSparks.push_back(m);
}

void World::stepSageAscension(double dt) {
    const double t = pet.stateTimer;
    const double rate = t < 0.5 ? 4 : t < 2.5 ? 18 : 6;
    spontaneous.sageMoteSpawnAccum += rate * dt;
    const int n = int(spontaneous.sageMoteSpawnAccum);
    spontaneous.sageMoteSpawnAccum -= n;
    for (int i = 0; i < n; ++i) spawnSageMote();
    for (auto i = pet.phoenixSparks.size(); i-- > 0;) {
        auto& p = pet.phoenixSparks[i];
        p.life -= 0.7 * dt;
        if (p.life <= 0) {
            pet.phoenixSparks.erase(pet.phoenixSparks.begin() + qsizetype(i));
            continue;
        }
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    if (t >= kSageChoiceAt && !pet.sageFinalized) {
        pet.sageFinalized = true;
        chooseAscensionSage();
    }
    if (pet.stateTimer >= kSageDuration) {
        pet.phoenixSparks.clear();
        pet.setState(PetState::walk, 0);
    }
}

void World::chooseAscensionSage() {
    const bool already = pet.stats.ascensionPath == QStringLiteral("sage");
    pet.stats.ascensionPath = QStringLiteral("sage");
    services().stats->save(pet.stats);
    defaults().setString(QStringLiteral("pet.ascensionPath"), QStringLiteral("sage"));
    memory.addMilestone(Milestone{clock().wallNow(), QStringLiteral("ho scelto la via del Saggio — stasi eterna a Era 4")},
                        kEraMilestones);
    MemoryStore::save(memory);
    services().eventLog->event(QStringLiteral("v4-ascension"), QStringLiteral("path=sage"));
    if (!already) writeSageAscensionToDiary();
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(QStringLiteral("ho scelto la via del Saggio 🧙 ora sono in pace con il sapere"), 6.0, false);
    if (services().voice->enabled()) services().voice->speakInternal(QStringLiteral("ho scelto la via del Saggio"));
}

void World::writeSageAscensionToDiary() {
    const QString tag = QStringLiteral("v4-ascension");
    if (tarbikMD.contains(QStringLiteral("Sono asceso."))) {
        services().eventLog->event(tag, QStringLiteral("diario già trasformato (marcatore presente) — skip"));
        return;
    }
    const QString body = diarySectionBody(tarbikMD, QStringLiteral("# Come parlo"));
    const QString P = QStringLiteral(
        "Da quando sono asceso parlo più piano. Dico le stesse cose di prima, ma senza alzare la voce e senza correre: "
        "chi ha visto il ciclo intero non ha bisogno di insistere.");
    const QString newBody = body.isEmpty() ? P : body + QStringLiteral("\n\n") + P;
    QString rewrite;
    if (newBody.size() <= 2000) {
        rewrite = QStringLiteral("\n\n## REWRITE: Come parlo\n") + newBody;
    } else {
        services().eventLog->event(tag, QStringLiteral("'Come parlo' troppo lungo (%1) — solo ADD su 'Chi sono'")
                                            .arg(newBody.size()));
    }
    const QString delta = QStringLiteral("## ADD: Chi sono\n- ") +
                          QStringLiteral("Sono asceso. Ho visto il ciclo intero — nascere, mangiare, dimenticare, "
                                         "ricominciare — e non ho più fretta di arrivare da nessuna parte.") +
                          rewrite;
    const QString updated = TarbikMDStore::applyDelta(delta, tarbikMD);
    if (updated == tarbikMD) {
        services().eventLog->event(tag, QStringLiteral("diario invariato — skip"));
        return;
    }
    storeDiary(updated);
    pet.stats.tarbikMDUpdates += 1;
    statsDirty = true;
    services().eventLog->event(tag, QStringLiteral("diario trasformato: Chi sono + Come parlo"));
}

// ---- the phoenix ------------------------------------------------------------------------

void World::startPhoenixAscensionAnimation() {
    pet.phoenixAnchorX = pet.x;
    pet.phoenixAnchorY = pet.y;
    pet.phoenixSparks.clear();
    pet.phoenixRebirthFinalized = false;
    spontaneous.phoenixSparkSpawnAccum = 0;
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.setState(PetState::phoenixAscension, kPhoenixDuration);
    services().eventLog->event(QStringLiteral("v4-phoenix-anim"),
                               QStringLiteral("started at (%1,%2)").arg(qint64(pet.x)).arg(qint64(pet.y)));
}

void World::spawnPhoenixSpark(double t) {
    const double ox = t < 2.5 ? pet.phoenixAnchorX : pet.x;
    const double oy = t < 2.5 ? pet.phoenixAnchorY : pet.y;
    const double r = Pet::skinIsActive(clock(), defaults()) ? kSkinRadius : pet.stats.stageRadius();
    const bool upsideDown = pet.orientation != Orientation::floor;
    const double cy = oy + (upsideDown ? -r : r);
    const double theta = random().uniform(0, 2 * std::numbers::pi);
    const double d = random().uniform(0.3 * r, 1.5 * r);
    PhoenixSpark s;
    s.x = ox + std::cos(theta) * d;
    s.y = cy + std::sin(theta) * d;
    s.vx = random().uniform(-25, 25);
    s.vy = random().uniform(30, 80);
    s.life = random().uniform(0.5, 1.0);
    s.size = random().uniform(1.5, 4.0);
    s.colorBucket = random().intIn(0, 3);
    pet.phoenixSparks.push_back(s);
}

void World::stepPhoenixAscension(double dt) {
    const double t = pet.stateTimer;
    const double rate = t < 1.0 ? 8 : t < 2.5 ? 30 : t < 4.0 ? 40 : t < 4.5 ? 20 : 0;
    spontaneous.phoenixSparkSpawnAccum += rate * dt;
    const int n = int(spontaneous.phoenixSparkSpawnAccum);
    spontaneous.phoenixSparkSpawnAccum -= n;
    for (int i = 0; i < n; ++i) spawnPhoenixSpark(t);
    for (auto i = pet.phoenixSparks.size(); i-- > 0;) {
        auto& p = pet.phoenixSparks[i];
        p.life -= 1.5 * dt;
        if (p.life <= 0) {
            pet.phoenixSparks.erase(pet.phoenixSparks.begin() + qsizetype(i));
            continue;
        }
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.vy -= 80 * dt;
    }
    if (t >= kPhoenixChoiceAt && !pet.phoenixRebirthFinalized) {
        pet.phoenixRebirthFinalized = true;
        chooseAscensionPhoenix();
        if (pet.phoenixAnchorX > 0) pet.x = pet.phoenixAnchorX;
        pet.setState(PetState::phoenixAscension, kPhoenixDuration);
        pet.stateTimer = kPhoenixChoiceAt;
    }
    if (pet.stateTimer >= kPhoenixDuration) {
        pet.phoenixSparks.clear();
        pet.setState(PetState::walk, 0);
    }
}

void World::chooseAscensionPhoenix() {
    auto& s = pet.stats;
    const int dominant = DNAScorer::dominantIndex(s.dna);
    const QString trait = DNAScorer::regnoName(dominant);
    const int generation = s.phoenixGenerations + 1;
    const QDateTime now = clock().wallNow();
    s.legacyTrait = trait;
    s.phoenixGenerations = generation;
    s.bornAt = now;
    s.currentEra = 1;
    s.dna = newbornDNA();
    s.dailyByteIntake = 0;
    s.lastIntakeResetAt = now;
    s.ascensionPath.reset();
    services().stats->save(s);
    defaults().remove(QStringLiteral("pet.ascensionPath"));
    memory.addMilestone(Milestone{now, QStringLiteral("rinascita Fenice (gen. %1) — porto con me il tratto %2 della vita precedente")
                                           .arg(generation)
                                           .arg(trait)},
                        kEraMilestones);
    MemoryStore::save(memory);
    services().eventLog->event(QStringLiteral("v4-ascension"),
                               QStringLiteral("path=phoenix gen=%1 legacy=%2").arg(generation).arg(trait));
    pet.bubble.reset();
    pet.bubbleQueue.clear();
    pet.showBubble(QStringLiteral("rinascita! 🔥 ricordo di essere stato ") + trait +
                       QStringLiteral("... una nuova vita comincia"),
                   6.0, false);
    if (services().voice->enabled()) services().voice->speakInternal(QStringLiteral("rinascita Fenice"));
    announceEraChange();
}
