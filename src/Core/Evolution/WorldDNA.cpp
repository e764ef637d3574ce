// The DNA on the world: gains from eaten files and finished work, the slow decay of a realm that
// dominates, the drift of the newer realms, new forms, and the carrots that wilt.

#include <algorithm>
#include <cmath>

#include "Core/Evolution/DNAScorer.h"
#include "Core/Evolution/RegnoDominante.h"
#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Random.h"
#include "Storage/MemoryStore.h"

namespace {

// Growth lives in the shared vector pet.stats.dna. Its first ten slots are fed through
// applyDNAGain by eaten files and finished work, while slots 10 to 16 are moved by metaRegnoTick,
// from activity totals that other code gathers in slow and from carrot and extension counts.
// dnaDecayTick pulls back any slot above a threshold, and maybeAnnounceNewForm reports a newer
// realm once it leads. Changes to the stats raise statsDirty instead of saving them on the spot.
// Carrot wilting and music remarks run apart from the DNA, on wall-clock gaps.
constexpr int kClassicRealms = 10;
constexpr int kMilestoneLimit = 100;
constexpr double kThreeDays = 259200;

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Only realms 12 to 16 have their own emoji, matching the lower bound of 12 in
// maybeAnnounceNewForm; any other index falls back to the sparkle.
QString formEmoji(int index) {
    switch (index) {
    case 12: return QStringLiteral("🐉");
    case 13: return QStringLiteral("🐲");
    case 14: return QStringLiteral("🐱");
    case 15: return QStringLiteral("🧑‍🚀");
    case 16: return QStringLiteral("🍄");
    default: return QStringLiteral("✨");
    }
}

const QStringList& wiltedCarrotLines() {
    static const QStringList lines = {
        QStringLiteral("Le carote che mi hai lasciato sono marcite. Come la maggior parte delle tue intenzioni."),
        QStringLiteral("Marcite. Le carote, dico. Ma tieni il punto anche su altro, immagino."),
        QStringLiteral("Hai lasciato marcire le carote. Registro: affidabilità sotto la media, di nuovo."),
        QStringLiteral("Le mie scorte sono andate a male nell'indifferenza. Complimenti per la costanza."),
        QStringLiteral("Carote marce. Un altro piccolo monumento alla tua attenzione discontinua."),
    };
    return lines;
}

// Moves a fixed share of the remaining distance: 0.2 toward 0.6 at rate 0.1 gives 0.24. Steps
// shrink as the target nears, which is why metaRegnoTick ignores very small ones.
double easedToward(double old, double target, double rate) { return old + (target - old) * rate; }

}  // namespace

// A stored override counts only from 0 up to but not including 17, and its fraction is cut off, so
// 16.9 forces realm 16. Anything else leaves the choice to the DNA. The override affects this
// result only, never the stored weights.
int World::dominantRealm() const {
    std::optional<int> forced;
    const auto v = defaults().optionalDouble(QString::fromLatin1(RegnoDominante::forcedRealmKey));
    if (v && *v >= 0 && *v < 17) forced = int(*v);
    return RegnoDominante::visual(pet.stats.dna, forced);
}

// Raises the ten classic realms by their share of the gain, then fades those the gain hardly
// touched. A vector with fewer than ten entries is ignored whole, and entries past the tenth are
// not read. The work is done on a copy that replaces the stored DNA at the end.
void World::applyDNAGain(const std::vector<double>& gain) {
    if (gain.size() < size_t(kClassicRealms)) return;
    pet.stats.ensureDNADimensions();
    std::vector<double> dna = pet.stats.dna;
    // A stored gain of 0 (or below) feeds nothing; the fading still follows the gain's shape.
    const double k = std::max(0.0, evolutionConfig.dnaGainPerFile);
    // Taken from the raw gain, before the k factor, so the fade below does not depend on
    // dnaGainPerFile.
    double topGain = 0;
    for (int i = 0; i < kClassicRealms; ++i) {
        dna[i] = std::clamp(dna[i] + k * gain[i], 0.0, 1.0);
        topGain = std::max(topGain, gain[i]);
    }
    // A strong meal makes unrelated realms fade faster: a top gain of 0.8 with a decay rate of
    // 0.01 takes 0.008 from each classic realm whose gain is under 0.05. The clamp stops them at
    // 0.
    const double fade = topGain * std::max(0.0, evolutionConfig.dnaDecayRate);
    for (int i = 0; i < kClassicRealms; ++i)
        if (gain[i] < 0.05) dna[i] = std::clamp(dna[i] - fade, 0.0, 1.0);
    pet.stats.dna = std::move(dna);
    statsDirty = true;
}

