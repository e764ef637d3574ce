// The text clean-up a model's chat reply goes through before the pet says it, and the measures
// that keep the pet from saying the same thing twice in a row.

#include <QRegularExpression>
#include <QSet>

#include "Brain/Cleanup/ReplyCleanup.h"
#include "Core/Chat/LocalLineCleanup.h"
#include "Core/World/World.h"

// Only the first marker is read and cut out. "Ciao! [AFF: Gioco, cibo]" gives the text "Ciao!" and
// the tags "gioco" and "cibo". Without a marker the reply comes back untouched, not even trimmed,
// with an empty list.
World::AffinitySplit World::splitAffinityTag(const QString& reply) {
    static const QRegularExpression marker(QStringLiteral(R"(\[(?:AFF|aff)\s*:\s*([^\]]*)\])"));
    const QRegularExpressionMatch m = marker.match(reply);
    if (!m.hasMatch()) return {reply, {}};
    static const QRegularExpression separators(QStringLiteral(R"([ ,;|/])"));
    QStringList tags;
    for (const QString& piece : m.captured(1).toLower().split(separators)) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty()) tags << tag;
    }
    QString clean = reply;
    clean.remove(m.capturedStart(), m.capturedLength());
    return {clean.trimmed(), tags};
}

// Cuts a leading parenthesis only when it holds at least two of the three words and a percent
// sign: "(CPU 12%, RAM 40%): ciao" becomes "ciao", while "(ram piena) ciao" stays as it is.
QString World::stripHardwareStatPrefix(const QString& reply) {
    const QString trimmed = reply.trimmed();
    const qsizetype close = trimmed.indexOf(QLatin1Char(')'));
    if (!trimmed.startsWith(QLatin1Char('(')) || close < 0) return reply;
    const QString inside = trimmed.mid(1, close - 1).toLower();
    const int words = int(inside.contains(QLatin1String("cpu"))) + int(inside.contains(QLatin1String("ram"))) +
                      int(inside.contains(QLatin1String("batt")));
    if (words < 2 || !inside.contains(QLatin1Char('%'))) return reply;
    QString rest = trimmed.mid(close + 1);
    qsizetype i = 0;
    while (i < rest.size() && QStringLiteral(" ,.:").contains(rest.at(i))) ++i;
    return rest.mid(i).trimmed();
}

QString World::stripMarkdown(const QString& reply) {
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(\*\*([^*]+)\*\*)")),
        QRegularExpression(QStringLiteral(R"(__([^_]+)__)")),
        // A lone asterisk between digits ("3*4") is a product, not emphasis.
        QRegularExpression(QStringLiteral(R"((?<=\s|^)\*([^*\s][^*]*[^*\s]|[^*\s])\*(?=\s|$|[.,!?;:]))")),
        QRegularExpression(QStringLiteral("`([^`]+)`")),
        QRegularExpression(QStringLiteral(R"(~~([^~]+)~~)")),
    };
    QString text = reply;
    // The order matters: paired double asterisks are unwrapped before single ones are looked at,
    // and only then are double asterisks left without a partner removed.
    for (const QRegularExpression& p : patterns) text.replace(p, QStringLiteral("\\1"));
    text.remove(QStringLiteral("**"));
    return text;
}

// Gives nothing when the heavy clean-up rejects the reply or when no text is left after the later
// steps, so a caller never receives an empty line.
std::optional<QString> cleanLocalLine(const QString& reply) {
    const std::optional<QString> heavy = cleanupLocalModelResponse(reply);
    if (!heavy) return std::nullopt;
    const QString clean = World::stripMarkdown(World::stripHardwareStatPrefix(*heavy)).trimmed();
    if (clean.isEmpty()) return std::nullopt;
    return clean;
}

// Shared words divided by all distinct words, ignoring case, punctuation and repeats. "Ciao, come
// stai" and "ciao come va" share 2 of 4 words, so the result is 0.5.
double World::jaccardSimilarity(const QString& a, const QString& b) {
    const auto words = [](const QString& text) {
        QSet<QString> set;
        QString word;
        for (const QChar c : text.toLower()) {
            if (c.isLetterOrNumber()) {
                word += c;
            } else if (!word.isEmpty()) {
                set.insert(word);
                word.clear();
            }
        }
        if (!word.isEmpty()) set.insert(word);
        return set;
    };
    const QSet<QString> wa = words(a), wb = words(b);
    // A text without words counts as unlike everything, which also keeps the division below from
    // being 0 by 0.
    if (wa.isEmpty() || wb.isEmpty()) return 0;
    // intersect and unite change the set they are called on, so each works on a copy.
    const qsizetype common = QSet<QString>(wa).intersect(wb).size();
    const qsizetype all = QSet<QString>(wa).unite(wb).size();
    return double(common) / double(all);
}

// Oldest first, and shorter than two when the pet has spoken less.
QStringList World::lastTwoPetReplies() const {
    QStringList replies;
    for (const ChatMessage& m : memory.chat)
        if (!m.isUser) replies << m.text;
    return replies.size() <= 2 ? replies : replies.mid(replies.size() - 2);
}
