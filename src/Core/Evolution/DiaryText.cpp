#include "Core/Evolution/DiaryText.h"

#include <set>

#include <QRegularExpression>
#include <QStringList>

namespace {

QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t'))) ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t'))) --b;
    return s.mid(a, b - a);
}

bool isSectionHeading(const QString& line) { return trimBlanks(line).startsWith(QLatin1String("# ")); }

const QString kWho = QStringLiteral("# Chi sono");
const QString kHow = QStringLiteral("# Come parlo");
const QString kRelationship = QStringLiteral("# Come ci trattiamo");

}  // namespace

namespace DiaryText {

QString rewriteStyleSections(const QString& diary, const QString& who, const QString& how) {
    const QStringList lines = diary.split(QLatin1Char('\n'));
    QStringList out;
    bool whoSeen = false, howSeen = false;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString t = trimBlanks(lines[i]);
        if (t != kWho && t != kHow) {
            out << lines[i];
            ++i;
            continue;
        }
        const bool isWho = t == kWho;
        out << t << (isWho ? who : how);
        (isWho ? whoSeen : howSeen) = true;
        qsizetype next = i + 1;
        while (next < lines.size() && !isSectionHeading(lines[next])) ++next;
        if (next >= lines.size()) break;
        if (!out.last().isEmpty()) out << QString();
        i = next;
    }
    QStringList top;
    if (!whoSeen) top << kWho << who << QString();
    if (!howSeen) top << kHow << how << QString();
    return (top + out).join(QLatin1Char('\n'));
}

QString sectionBody(const QString& diary, const QString& title) {
    const QStringList lines = diary.split(QLatin1Char('\n'));
    qsizetype i = 0;
    while (i < lines.size() && trimBlanks(lines[i]) != title) ++i;
    if (i >= lines.size()) return {};
    QStringList body;
    for (++i; i < lines.size(); ++i) {
        const QString t = trimBlanks(lines[i]);
        if (t == title) continue;
        if (t.startsWith(QLatin1String("# "))) break;
        body << lines[i];
    }
    return body.join(QLatin1Char('\n')).trimmed();
}

QString renamed(const QString& diary, const QString& oldName, const QString& newName) {
    const QString target = newName.trimmed();
    if (target.isEmpty()) return diary;
    std::set<QString> names = {QStringLiteral("Tarbik")};
    if (!oldName.trimmed().isEmpty()) names.insert(oldName.trimmed());
    static const QRegularExpression intro(QStringLiteral("Sono\\s+(\\p{Lu}\\p{L}+)"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (intro.isValid())
        if (const auto m = intro.match(diary); m.hasMatch()) names.insert(m.captured(1));

    QString text = diary;
    for (const QString& name : names) {
        if (name.compare(target, Qt::CaseInsensitive) == 0) continue;
        const QRegularExpression re(QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\b"),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::UseUnicodePropertiesOption);
        if (!re.isValid()) continue;
        // Built by hand so that "$" and "\" in the new name stay what they are.
        QString result;
        qsizetype last = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            result += QStringView(text).mid(last, m.capturedStart() - last);
            result += target;
            last = m.capturedEnd();
        }
        result += QStringView(text).mid(last);
        text = result;
    }
    return text;
}

QString normalized(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList kept;
    for (const QString& line : t.split(QLatin1Char('\n'))) {
        const QString trimmed = trimBlanks(line);
        if (!trimmed.isEmpty()) kept << trimmed;
    }
    return kept.join(QLatin1Char('\n'));
}

QString withoutRelationshipSection(const QString& text) {
    QStringList out;
    bool skipping = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = trimBlanks(line);
        if (t == kRelationship) {
            skipping = true;
            continue;
        }
        if (skipping) {
            if (t.startsWith(QLatin1String("# "))) skipping = false;
            else continue;
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

}  // namespace DiaryText
