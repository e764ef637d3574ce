#include "Brain/Cleanup/ReplyCleanup.h"

#include <vector>

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace ReplyCleanupDetail {

// Spaces and tabs only: a fenced line keeps everything else it carries.
QString trimSpacesAndTabs(const QString& line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(line.at(begin))) ++begin;
    while (end > begin && blank(line.at(end - 1))) --end;
    return line.mid(begin, end - begin);
}

QRegularExpression pattern(const char* source, bool caseInsensitive) {
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QString::fromUtf8(source), options);
}

struct Patterns {
    // A Markdown heading.
    QRegularExpression heading = pattern(R"(^#{1,6}\s)", false);
    // A line that is only a label, a section title or a reasoning header.
    QRegularExpression label = pattern(
        R"(^\s*(?:[\*_]{0,2})(?:📝|📜|🎯|🔍|🌟|📏|✅|⚠️)?\s*(?:(?:Diario del Tarbik|Sezione|Riga|La mia riga|I miei interessi|Note? dettat[ae] dal mio umano|Cosa (?:hai|ho) imparato|Da evitare|Riassunto delle risposte precedenti|Obiettivo della risposta(?: attuale)?|Analisi della richiesta|Formato della risposta|Ecco la risposta|Risposta|La mia memoria|Ultime conversazioni[^:]*)\s*(?:[\*_]{0,2})\s*[:.]?|(?:Nota|UTENTE|IO)\s*(?:[\*_]{0,2})\s*:)\s*(?:[\*_]{0,2})\s*$)",
        true);
    // An echoed field of the diary schema or of the transcript, with its value.
    QRegularExpression echoedField =
        pattern(R"(^\s*(?:[\*_]{0,2})(?:📝|📜)?\s*(?:Sezione|Riga|La mia riga|UTENTE|IO)\s*(?:[\*_]{0,2})\s*:\s*\S)", true);
    // A note about the diary or one of its lines.
    QRegularExpression diaryNote = pattern(R"(^\s*(?:[\*_]{0,2})Nota\s*(?:[\*_]{0,2})\s*:.*\b(?:diario|riga)\b)", true);
    QRegularExpression whitespaceRun = pattern(R"(\s+)", false);
    QRegularExpression bold = pattern(R"(\*\*([^*]+)\*\*)", false);
    QRegularExpression bullet = pattern(R"((?m)^\s*[\*•]\s+)", false);
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

bool isDroppedOutsideFence(const QString& t) {
    const Patterns& p = patterns();
    if (p.heading.match(t).hasMatch()) return true;
    if (t == u"---" || t == u"***" || t == u"___" || t == u"—") return true;
    if (t.startsWith(QStringLiteral("📔 annotato nel diario"))) return true;
    return p.label.match(t).hasMatch() || p.echoedField.match(t).hasMatch() || p.diaryNote.match(t).hasMatch();
}

}  // namespace ReplyCleanupDetail

std::optional<QString> cleanupLLMResponse(const QString& text) {
    QString t = text.trimmed();
    const bool straight = t.startsWith(u'"') && t.endsWith(u'"');
    const bool curly = t.startsWith(u'“') && t.endsWith(u'”');
    if (straight || curly) t = t.size() <= 1 ? QString() : t.mid(1, t.size() - 2);
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<QString> cleanupLocalModelResponse(const QString& text) {
    using namespace ReplyCleanupDetail;
    const std::optional<QString> light = cleanupLLMResponse(text);
    if (!light) return std::nullopt;

    // Filter the lines; fenced content passes untouched but the fences themselves go.
    QStringList kept;
    bool inFence = false;
    for (const QString& line : light->split(u'\n')) {
        const QString t = trimSpacesAndTabs(line);
        if (t.startsWith(QStringLiteral("```"))) {
            inFence = !inFence;
            continue;
        }
        if (inFence) {
            kept << line;
            continue;
        }
        if (isDroppedOutsideFence(t)) continue;
        kept << t;
    }

    // Paragraphs are separated by empty lines.
    QStringList paragraphs;
    QStringList current;
    auto closeParagraph = [&] {
        const QString paragraph = current.join(u'\n').trimmed();
        if (!paragraph.isEmpty()) paragraphs << paragraph;
        current.clear();
    };
    for (const QString& line : kept) {
        if (line.isEmpty()) closeParagraph();
        else current << line;
    }
    closeParagraph();

    // A small model that starts repeating itself has nothing more to say.
    QStringList unique;
    QStringList seen;
    for (const QString& paragraph : paragraphs) {
        const QString key = paragraph.toLower().replace(patterns().whitespaceRun, QStringLiteral(" "));
        if (seen.contains(key)) break;
        seen << key;
        unique << paragraph;
    }

    // Stuttered lines inside a paragraph collapse to one.
    for (QString& paragraph : unique) {
        QStringList lines;
        for (const QString& line : paragraph.split(u'\n')) {
            if (!lines.isEmpty() && lines.last().toLower() == line.toLower()) continue;
            lines << line;
        }
        paragraph = lines.join(u'\n');
    }

    QString joined = unique.join(QStringLiteral("\n\n"));
    joined.replace(patterns().bold, QStringLiteral("\\1"));
    joined.remove(QStringLiteral("**"));
    joined.remove(patterns().bullet);
    joined = joined.trimmed();
    if (joined.isEmpty()) return std::nullopt;
    return joined;
}

QString capReplyForMemory(const QString& text, int maxChars) {
    const QString trimmed = text.trimmed();
    // Offsets (in UTF-16 units) where each user-perceived character starts, plus the end.
    std::vector<qsizetype> starts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    for (qsizetype at = graphemes.position(); at >= 0; at = graphemes.toNextBoundary()) starts.push_back(at);
    if (starts.empty() || starts.back() != trimmed.size()) starts.push_back(trimmed.size());
    const qsizetype count = qsizetype(starts.size()) - 1;
    const qsizetype limit = std::max(0, maxChars);
    if (count <= limit) return trimmed;

    const QString cut = trimmed.left(starts[size_t(limit)]);
    auto characterAt = [&](qsizetype i) { return cut.mid(starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)]); };
    for (qsizetype i = limit - 1; i >= 0; --i) {
        const QString c = characterAt(i);
        if (c == u"." || c == u"!" || c == u"?") {
            if (i > limit / 2) return cut.left(starts[size_t(i) + 1]);
            break;
        }
    }
    for (qsizetype i = limit - 1; i >= 0; --i) {
        if (characterAt(i) == u" ") return cut.left(starts[size_t(i)]) + QStringLiteral("…");
    }
    return cut + QStringLiteral("…");
}

bool isServiceNote(const QString& reply) {
    const QString t = reply.trimmed();
    if (!t.startsWith(QLatin1Char('(')) || !t.endsWith(QLatin1Char(')'))) return false;
    static const QStringList openings = {QStringLiteral("(Gemini"), QStringLiteral("(modello "), QStringLiteral("(il modello "),
                                         QStringLiteral("(Claude ")};
    for (const QString& opening : openings)
        if (t.startsWith(opening)) return true;
    return false;
}
