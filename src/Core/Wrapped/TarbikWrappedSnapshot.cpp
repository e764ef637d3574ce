/*
 * Gathers the figures of the report into one WrappedSnapshot. snapshot() reads the world's stats,
 * diary text, memory and defaults, plus the oldest diary backup, and passes them through the small
 * text and naming helpers above it. The helpers keep no changing state, so the order that matters
 * is inside snapshot(): the diary lists, the backup's lines and the affinity tier are filled in
 * before the fields derived from them. Missing input mostly leaves a field empty or unset instead
 * of stopping the build.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <QFileInfo>

#include "Core/Evolution/AffinityRules.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Core/Wrapped/TarbikWrapped.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"

namespace TarbikWrapped {

namespace {
// Strips spaces and tabs alone from both ends. The second loop stops at a, so a line made up of
// blanks gives an empty string.
QString wrappedTrimH(const QString& line) {
    int a = 0, b = int(line.size());
    while (a < b && (line[a] == u' ' || line[a] == u'\t')) ++a;
    while (b > a && (line[b - 1] == u' ' || line[b - 1] == u'\t')) --b;
    return line.mid(a, b - a);
}

// Keeps the tail of a list in its original order; a list of n items or fewer comes back whole.
template <typename T>
T wrappedLast(const T& list, int n) {
    return list.size() <= n ? list : list.mid(list.size() - n);
}
}  // namespace

// Collects the "- " and "* " items under one heading, which must equal the trimmed line exactly,
// "# " included. Other lines in the section are skipped. A "## " line does not end the section,
// because its second character is not a space.
QStringList extractBullets(const QString& text, const QString& section) {
    QStringList out;
    bool inside = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = wrappedTrimH(raw);
        if (!inside) {
            inside = line == section;
            continue;
        }
        // Tested after the heading itself has been consumed, so the section's own title does not
        // end it.
        if (line.startsWith(QLatin1String("# "))) break;
        if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* "))) out << wrappedTrimH(line.mid(2));
    }
    return out;
}

// Gives the first non-blank line under the heading, trimmed. A heading that is absent, or followed
// by nothing but blank lines up to the next "# " line or the end, gives nullopt, so a returned
// line is never empty.
std::optional<QString> firstLineOfSection(const QString& text, const QString& section) {
    bool inside = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!inside) {
            inside = line == section;
            continue;
        }
        if (line.startsWith(QLatin1String("# "))) return std::nullopt;
        if (!line.isEmpty()) return line;
    }
    return std::nullopt;
}

// NaN is answered here as tier 0 and never reaches the rules.
int affinityTier(double a) { return std::isnan(a) ? 0 : AffinityRules::tier(a); }

// Words the current tier, then adds a suffix when the peak was higher: tier 2 with peak 3 gives
// "ci ha fatto l'abitudine · un tempo più stretti". Values outside 0 to 3 take the last wording.
QString relationshipPhrase(qint64 tier, qint64 peak) {
    QString phrase;
    switch (tier) {
    case 0: phrase = QStringLiteral("estraneo — non ti conosce ancora"); break;
    case 1: phrase = QStringLiteral("ti tollera"); break;
    case 2: phrase = QStringLiteral("ci ha fatto l'abitudine"); break;
    case 3: phrase = QStringLiteral("si fida (a denti stretti)"); break;
    default: phrase = QStringLiteral("complice (non lo ammetterà)"); break;
    }
    if (tier < peak) phrase += QStringLiteral(" · un tempo più stretti");
    return phrase;
}

QString tierName(qint64 tier) {
    switch (tier) {
    case 0: return QStringLiteral("Estraneo");
    case 1: return QStringLiteral("Tollerato");
    case 2: return QStringLiteral("Assuefatto");
    case 3: return QStringLiteral("Confidenziale");
    default: return QStringLiteral("Complice");
    }
}

QString realmDisplayName(int index) {
    static const char* names[] = {"Bio 🌿",         "Cyber ⚙️",    "Fluido 💧",  "Cristallo 💎", "Stellare ✨",
                                  "Antico 🏺",      "Pop 🎭",      "Steam 🕰️",   "Ombra 👻",     "Accademico 🧠",
                                  "Fuoco 🔥",       "Patchwork 🧵", "Drago 🐉",   "Drago II «Brace» 🐲",
                                  "Gatto 🐈",       "Astro 🧑🚀",   "Funghi 🍄"};
    // The bound must equal the number of names above, since it alone guards the array read. Index
    // 17 falls through to "Regno 17".
    if (index >= 0 && index < 17) return QString::fromUtf8(names[index]);
    return QStringLiteral("Regno ") + QString::number(index);
}

// Looks the id up exactly, case included, and otherwise builds a name from its pieces:
// "dark-blue_CAT" becomes "Dark Blue Cat". Doubled or trailing separators add no empty words.
QString skinDisplayName(const QString& id) {
    static const std::map<QString, QString> fixed = {
        {"goku", "Goku"},          {"ssj_goku", "Goku"},           {"pikachu", "Pikachu"},
        {"pink_neko", "Neko"},     {"neko", "Neko"},               {"nekarota", "Nekarota 🥕"},
        {"notturna", "Notturna 🌙"}, {"zevevodo", "Zevevodo 🤠"},   {"spiderman", "Spider-Man 🕷️"},
        {"ragnetto", "Ragnetto 🕷️"}, {"scintilla", "Scintilla ⚡"}, {"guerriero", "Guerriero 🥋"},
        {"girl", "Boxer 🥊"},      {"robot", "Robot 🤖"},          {"cute_girl", "Chibi ✨"}};
    if (auto it = fixed.find(id); it != fixed.end()) return it->second;
    QStringList pieces;
    for (const QString& p : QString(id).replace(u'-', u'_').split(u'_', Qt::SkipEmptyParts))
        pieces << p.left(1).toUpper() + p.mid(1).toLower();
    return pieces.join(u' ');
}

WrappedSnapshot snapshot(const World& world, const Pictures& pictures, const QDateTime& now) {
    WrappedSnapshot s;
    const PetStats stats = world.pet.stats;
    const QString diary = world.tarbikMD;
    const PetMemory& memory = world.memory;
    const Defaults& defaults = world.defaults();

    s.learnedAboutUser = extractBullets(diary, QStringLiteral("# Cosa ho imparato"));
    s.dreams = extractBullets(diary, QStringLiteral("# Cosa sogno"));
    s.avoidRules = TarbikMDStore::parseAvoidList(diary);
    s.chiSono = firstLineOfSection(diary, QStringLiteral("# Chi sono")).value_or(QString());
    s.comeParlo = firstLineOfSection(diary, QStringLiteral("# Come parlo")).value_or(QString());

    QStringList userLines;
    for (const ChatMessage& m : memory.chat)
        if (m.isUser) userLines << m.text;
    // The filter runs before the cut, so these are the last five user messages, however many
    // replies lie between them.
    s.topRecentChats = wrappedLast(userLines, 5);

    s.bornAt = stats.bornAt;
    // Whole elapsed days, not calendar days: 36 hours count as 1. A birth time later than now is
    // clamped to 0.
    s.ageDays = std::max<qint64>(0, stats.bornAt.secsTo(now) / 86400);

    // Ordered by the time written in each backup's name, never by file dates (a copy or a restore
    // changes those).
    const QStringList backups = TarbikMDStore::backups();
    s.backupCount = backups.size();
    // The last entry is taken as the oldest backup. If it cannot be read, the three "oldest"
    // fields stay unset while backupCount still counts it.
    if (!backups.isEmpty()) {
        // The backups folder is the user's too: through the door, and no larger than a diary.
        if (const auto read = FileUtil::readAtMost(backups.last(), TarbikMDStore::maxFileBytes); read.bytes) {
            const QString old = QString::fromUtf8(*read.bytes);
            s.oldestChiSono = firstLineOfSection(old, QStringLiteral("# Chi sono"));
            s.oldestComeParlo = firstLineOfSection(old, QStringLiteral("# Come parlo"));
            const QStringList parts = QFileInfo(backups.last()).fileName().split(u'.');
            bool ok = false;
            // The time is the third dot-separated piece of the name, as in "a.b.1700000000.c".
            // With fewer pieces, or a piece that is not a number, ok stays false and no date is
            // set.
            const qint64 secs = parts.size() >= 3 ? parts[2].toLongLong(&ok) : 0;
            if (ok) s.oldestBackupAt = QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
        }
    }

    // Days are compared in local time, so a meal just after midnight belongs to the day the user
    // saw.
    const QDate today = now.toLocalTime().date();
    std::map<QDate, qint64> perDay;
    for (const FoodEvent& e : memory.food) {
        if (!e.date.isValid()) continue;
        const QDate day = e.date.toLocalTime().date();
        const qint64 ago = day.daysTo(today);
        // Today and the 13 days before it, 14 in all; events dated in the future are dropped.
        if (ago >= 0 && ago <= 13) ++perDay[day];
    }
    // The map is keyed by full date, so the days come out in order even across New Year, when
    // "12-31" must precede "01-01". Days without food have no entry.
    for (const auto& [day, count] : perDay) s.foodPerDay.push_back({day.toString(QStringLiteral("MM-dd")), count});

    s.milestoneLines = memory.recentMilestoneLines(8, now);
    s.topRecentLearned = wrappedLast(s.learnedAboutUser, 5);

    if (pictures.heroPNG && !pictures.heroPNG->isEmpty())
        s.heroPNGBase64 = QString::fromLatin1(pictures.heroPNG->toBase64());
    const QString skin = defaults.stringValue(QStringLiteral("skin.active"));
    // Without an active skin, both the skin's name and its picture stay unset, even if a picture
    // was passed in.
    if (!skin.isEmpty()) {
        if (pictures.skinPNG && !pictures.skinPNG->isEmpty())
            s.skinPNGBase64 = QString::fromLatin1(pictures.skinPNG->toBase64());
        s.skinName = skinDisplayName(skin);
    }

    int realm = 0;
    // A forced realm wins over the dna, even when its stored value is 0, because the test is for
    // the key's presence.
    if (defaults.contains(QStringLiteral("pet.forcedRealm"))) {
        realm = defaults.intValue(QStringLiteral("pet.forcedRealm"), 0);
    } else {
        // The strict comparison leaves a tie with the lower index: {3, 7, 7} picks 1. An empty dna
        // list leaves realm 0.
        for (int i = 1; i < int(stats.dna.size()); ++i)
            if (stats.dna[i] > stats.dna[realm]) realm = i;
    }
    s.dominantRealmName = realmDisplayName(realm);
    s.relationshipNotes = wrappedLast(TarbikMDStore::parseRelationshipNotes(diary), 3);

    s.xp = stats.xp;
    s.stageName = stats.stageName();
    s.stageIndex = stats.stage();
    s.filesEaten = stats.filesEaten;
    s.carrots = stats.carrots;
    s.evolutionCount = stats.evolutionCount;
    s.evolutionNoOpCount = stats.evolutionNoOpCount;
    s.tarbikMDUpdates = stats.tarbikMDUpdates;
    s.personalityJSONSyncs = stats.personalityJSONSyncs;
    s.lastEvolutionAt = stats.lastEvolutionAt;
    s.lastPersonalitySyncAt = stats.lastPersonalitySyncAt;
    s.chatTotal = qint64(memory.chat.size());
    s.foodTotal = qint64(memory.food.size());
    s.milestonesTotal = qint64(memory.milestones.size());
    s.petName = world.personality.name;
    s.interests = world.personality.interests;
    s.currentPersonality = world.personality.personality;
    s.currentStyle = world.personality.style;

    // Needs the backup's line to compare with; without one, nothing counts as changed. If the
    // section has since vanished from the diary, chiSono is empty and does count as a change.
    s.chiSonoChanged = s.oldestChiSono && *s.oldestChiSono != s.chiSono;
    s.comeParloChanged = s.oldestComeParlo && *s.oldestComeParlo != s.comeParlo;

    s.affinity = stats.affinity;
    s.affinityTier = affinityTier(stats.affinity);
    s.affinityTierPeak = stats.affinityTierPeak;
    // Uses the tier stored two lines earlier, so it must come after it.
    s.relationshipPhrase = relationshipPhrase(s.affinityTier, s.affinityTierPeak);
    return s;
}

}  // namespace TarbikWrapped