// Scores each produced file by its bare name together with the task text, adds the scores up and
// feeds them in as one gain. The milestone, the boost to slot 10 and the memory entry follow even
// when the scores come to almost nothing.
void World::recordWorkGrowth(const QString& task, const QStringList& producedFiles) {
    std::vector<double> sum(PetStats::dnaDimensions, 0.0);
    auto addScore = [&](const QString& name) {
        const auto v = DNAScorer::score(name, task, std::nullopt, 1.0, &random());
        // The sum is added slot by slot, so a score of another length is skipped rather than read
        // out of range.
        if (v.size() != sum.size()) return;
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += v[i];
    };
    QStringList names;
    for (const QString& f : producedFiles) names << f.section(QLatin1Char('/'), -1);
    if (names.isEmpty()) addScore(QStringLiteral("lavoro.md"));
    for (const QString& n : names) addScore(n);

    double total = 0;
    for (double v : sum) total += v;
    // Dividing by the total makes the gain sum to 1, so a job with ten files feeds no more than a
    // job with one. The 0.01 floor keeps a near-zero total from being blown up by the division.
    if (total > 0.01) {
        for (double& v : sum) v /= total;
        applyDNAGain(sum);
    }

    QString text = QStringLiteral("🛠️ ho lavorato: ") + task.left(80).trimmed();
    if (!names.isEmpty()) text += QStringLiteral(" → ") + names.join(QStringLiteral(", "));
    memory.addMilestone(Milestone{clock().wallNow(), text}, kMilestoneLimit);
    MemoryStore::save(memory);

    // Needed here as well, since applyDNAGain may have been skipped above and slot 10 must exist
    // before it is written.
    pet.stats.ensureDNADimensions();
    pet.stats.dna[10] = std::min(pet.stats.dna[10] + evolutionConfig.fuocoWorkerBoost, 1.0);
    statsDirty = true;
    indexMemoryEntry(text, QStringLiteral("worker_job"), clock().wallNow(), QStringLiteral("worker"));
    services().eventLog->event(QStringLiteral("worker-growth"), QStringLiteral("dna-sum=") + fixed(total, 2) +
                                                                    QStringLiteral(" | ") + text);
}

void World::handleFileEatenForDNA(const QString& filename, const std::optional<QString>& llmDescription,
                                  const std::optional<QString>& contentSnippet) {
    const QString name = filename.section(QLatin1Char('/'), -1).toLower();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot must be neither first nor last, so ".bashrc" and "notes." record nothing, while
    // "a.tar.gz" records "gz". The name was lowercased, so "JPG" and "jpg" are the same extension.
    // metaRegnoTick later turns the number of seen extensions into the target for slot 15.
    if (dot > 0 && dot < name.size() - 1) pet.stats.noteSeenExtension(name.mid(dot + 1));

    const auto gain = DNAScorer::score(filename, contentSnippet, llmDescription, 1.0, &random());
    applyDNAGain(gain);
    // Read after the gain is applied, so this meal already counts toward which realm leads.
    const int dominant = DNAScorer::dominantIndex(pet.stats.dna);
    const int top = DNAScorer::dominantIndex(gain);
    // The bonus needs the meal's strongest realm to be the pet's strongest too, with a weight
    // above 0.3; a pet whose DNA is still faint earns nothing extra.
    if (top == dominant && pet.stats.dna[size_t(dominant)] > 0.3) {
        const auto bonus = evolutionConfig.coherentXPBonus;
        pet.stats.xp += int(bonus);
        statsDirty = true;
        services().eventLog->event(QStringLiteral("v3-dna-coherent"),
                                   QStringLiteral("+%1 XP — %2 eat-match").arg(bonus).arg(DNAScorer::regnoName(dominant)));
        applyAffinityGain(0.8, QStringLiteral("pasto-coerente"));
    }
    QStringList weights;
    for (double w : pet.stats.dna) weights << fixed(w, 2);
    services().eventLog->event(QStringLiteral("v3-dna"), QStringLiteral("file=") + filename + QStringLiteral(" → top=") +
                                                             DNAScorer::regnoName(top) + QStringLiteral(" dna=") +
                                                             weights.join(QLatin1Char(',')));
}

// Feeds the DNA only: unlike handleFileEatenForDNA it records no extension and pays no XP or
// affinity. The caller sets the size of the gain through totalGain.
void World::scoreEatenLogIntoDNA(const QString& filename, double totalGain) {
    applyDNAGain(DNAScorer::score(filename, std::nullopt, std::nullopt, totalGain, &random()));
}

