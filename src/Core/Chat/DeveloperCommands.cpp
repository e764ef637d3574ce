#include "Core/Chat/DeveloperCommands.h"

#include <cmath>
#include <cstring>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include "Core/Carrots/DesktopCarrots.h"
#include "Core/Absence/WorldAbsence.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/ChatResponder.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/Random.h"

TARBIK_DEFINE_LOG(lcDeveloperCommands, "DeveloperCommands")

namespace {

constexpr double kDebugReplySeconds = 6.0;

void debugReply(World& w, const QString& reply, const QString& text, const QString& category = QStringLiteral("debug")) {
    w.popInterceptReply(reply, category, text, kDebugReplySeconds, true);
}

// Said for the commands whose behaviour this version does not have yet.
void debugNotYet(World& w, const QString& command, const QString& text) {
    debugReply(w, QStringLiteral("🔧 Debug: «") + command + QStringLiteral("» non è ancora disponibile in questa versione"), text);
}

QStringList debugTokens(const QString& lower) { return lower.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

std::optional<int> debugRealm(const QString& name) {
    static const QHash<QString, int> realms = {
        {"bio", 0},     {"cyber", 1},      {"fluid", 2},   {"crystal", 3}, {"void", 4},    {"ancient", 5},
        {"pop", 6},     {"steam", 7},      {"shadow", 8},  {"academic", 9}, {"fuoco", 10}, {"patchwork", 11},
        {"drago", 12},  {"drago2", 13},    {"brace", 13},  {"gatto", 14},  {"astro", 15},  {"funghi", 16}};
    const auto it = realms.constFind(name);
    if (it == realms.cend()) return std::nullopt;
    return *it;
}

// Halfway between the era-3 and era-4 ages, in the pet's own (multiplied) time.
void debugShiftAge(World& w) {
    const EvolutionConfig& c = w.evolutionConfig;
    const double days = (c.eraDay3Threshold + c.eraDay4Threshold) / 2.0 / std::max(0.001, c.agingMultiplier);
    w.pet.stats.bornAt = w.clock().wallNow().addMSecs(-qint64(days * 86400.0 * 1000.0));
}

// Any "debug:" message, also one no command takes: the catch-all answers it.
const QRegularExpression& debugMessagePattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*debug\s*_?\s*:)"));
    return pattern;
}

void debugEnsureDNA(World& w) {
    if (w.pet.stats.dna.size() < 17) w.pet.stats.dna.resize(17, 0.0);
}

}  // namespace

