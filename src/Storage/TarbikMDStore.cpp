/*
 * Edits the diary purely as text: each operation takes the whole diary, splits it at line feeds
 * and gives back a new string, so a caller chains changes by passing on the last result. A section
 * runs from its "# " title line to the next such line or the end of the text. Adds first go
 * through newItem, which turns away empty and repeated text. Avoid rules and plain bullets are
 * then appended, while dreams, notes and moments in an existing section have its body rebuilt with
 * a limit on the number of bullets. applyDelta uses the same two section edits for a model's
 * blocks.
 */
#include "Storage/TarbikMDStore.h"

#include <algorithm>

#include "Storage/TextCut.h"

namespace TarbikMDStore {

namespace {

// The tab is named apart because Unicode classes it as a control character; the category covers
// the plain and the no-break space.
bool isSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// Spaces and tabs off both ends; line breaks (a carriage return included) stay.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isSpace(s.at(b))) ++b;
    while (e > b && isSpace(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

QStringList diaryLines(const QString& text) { return text.split(QLatin1Char('\n')); }

// The item of a bullet line, or nothing.
std::optional<QString> bulletItem(const QString& line) {
    // Trimming comes first, so indented bullets count, while a bare "- " shrinks to "-" and is no
    // item.
    const QString t = trimSpaces(line);
    if (!t.startsWith(QLatin1String("- ")) && !t.startsWith(QLatin1String("* "))) return std::nullopt;
    QString item = trimSpaces(t.mid(2));
    if (item.isEmpty()) return std::nullopt;
    return item;
}

// The space after the hash matters: "## Sub" is not a title and stays inside its section.
bool isTitleLine(const QString& line) { return trimSpaces(line).startsWith(QLatin1String("# ")); }

// Index of the first line equal to the title, which includes its "# "; case counts. Gives -1 when
// there is none.
qsizetype findTitle(const QStringList& lines, const QString& title) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (trimSpaces(lines[i]) == title) return i;
    return -1;
}

// Index just past the section: the next title line, or the line count for the last section. With
// "# A", "- x", "", "# B" and title 0 it gives 3.
qsizetype sectionEnd(const QStringList& lines, qsizetype titleIndex) {
    qsizetype end = titleIndex + 1;
    while (end < lines.size() && !isTitleLine(lines[end])) ++end;
    return end;
}

bool containsIgnoringCase(const QStringList& items, const QString& text) {
    const QString lower = text.toLower();
    return std::any_of(items.begin(), items.end(), [&](const QString& i) { return i.toLower() == lower; });
}

bool isPlaceholder(const QString& s) { return s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')); }

// The kept items as the section's new body: existing ones plus the new one, the newest `limit`.
QString keptBody(QStringList items, const QString& added, int limit) {
    items << added;
    // A negative limit would make the mid() below start past the end, so it counts as 0, which
    // keeps nothing, not even the new item. With 5 items, one added and a limit of 5, mid(1) drops
    // the first in file order.
    const qsizetype keep = std::max(0, limit);
    if (items.size() > keep) items = items.mid(items.size() - keep);
    QStringList lines;
    for (const QString& i : items) lines << QStringLiteral("- ") + i;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QStringList parseBullets(const QString& diary, const QString& sectionTitle) {
    QStringList items;
    bool inside = false;
    for (const QString& line : diaryLines(diary)) {
        const QString t = trimSpaces(line);
        // Compared before the "# " test below, since the title passes that test too: a title
        // repeated inside its own section goes on collecting instead of ending it.
        if (t == sectionTitle) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (t.startsWith(QLatin1String("# "))) break;
        if (auto item = bulletItem(line)) items << *item;
    }
    return items;
}

QStringList parseAvoidList(const QString& diary) { return parseBullets(diary, avoidTitle); }
QStringList parseDreams(const QString& diary) { return parseBullets(diary, dreamsTitle); }
QStringList parseSpecialMoments(const QString& diary) { return parseBullets(diary, momentsTitle); }
QStringList parseRelationshipNotes(const QString& diary) { return parseBullets(diary, relationshipTitle); }

QString replaceSectionBody(const QString& diary, const QString& sectionTitle, const QString& newBody) {
    const QStringList lines = diaryLines(diary);
    const qsizetype at = findTitle(lines, sectionTitle);
    // The old diary follows whole, after one blank line.
    if (at < 0) return sectionTitle + QLatin1Char('\n') + newBody + QStringLiteral("\n\n") + diary;
    const qsizetype end = sectionEnd(lines, at);
    QStringList out = lines.mid(0, at);
    // The empty string becomes the blank line before the next title. The old body's own blank
    // lines go with it, so repeated replacements do not pile them up.
    out << sectionTitle << newBody << QString();
    out << lines.mid(end);
    return out.join(QLatin1Char('\n'));
}

QString appendingTo(const QString& diary, const QString& sectionTitle, const QStringList& newBullets) {
    const QStringList lines = diaryLines(diary);
    const qsizetype at = findTitle(lines, sectionTitle);
    if (at < 0) {
        QString out = diary;
        // Closes an unfinished last line, so that the next line feed makes a blank line and the
        // title does not stick to the text.
        if (!out.endsWith(QLatin1Char('\n'))) out += QLatin1Char('\n');
        out += QLatin1Char('\n') + sectionTitle + QLatin1Char('\n');
        for (const QString& item : newBullets) out += QStringLiteral("- ") + item + QLatin1Char('\n');
        return out;
    }
    // Starts at the section's end and steps back over blank lines, but never above the line after
    // the title. For "# A", "- x", "", "# B" it goes from 3 to 2, right under "- x".
    qsizetype insert = sectionEnd(lines, at);
    while (insert > at + 1 && trimSpaces(lines[insert - 1]).isEmpty()) --insert;
    QStringList out = lines.mid(0, insert);
    for (const QString& item : newBullets) out << QStringLiteral("- ") + item;
    if (insert != lines.size()) {
        out << QString();
        out << lines.mid(insert);
    }
    return out.join(QLatin1Char('\n'));
}

namespace {

// The shared first steps of every add: trimmed, non-empty, not already there in any case.
std::optional<QString> newItem(const QString& text, const QString& diary, const QString& title) {
    // trimmed() also takes line breaks off the ends, which trimSpaces would leave.
    const QString item = text.trimmed();
    if (item.isEmpty()) return std::nullopt;
    if (containsIgnoringCase(parseBullets(diary, title), item)) return std::nullopt;
    return item;
}

}  // namespace

std::optional<QString> addAvoidRule(const QString& rule, const QString& diary) {
    return addBullet(rule, avoidTitle, diary);
}

std::optional<QString> addBullet(const QString& item, const QString& sectionTitle, const QString& diary) {
    const auto added = newItem(item, diary, sectionTitle);
    if (!added) return std::nullopt;
    return appendingTo(diary, sectionTitle, {*added});
}

std::optional<QString> addDream(const QString& dream, const QString& diary, int maxDreams,
                                const NearDuplicateTest& isNearDuplicate) {
    const auto added = newItem(dream, diary, dreamsTitle);
    if (!added) return std::nullopt;
    const QStringList dreams = parseDreams(diary);
    // An empty function skips this test; the exact, case-blind one in newItem has already run.
    if (isNearDuplicate && isNearDuplicate(*added, dreams, 0.7)) return std::nullopt;
    // The body is rebuilt from its bullets alone, so other text in the section, such as the
    // placeholder sentence of a generated diary, disappears, and "* " bullets become "- ".
    return replaceSectionBody(diary, dreamsTitle, keptBody(dreams, *added, maxDreams));
}

std::optional<QString> addRelationshipNote(const QString& note, const QString& diary, int maxNotes) {
    const auto added = newItem(note, diary, relationshipTitle);
    if (!added) return std::nullopt;
    return replaceSectionBody(diary, relationshipTitle, keptBody(parseRelationshipNotes(diary), *added, maxNotes));
}

std::optional<QString> addSpecialMoment(const QString& moment, const QString& diary, int maxMoments) {
    const auto added = newItem(moment, diary, momentsTitle);
    if (!added) return std::nullopt;
    // Handled apart because replaceSectionBody would put a missing section at the top; a first
    // moment opens its section at the end of the diary.
    if (findTitle(diaryLines(diary), momentsTitle) >= 0)
        return replaceSectionBody(diary, momentsTitle, keptBody(parseSpecialMoments(diary), *added, maxMoments));
    QString out = diary;
    if (!out.endsWith(QLatin1Char('\n'))) out += QLatin1Char('\n');
    return out + QLatin1Char('\n') + momentsTitle + QStringLiteral("\n- ") + *added + QLatin1Char('\n');
}

std::optional<QString> removeAvoidRule(int position, const QString& diary) {
    if (position < 0) return std::nullopt;
    QStringList lines = diaryLines(diary);
    bool inside = false;
    int count = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = trimSpaces(lines[i]);
        if (t == avoidTitle) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (t.startsWith(QLatin1String("# "))) return std::nullopt;
        // Skips the same lines as parseBullets, so a position is an index into parseAvoidList.
        // With "- a", a plain line and "- b", position 1 removes "- b".
        if (!bulletItem(lines[i])) continue;
        if (count == position) {
            lines.removeAt(i);
            return lines.join(QLatin1Char('\n'));
        }
        ++count;
    }
    return std::nullopt;
}

QString applyDelta(const QString& delta, const QString& diary) {
    enum class Kind { add, rewrite };
    struct Block {
        Kind kind;
        QString section;
        QStringList lines;
    };
    std::vector<Block> blocks;
    for (const QString& line : diaryLines(delta)) {
        const QString t = trimSpaces(line);
        const bool add = t.startsWith(QLatin1String("## ADD:")) || t.startsWith(QLatin1String("##ADD:"));
        const bool rewrite = t.startsWith(QLatin1String("## REWRITE:")) || t.startsWith(QLatin1String("##REWRITE:"));
        if (add || rewrite) {
            QString name = t;
            // "## ADD: Cosa sogno" becomes "Cosa sogno"; the "# " is put back when the block is
            // applied.
            name.remove(QStringLiteral("##"));
            name.remove(add ? QStringLiteral("ADD:") : QStringLiteral("REWRITE:"));
            blocks.push_back({add ? Kind::add : Kind::rewrite, name.trimmed(), {}});
        } else if (!blocks.empty()) {
            // Lines before the first block header belong to no block and are dropped.
            blocks.back().lines << line;
        }
    }

    QString text = diary;
    // Rewrites run first, wherever they stand in the delta: one applied after an add to the same
    // section would erase the added bullets.
    for (const Block& b : blocks) {
        if (b.kind != Kind::rewrite) continue;
        const QString body = b.lines.join(QLatin1Char('\n')).trimmed();
        // An empty body, or one wholly in square brackets, leaves the section as it was instead of
        // wiping it.
        if (body.isEmpty() || isPlaceholder(body)) continue;
        text = replaceSectionBody(text, QStringLiteral("# ") + b.section, TextCut::leftGraphemes(body, 2000));
    }
    for (const Block& b : blocks) {
        if (b.kind != Kind::add) continue;
        QStringList items;
        for (const QString& line : b.lines) {
            const QString t = trimSpaces(line);
            if (!t.startsWith(QLatin1String("- ")) && !t.startsWith(QLatin1String("* "))) continue;
            QString item = trimSpaces(t.mid(2));
            // Tested item by item, so a bracketed bullet is skipped and its neighbours are still
            // added.
            if (item.isEmpty() || isPlaceholder(item)) continue;
            // The size test keeps a lone quote mark, which both starts and ends with itself, from
            // being cut.
            if (item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
                item = item.mid(1, item.size() - 2);
            items << item;
        }
        // Without this test a block with no usable bullets would still create its missing section,
        // with only a title.
        if (!items.isEmpty()) text = appendingTo(text, QStringLiteral("# ") + b.section, items);
    }
    return text;
}

}  // namespace TarbikMDStore