QString World::ambientPersona() const {
    QString s = QStringLiteral("Sei ") + personality.name + QStringLiteral(": ") + personality.personality +
                QStringLiteral(". Tono: ") + personality.style + QStringLiteral(".");
    // At most the first four interests go in, and the sentence is left out when there are none.
    const QString interests = personality.interests.mid(0, 4).join(QStringLiteral(", "));
    if (!interests.isEmpty()) s += QStringLiteral(" Interessi: ") + interests + QStringLiteral(".");
    return s;
}

// Trims every realm above the threshold T by R, newer realms included. Weights at or below T are
// left alone.
void World::dnaDecayTick() {
    auto& dna = pet.stats.dna;
    if (dna.size() < size_t(PetStats::dnaDimensions)) return;
    const double T = evolutionConfig.dnaDominantThreshold;
    const double R = evolutionConfig.dnaDominantDecayRate;
    bool changed = false;
    for (int i = 0; i < PetStats::dnaDimensions; ++i) {
        if (dna[i] > T) {
            // The floor at T stops a step from overshooting: with T at 0.6 and R at 0.02, 0.61
            // becomes 0.6 and not 0.59.
            const double next = std::max(dna[i] - R, T);
            if (next != dna[i]) changed = true;
            dna[i] = next;
        }
    }
    // Without this a tick that moved nothing would still mark the stats dirty and write to the
    // log.
    if (!changed) return;
    statsDirty = true;
    const int strongest = DNAScorer::dominantIndex(dna);
    services().eventLog->event(QStringLiteral("v3-dna-decay"), QStringLiteral("decay tick → ") +
                                                                    DNAScorer::regnoName(strongest) +
                                                                    QStringLiteral(" ora ") + fixed(dna[strongest], 3));
}

// Slots 11, 12 and 15 ease toward a target worked out from the present state, so they can fall as
// well as rise. Slots 10, 13, 14 and 16 only gain here, paid from totals gathered since the last
// tick, and each total is zeroed when read so that it is paid once.
void World::metaRegnoTick() {
    if (pet.stats.dna.size() < size_t(PetStats::dnaDimensions)) return;
    const auto& c = evolutionConfig;
    std::vector<double> dna = pet.stats.dna;
    bool changed = false;
    // Steps of 0.0001 or less are dropped, so a slot close to its target settles and stops causing
    // saves and log lines.
    auto ease = [&](int i, double target, double rate) {
        const double next = easedToward(dna[i], target, rate);
        if (std::abs(next - dna[i]) > 0.0001) {
            dna[i] = std::clamp(next, 0.0, 1.0);
            changed = true;
        }
    };
    auto boost = [&](int i, double gain) {
        if (gain <= 0.0001) return false;
        dna[i] = std::min(dna[i] + gain, 1.0);
        return true;
    };

    // The total is divided by 3600 to get hours, and pay is capped at one hour per tick: 1800
    // gives half of fuocoStressGain, 10800 gives no more than the full amount.
    const double stressHours = slow.fuocoStressAccum / 3600;
    slow.fuocoStressAccum = 0;
    if (boost(10, stressHours < 1 ? c.fuocoStressGain * stressHours : c.fuocoStressGain)) changed = true;

    double S = 0;
    for (int i = 0; i < kClassicRealms; ++i) S += dna[i];
    // Slot 11 rewards an even mix. Ten realms at 0.1 give a sum of 1 and no variance, so the
    // target is 1. One realm at 1 and the rest at 0 gives a variance of 0.09, so the target is 1 -
    // 0.36 = 0.64. With almost no classic DNA the slot is left as it is.
    if (S > 0.05) {
        const double mean = S / kClassicRealms;
        double variance = 0;
        for (int i = 0; i < kClassicRealms; ++i) variance += (dna[i] - mean) * (dna[i] - mean);
        variance /= kClassicRealms;
        // Weights between 0 and 1 have a variance of at most 0.25, so four times it spans 0 to 1;
        // the guard keeps the result from going negative.
        const double spread = 4 * variance >= 1 ? 0.0 : 1 - 4 * variance;
        ease(11, std::min(S, 1.0) * spread, c.patchworkEaseRate);
    }
    // The target follows the current stock, so spending or losing carrots lowers it: 5 carrots on
    // a scale of 20 aim at 0.25. Holding the scale at 1 or more avoids a division by zero.
    ease(12, std::min(double(pet.stats.carrots) / std::max(c.dragoCarrotScale, 1.0), 1.0), c.newRealmEaseRate);
    ease(15, std::min(double(pet.stats.seenExtensions.size()) / std::max(c.astroExtScale, 1.0), 1.0),
         c.newRealmEaseRate);
    if (slow.braceGorgeAccum > 0) {
        const double gain = slow.braceGorgeAccum * c.braceGorgeGain;
        slow.braceGorgeAccum = 0;
        if (boost(13, gain)) changed = true;
    }
    if (slow.gattoCalmAccum > 0) {
        const double hours = slow.gattoCalmAccum / 3600;
        slow.gattoCalmAccum = 0;
        if (boost(14, hours < 1 ? c.gattoCalmGain * hours : c.gattoCalmGain)) changed = true;
    }
    if (slow.funghiPlayAccum > 0) {
        const double gain = slow.funghiPlayAccum * c.funghiPlayGain;
        slow.funghiPlayAccum = 0;
        if (boost(16, gain)) changed = true;
    }
    if (changed) {
        pet.stats.dna = dna;
        statsDirty = true;
        services().eventLog->event(
            QStringLiteral("v3-meta-regno"),
            QStringLiteral("🔥") + fixed(dna[10], 3) + QStringLiteral(" 🧵") + fixed(dna[11], 3) + QStringLiteral(" 🐉") +
                fixed(dna[12], 3) + QStringLiteral(" 🐲") + fixed(dna[13], 3) + QStringLiteral(" 🐱") + fixed(dna[14], 3) +
                QStringLiteral(" 🧑‍🚀") + fixed(dna[15], 3) + QStringLiteral(" 🍄") + fixed(dna[16], 3));
    }
    // Called even when nothing changed in this tick, because the lead can also shift elsewhere,
    // for instance when dnaDecayTick trims an older realm.
    maybeAnnounceNewForm();
}