namespace DeveloperCommands {

bool enabled(const World& world) { return world.defaults().boolValue(QStringLiteral("developer.mode"), false); }

bool isCommand(const World& world, const QString& text) {
    return enabled(world) && debugMessagePattern().match(text.toLower()).hasMatch();
}

bool tryFirstGroup(World& w, const QString& text, const QString& lower) {
    if (!enabled(w)) return false;
    const QStringList tokens = debugTokens(lower);
    if (lower.startsWith(QLatin1String("debug: dna "))) {
        QString name;
        if (tokens.size() >= 4 && tokens[2] == QLatin1String("set")) name = tokens[3];
        else if (tokens.size() >= 3) name = tokens[2];
        const auto realm = debugRealm(name);
        if (!realm) {
            debugReply(w, QStringLiteral("🔧 V3 Debug: regno '") + name +
                              QStringLiteral("' sconosciuto. Usa: bio/cyber/fluid/crystal/void/ancient/pop/steam/shadow/"
                                             "academic/fuoco/patchwork/drago/drago2/gatto/astro/funghi"),
                       text);
            return true;
        }
        w.pet.stats.currentEra = 3;
        w.pet.stats.dna.assign(17, 0.0);
        w.pet.stats.dna[size_t(*realm)] = 1.0;
        debugShiftAge(w);
        w.flushStatsNow();
        debugReply(w, QStringLiteral("🔧 V3 Debug: DNA set to ") + name + QStringLiteral(", Era 3 (bornAt shifted)"), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: meta"))) {
        const QString argument = QString(lower).remove(QStringLiteral("debug: meta")).trimmed();
        if (argument == QLatin1String("stress")) w.slow.fuocoStressAccum += 3600;
        if (argument == QLatin1String("balance")) {
            w.pet.stats.currentEra = 3;
            debugEnsureDNA(w);
            for (size_t i = 0; i < 10; ++i) w.pet.stats.dna[i] = 0.4;
            debugShiftAge(w);
            for (int i = 0; i < 15; ++i) w.metaRegnoTick();
        }
        w.metaRegnoTick();
        debugEnsureDNA(w);
        debugReply(w, QString::asprintf("🔧 meta-regni → 🔥 fuoco %.3f · 🧵 patchwork %.3f", w.pet.stats.dna[10], w.pet.stats.dna[11]),
                   text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: state ")) && tokens.size() >= 3) {
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.exercisePhase = 0;
        const QString word = tokens[2];
        if (word == QLatin1String("exercise")) w.pet.setState(PetState::exercise, 60);
        else if (word == QLatin1String("running")) w.pet.setState(PetState::running, 60);
        else if (word == QLatin1String("yoga")) w.pet.setState(PetState::yoga, 60);
        else if (word == QLatin1String("drinking")) w.pet.setState(PetState::drinking, 30);
        else if (word == QLatin1String("relaxing")) {
            w.pet.heroLandingPreplayStart.reset();
            w.pet.state = PetState::relaxing;
            w.pet.stateDuration = 60;
            w.pet.stateTimer = 0;
        } else if (word == QLatin1String("walk")) w.pet.setState(PetState::walk, 0);
        else {
            debugReply(w, QStringLiteral("🔧 V3 Debug: state sconosciuto. Usa exercise/running/yoga/drinking/relaxing/walk"), text);
            return true;
        }
        debugReply(w, QStringLiteral("🔧 V3 Debug: state=") + word + QStringLiteral(" (60s)"), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: worker "))) {
        QString task = text.mid(14).trimmed();
        WorkerCLI cli = WorkerCLI::claude;
        const QString taskLower = task.toLower();
        for (const auto& [prefix, engine] : {std::pair{"gemini ", WorkerCLI::antigravity},
                                             std::pair{"agy ", WorkerCLI::antigravity},
                                             std::pair{"claude ", WorkerCLI::claude}}) {
            if (!taskLower.startsWith(QLatin1String(prefix))) continue;
            cli = engine;
            task = task.mid(qsizetype(std::strlen(prefix))).trimmed();
            break;
        }
        if (task.isEmpty()) {
            debugReply(w, QStringLiteral("🔧 Worker: scrivi un task dopo 'debug: worker'"), text, QStringLiteral("worker"));
            return true;
        }
        // Only a line the user typed hands work over, never text that reached the chat otherwise.
        if (text != w.lastTypedChat) return false;
        if (w.services().chat)
            w.services().chat->traceFinish(std::nullopt, QStringLiteral("→ worker (risposta asincrona, fuori traccia)"));
        w.launchWorker(cli, WorkerCLIs::defaultModel(cli), task, std::nullopt, {}, std::nullopt, std::nullopt,
                       std::nullopt, false);
        return true;
    }
    return false;
}

bool trySecondGroup(World& w, const QString& text, const QString& lower) {
    if (!enabled(w)) return false;
    const QStringList tokens = debugTokens(lower);
    Pet& pet = w.pet;
    if (lower.startsWith(QLatin1String("debug: slip"))) {
        const bool hanging = pet.state.isClimb() || pet.state.is(PetState::Kind::swinging);
        if (!hanging) {
            debugReply(w, QStringLiteral("🔧 P4 Debug: tarbik non sta arrampicandosi (state=") + pet.state.debugName() +
                              QLatin1Char(')'),
                       text);
            return true;
        }
        const QString heldBy = pet.state.debugName();
        debugReply(w, QStringLiteral("🔧 P4 Debug: slip forzato"), text);
        pet.swingAnchor = Point(0, 0);
        pet.swingLength = 0;
        pet.swingAngle = 0;
        pet.swingAngularVel = 0;
        pet.swingClimbPhase = 0;
        pet.swingClimbing = false;
        pet.wall.reset();
        pet.surface.reset();
        pet.orientation = Orientation::floor;
        pet.vy = -120;
        pet.vx = 0;
        static const QStringList lines = {
            "aaah! che capitombolo!", "le mie braccine deboli per la fame…", "ho perso la presa, fame fame fame",
            "non ce la faccio più, ho fame!", "scivolato! lo stomaco brontola troppo", "thud! servirebbe una carota…",
            "uffa, le forze mi abbandonano", "tropp fame per arrampicarmi 😵"};
        const QString& line = lines[qsizetype(w.random().index(size_t(lines.size())))];
        // Behind the reply, for its whole time: queued as of now it would be over before the reply is.
        const double afterReply = pet.bubble ? pet.bubble->startTime + pet.bubble->duration : w.clock().now();
        OwedAnswers::follow(pet, {SpeechBubble{line, afterReply, 3.0, true}});
        qCInfo(lcDeveloperCommands).noquote() << QStringLiteral("DeveloperCommands: slip forced from ") + heldBy +
                                                     QStringLiteral(", says «") + line + QStringLiteral("»");
        w.memory.addMilestone(Milestone{w.clock().wallNow(), QStringLiteral("(debug) caduta forzata dal rampino")},
                              PetMemory::milestoneLimit);
        w.services().eventLog->event(QStringLiteral("p4-debug-slip"), QStringLiteral("forced"));
        // The next slip for hunger keeps its distance from this one as from one of its own.
        w.moves.lastHungerSlipAt = w.clock().wallNow();
        pet.setState(PetState::fall, 0);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: caccia")) || lower.startsWith(QLatin1String("debug: chase"))) {
        debugReply(w, w.forceMouseChaseEpisode(), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: peek"))) {
        debugReply(w, w.triggerWindowPeek(true)
                          ? QStringLiteral("debug: capolino armato 🪟 — guarda il bordo della finestra attiva.")
                          : QStringLiteral("debug: non ora — qualcosa lo blocca (guarda se è comparsa una bolla)."),
                   text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: laser"))) {
        debugReply(w, w.forceLaserToy(), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: cameo"))) {
        const QString arg = lower.mid(12).trimmed();
        std::optional<CameoPlayMode> mode;
        if (arg == QLatin1String("popup")) mode = CameoPlayMode::popup;
        else if (arg == QLatin1String("replace")) mode = CameoPlayMode::replace;
        else if (arg == QLatin1String("cross") || arg == QLatin1String("attraversata")) mode = CameoPlayMode::cross;
        debugReply(w, w.forceCameo(mode), text);
        return true;
    }
    // The name as typed after the prefix, trimmed; absent when only spaces follow.
    const auto typedName = [&](qsizetype prefixLength) -> std::optional<QString> {
        const QString rest = text.mid(prefixLength).trimmed();
        if (rest.isEmpty()) return std::nullopt;
        return rest;
    };
    if (lower.startsWith(QLatin1String("debug: anim"))) {
        debugReply(w, w.forceAnim(typedName(11)), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: skin reload"))) {
        debugReply(w, w.reloadSkinFromDisk(typedName(18)), text);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: carrot ")) && tokens.size() >= 3) {
        const QDateTime now = w.clock().wallNow();
        const QString word = tokens[2];
        if (word == QLatin1String("wilt")) {
            pet.stats.lastCarrotEatenAt = now.addSecs(-345600);
            pet.stats.lastCarrotWiltingAt = now.addSecs(-86400);
            const int before = pet.stats.carrots;
            w.wiltingTick();
            debugReply(w, QStringLiteral("🔧 V8 Debug: wilting tick (carrots %1 → %2)").arg(before).arg(pet.stats.carrots), text);
        } else if (word == QLatin1String("expire")) {
            pet.stats.lastCarrotEatenAt = now.addSecs(-345600);
            pet.stats.lastCarrotWiltingAt.reset();
            w.flushStatsNow();
            debugReply(w, QStringLiteral("🔧 V8 Debug: lastCarrotEatenAt shiftato -4gg (prossimo tick wilta)"), text);
        } else if (word == QLatin1String("spawn")) {
            DesktopCarrots::spawn(w);
            debugReply(w, QStringLiteral("🔧 V8 Debug: carota spawnata"), text);
        } else {
            debugReply(w, QStringLiteral("🔧 V8 Debug: usa wilt / expire / spawn"), text);
        }
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: ascend ")) && tokens.size() >= 3) {
        pet.bubble.reset();
        pet.bubbleQueue.clear();
        const QString word = tokens[2];
        if (word == QLatin1String("fenice") || word == QLatin1String("phoenix")) {
            w.startPhoenixAscensionAnimation();
            debugReply(w, QStringLiteral("🔧 V4 Debug: ascensione Fenice innescata (5s anim → rebirth)"), text);
        } else if (word == QLatin1String("saggio") || word == QLatin1String("sage")) {
            w.startSageAscensionAnimation();
            debugReply(w, QStringLiteral("🔧 V4 Debug: ascensione Saggio innescata (3s anim → path=sage)"), text);
        } else if (word == QLatin1String("reset")) {
            pet.stats.ascensionPath.reset();
            w.defaults().remove(QStringLiteral("pet.ascensionPath"));
            w.flushStatsNow();
            debugReply(w, QStringLiteral("🔧 V4 Debug: ascensionPath azzerato"), text);
        } else {
            debugReply(w, QStringLiteral("🔧 V4 Debug: usa fenice / saggio / reset"), text);
        }
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: evolve"))) {
        debugReply(w, QStringLiteral("🔧 forzo un'evoluzione del diario…"), text);
        w.evolvePersonality(QStringLiteral("debug"));
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: sync"))) {
        debugReply(w, QString::asprintf("🔧 forzo il sync personalità (talkativeness ora %.2f)…", w.personality.talkativeness), text);
        w.syncPersonalityFromDiary();
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: assenza"))) {
        bool ok = false;
        const double days = tokens.size() >= 3 ? tokens[2].toDouble(&ok) : 0;
        if (!ok || !std::isfinite(days)) {
            debugReply(w, QStringLiteral("🔧 Debug: usa `debug: assenza <giorni>` (es. 7.5)"), text);
            return true;
        }
        QString written = QString::number(days, 'g', QLocale::FloatingPointShortest);
        if (!written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e'))) written += QStringLiteral(".0");
        debugReply(w, QStringLiteral("🔧 Debug: assenza simulata di ") + written + QStringLiteral("gg — regia di boot innescata"),
                   text);
        WorldAbsence::debugSimulateAbsence(w, days);
        return true;
    }
    if (lower.startsWith(QLatin1String("debug: sogno"))) {
        debugReply(w, QStringLiteral("🔧 Debug: rito del sogno forzato"), text);
        WorldAbsence::debugForceDreamRitual(w);
        return true;
    }
    if (debugMessagePattern().match(lower).hasMatch()) {
        debugReply(w, QStringLiteral("🔧 comando debug sconosciuto. Validi: dna, meta, state, worker, slip, caccia, peek, laser, "
                                     "cameo, anim, skin reload, carrot, ascend, evolve, sync, assenza, sogno. Un'animazione "
                                     "della skin si prova con `debug: anim <nome>` (senza nome le elenca)."),
                   text);
        return true;
    }
    return false;
}

}  // namespace DeveloperCommands
