#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class Clock;
struct PersonalitySettings;

// The pet's diary, tarbik.md in the data folder: Markdown with fixed Italian section titles, read by
// section, changed by small pure text operations and by a model's delta, and saved with a backup of
// the previous file (tarbik.md.backups/, the 5 newest kept).
//
// The text operations never touch the disk; an add or remove that would change nothing gives
// nothing, so the caller knows there is nothing to save.
namespace TarbikMDStore {

// "Is this text a near duplicate of one of these lines at this threshold?" (the grown-lines test).
using NearDuplicateTest = std::function<bool(const QString& text, const QStringList& lines, double threshold)>;

inline const QString avoidTitle = QStringLiteral("# Da evitare");
inline const QString dreamsTitle = QStringLiteral("# Cosa sogno");
inline const QString momentsTitle = QStringLiteral("# Momenti speciali");
inline const QString relationshipTitle = QStringLiteral("# Come ci trattiamo");

// The data folder that holds tarbik.md and tarbik.md.backups/.
QString baseDir();
QString url();
QString backupsDir();
// A diary of a few sections that the model grows a line at a time: tens of KB. One beyond this is
// set aside unread at start and a new one is written from the personality.
inline constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

// The first diary: who the pet is, how it speaks, its interests, and two empty sections with their
// placeholder lines; no final line feed.
QString generateFrom(const PersonalitySettings& personality);
// The diary on disk; when it is missing or empty, the generated one, written. A file that is not
// UTF-8 or cannot be read is moved aside (tarbik.md.corrupt-<seconds>) before the new one is written.
QString loadOrCreate(const PersonalitySettings& personality, const Clock& clock);
QString loadOrCreate(const PersonalitySettings& personality);

// Items of the bullets ("- " or "* ") of a section, in file order; empty when it is missing.
QStringList parseBullets(const QString& diary, const QString& sectionTitle);
QStringList parseAvoidList(const QString& diary);
QStringList parseDreams(const QString& diary);
QStringList parseSpecialMoments(const QString& diary);
QStringList parseRelationshipNotes(const QString& diary);

std::optional<QString> addAvoidRule(const QString& rule, const QString& diary);
// Removes the avoid rule at a 0-based position among the non-empty bullets.
std::optional<QString> removeAvoidRule(int position, const QString& diary);
std::optional<QString> addBullet(const QString& item, const QString& sectionTitle, const QString& diary);
// Refused when `isNearDuplicate` finds the dream near a stored one at threshold 0.7.
std::optional<QString> addDream(const QString& dream, const QString& diary, int maxDreams,
                                const NearDuplicateTest& isNearDuplicate);
std::optional<QString> addSpecialMoment(const QString& moment, const QString& diary, int maxMoments);
std::optional<QString> addRelationshipNote(const QString& note, const QString& diary, int maxNotes);

// Applies a model's "## REWRITE: <section>" blocks, then its "## ADD: <section>" blocks.
QString applyDelta(const QString& delta, const QString& diary);

// The section's body replaced; a missing section goes at the top.
QString replaceSectionBody(const QString& diary, const QString& sectionTitle, const QString& newBody);
// Bullets appended after the section's last non-blank line; a missing section goes at the end.
QString appendingTo(const QString& diary, const QString& sectionTitle, const QStringList& newBullets);

// Backs up the current file (when it can be read), prunes the backups to the 5 newest, then writes
// the new text atomically. A file that exists but cannot be read is moved aside first
// (tarbik.md.corrupt-<seconds>); if even that fails, nothing is written.
void save(const QString& text, const Clock& clock);
void save(const QString& text);
// Every entry of the backup folder, newest first by the Unix time in its name; entries without one
// count as the oldest.
QStringList backups();
// Backs up the current diary and puts the given backup in its place; true when the diary was written.
bool restoreBackup(const QString& backupPath, const Clock& clock);
bool restoreBackup(const QString& backupPath);

}  // namespace TarbikMDStore