// Announces each realm from 12 up at most once, the first time it is found leading with a weight
// above 0.3. announcedFormRegni remembers which were told, so a realm that loses the lead and
// regains it stays quiet.
void World::maybeAnnounceNewForm() {
    const auto& dna = pet.stats.dna;
    if (dna.size() < size_t(PetStats::dnaDimensions)) return;
    const int strongest = DNAScorer::dominantIndex(dna);
    if (strongest < 12 || !(dna[strongest] > 0.3) || pet.stats.announcedFormRegni.count(strongest)) return;
    pet.stats.announcedFormRegni.insert(strongest);
    const QString emoji = formEmoji(strongest);
    memory.addMilestone(Milestone{clock().wallNow(), QStringLiteral("nuova forma emersa — ") +
                                                          DNAScorer::regnoName(strongest) + QLatin1Char(' ') + emoji},
                        kMilestoneLimit);
    MemoryStore::save(memory);
    statsDirty = true;
    services().eventLog->event(QStringLiteral("v3-nuova-forma"),
                               DNAScorer::regnoName(strongest) + QStringLiteral(" dominante ") + fixed(dna[strongest], 2));
    pet.bubbleQueue.push_back(
        SpeechBubble{QStringLiteral("sento una nuova forma dentro di me… ") + emoji, clock().now() + 1.0, 6.0, false});
    if (services().voice->enabled()) services().voice->speakInternal(QStringLiteral("sento una nuova forma dentro di me"));
}

// Takes a tenth of the carrots per day once more than three days have passed since one was last
// eaten. Nothing happens if none was ever eaten or none are left.
void World::wiltingTick() {
    auto& s = pet.stats;
    if (!s.lastCarrotEatenAt || s.carrots < 1) return;
    const QDateTime now = clock().wallNow();
    if (!(s.lastCarrotEatenAt->secsTo(now) > kThreeDays)) return;
    // Before any recorded loss the count starts at the end of the three days, so that waiting time
    // itself costs no carrots.
    const QDateTime start = s.lastCarrotWiltingAt ? *s.lastCarrotWiltingAt : s.lastCarrotEatenAt->addSecs(qint64(kThreeDays));
    const double hours = double(start.msecsTo(now)) / 3'600'000.0;
    if (hours < 1) return;
    const double days = hours / 24;
    const double factor = std::pow(0.9, days);
    const int old = s.carrots;
    const int next = std::max(0, int(std::round(double(old) * factor)));
    // Leaves lastCarrotWiltingAt alone when rounding hides the loss, so the time keeps adding up.
    // Four carrots stay 4 after one day (3.6) and drop to 3 after two (3.24); moving the mark on
    // each call would keep small stocks from ever wilting.
    if (next == old) return;
    s.carrots = next;
    s.lastCarrotWiltingAt = now;
    statsDirty = true;
    services().eventLog->event(QStringLiteral("v8-wilting"), QStringLiteral("carrots %1 → %2 (factor=%3, %4gg)")
                                                                 .arg(old)
                                                                 .arg(next)
                                                                 .arg(fixed(factor, 3), fixed(days, 1)));
    applyAffinityDecay(1.0, QStringLiteral("carote-marce"));
    // The loss is already recorded; only the complaint depends on the pet being idle or walking,
    // with no bubble shown or queued and the voice free.
    if ((pet.state.isIdle() || pet.state == PetState::walk) && !pet.bubble && pet.bubbleQueue.empty() && !services().voice->isBusy()) {
        const QString line = random().pick(wiltedCarrotLines());
        pet.showBubble(line, 4.0, true);
        if (services().voice->maySpeak()) services().voice->speakInternal(line);
    }
}

// Rolls for a remark on each call while a track is set, except in the busy states listed. At least
// 90 seconds must pass between remarks, and a failed roll does not restart that wait.
void World::maybeBubbleMusic() {
    using K = PetState::Kind;
    if (!pet.currentTrack) return;
    switch (pet.state.kind()) {
    case K::climb: case K::fall: case K::jump: case K::sleep: case K::carried: case K::eat: case K::thinking:
    case K::askingFeed: case K::askingSelfSnack: case K::collapsed: case K::swinging: case K::hiding: return;
    default: break;
    }
    const QDateTime now = clock().wallNow();
    if (pet.lastMusicBubbleAt && pet.lastMusicBubbleAt->msecsTo(now) < 90'000) return;
    const bool changedRecently = pet.lastTrackChangeAt && pet.lastTrackChangeAt->msecsTo(now) < 30'000;
    // A track changed less than 30 seconds ago raises the chance per call from 1% to 10%.
    if (!(random().nextDouble() < (changedRecently ? 0.1 : 0.01))) return;
    if (!pet.currentTrack) return;
    static const QStringList changePool = {QStringLiteral("oh, hai cambiato"), QStringLiteral("questa è nuova"),
                                           QStringLiteral("ah, salto di mood"), QStringLiteral("ok mood diverso"),
                                           QStringLiteral("interessante, andiamo avanti"), QStringLiteral("next? 🎶")};
    static const QStringList generic = {
        QStringLiteral("bella questa…"), QStringLiteral("questa è proprio bella"), QStringLiteral("che pezzo"),
        QStringLiteral("mi piace il ritmo"), QStringLiteral("🎵 sì"), QStringLiteral("groove"),
        QStringLiteral("ondeggio anch'io"), QStringLiteral("ma è splendida"), QStringLiteral("questo mood mi va a genio"),
        QStringLiteral("in questa stiamo bene"), QStringLiteral("ahhh che vibe"), QStringLiteral("questa la conoscevo"),
        QStringLiteral("musica giusta"), QStringLiteral("tutta la giornata così"), QStringLiteral("perfetta per ora"),
        QStringLiteral("mi sta bobbando il corpo")};
    static const QStringList withTitle = {QStringLiteral("{title} 🎵"), QStringLiteral("{title} mi piace"),
                                          QStringLiteral("ah, {title}"), QStringLiteral("{title} è una delle buone"),
                                          QStringLiteral("ma {title} è proprio bella"),
                                          QStringLiteral("questa è {title}? me la segno"), QStringLiteral("{title}… non male")};
    static const QStringList withArtist = {QStringLiteral("{artist} 🔥"), QStringLiteral("amo {artist}"),
                                           QStringLiteral("{artist} ha sempre roba buona"), QStringLiteral("ah, {artist}"),
                                           QStringLiteral("{artist} è una garanzia")};
    QString line;
    if (changedRecently && random().nextDouble() < 0.5) {
        line = random().pick(changePool);
    } else {
        // Also reached after a recent change, when the even roll above fails. 0 and 1 pick a
        // generic line, 2 and 3 one with the title, and anything higher one with the artist. The
        // picked template is copied before its placeholder is filled, so the shared list stays
        // unchanged.
        const int k = random().intIn(0, 4);
        if (k <= 1) line = random().pick(generic);
        else if (k <= 3) line = QString(random().pick(withTitle)).replace(QStringLiteral("{title}"), pet.currentTrack->title);
        else line = QString(random().pick(withArtist)).replace(QStringLiteral("{artist}"), pet.currentTrack->artist);
    }
    pet.lastMusicBubbleAt = now;
    pet.showBubble(line, 3.5, true);
    if (services().voice->maySpeak()) services().voice->speakInternal(line);
}
