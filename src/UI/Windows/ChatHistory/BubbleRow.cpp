/*
 * Turns a chat message into what its row displays. petStyled() renders the markdown, links the
 * first mention of a saved file to its folder and then gives long words places to wrap; petHtml()
 * converts the result to HTML. caption() joins the message's age and source unless a footer
 * replaces both. withBoundedMarks() is a separate step that the other functions here do not apply.
 * Nothing is kept between calls but a compiled pattern.
 */
#include "UI/Windows/ChatHistory/BubbleRow.h"

#include <QDesktopServices>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

#include "Core/Text/MarkdownRenderer.h"
#include "Platform/Paths.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Text/StyledTextHtml.h"

namespace BubbleRow {

QColor userBubbleColor() {
    return DesignKit::isDarkAppearance() ? QColor::fromRgbF(1, 1, 1, 0.12) : QColor::fromRgbF(0.93, 0.94, 0.96, 1);
}

QString sourceLabel(const QString& source) {
    if (source == QLatin1String("cloud")) return QStringLiteral("☁️ cloud");
    if (source == QLatin1String("local")) return QStringLiteral("🏠 locale");
    if (source == QLatin1String("zero")) return QStringLiteral("0️⃣ zero");
    // Other sources appear under their own name, "worker" for instance.
    return source;
}

QString relativeTime(const QDateTime& date, const QDateTime& now) {
    const qint64 secs = date.secsTo(now);
    // A date in the future counts as now. The limits below are minutes of elapsed time, not
    // calendar days: 1440 is a day, 10080 a week. A message from 23:00 read at 01:00 is "2 ore
    // fa", and one 25 hours old is "ieri".
    const qint64 m = secs <= 0 ? 0 : secs / 60;
    if (m < 1) return QStringLiteral("ora");
    if (m < 60) return QString::number(m) + QStringLiteral(" min fa");
    if (m < 1440) return QString::number(m / 60) + QStringLiteral(" ore fa");
    if (m < 2880) return QStringLiteral("ieri");
    if (m < 10080) return QString::number(m / 1440) + QStringLiteral(" g fa");
    return QLocale(QStringLiteral("it_IT")).toString(date.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

std::optional<SavedFile> savedFileName(const ChatMessage& message) {
    // The name part takes no slash, dot or space, so "/tmp/note-1.md" yields "note-1.md".
    // Extensions match in lower case only.
    static const QRegularExpression re(
        QStringLiteral(R"([A-Za-z0-9_()\-]+\.(md|html|pdf|docx|txt|json|eaf|csv|rtf))"));
    const auto m = re.match(message.text);
    if (!m.hasMatch()) return std::nullopt;
    const QString base = Paths::documentsDir();
    const QString lower = message.text.toLower();
    QString folder = base;
    // The folder is inferred from the wording and the source, without looking at the disk. Order
    // matters: a worker's message that mentions a "Trascrizione" goes to the transcriptions
    // folder.
    if (lower.contains(QLatin1String("trascri"))) folder = base + QStringLiteral("/trascrizioni");
    else if (message.source == QStringLiteral("worker")) folder = base + QStringLiteral("/worker");
    else if (lower.contains(QLatin1String("lavor"))) folder = base + QStringLiteral("/worker");
    return SavedFile{m.captured(0), folder};
}

QString caption(const ChatMessage& message, const std::optional<QString>& footer, const QDateTime& now) {
    if (footer) return *footer;
    QString text = relativeTime(message.date, now);
    if (!message.isUser && message.source && !message.source->isEmpty())
        text += QStringLiteral(" · ") + sourceLabel(*message.source);
    return text;
}

QString withBreakOpportunities(const QString& text) {
    // Longer than any word a reader meets; past it, a break every so many characters.
    constexpr qsizetype kLongestWord = 40;
    constexpr qsizetype kStep = 16;
    const QChar zeroWidthSpace(0x200B);
    // An existing zero-width space counts as a break, so a word already split is judged by its
    // pieces.
    auto isBreak = [&](QChar c) { return c.isSpace() || c == zeroWidthSpace; };
    QString out;
    qsizetype copied = 0;  // text before this index is already in `out`
    for (qsizetype i = 0, n = text.size(); i < n;) {
        if (isBreak(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !isBreak(text.at(end))) ++end;
        // Length is counted in UTF-16 units here, but the steps below count whole characters.
        if (end - i > kLongestWord) {
            if (out.isEmpty()) out.reserve(text.size() + text.size() / kStep);
            out += QStringView(text).mid(copied, i - copied);
            const QString run = text.mid(i, end - i);
            // Grapheme boundaries keep an accent with its letter and a composed emoji in one
            // piece.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0, since = 0;
            while (characters.toNextBoundary() != -1) {
                const qsizetype at = characters.position();
                // A run of 50 letters gets breaks after 16, 32 and 48. The second test prevents
                // one at the very end, where a run of 48 would otherwise get its third.
                if (++since < kStep || at >= run.size()) continue;
                out += QStringView(run).mid(from, at - from);
                out += zeroWidthSpace;
                from = at;
                since = 0;
            }
            out += QStringView(run).mid(from);
            copied = end;
        }
        i = end;
    }
    // Any long run would have moved this past 0, so the text is unchanged.
    if (copied == 0) return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString withBoundedMarks(const QString& text) {
    QString out;
    bool dropped = false;
    qsizetype copied = 0;  // text before this index is already in `out`
    int marks = 0;         // on the character before
    for (qsizetype i = 0, n = text.size(); i < n;) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        // Some marks lie beyond the 16-bit range, so a surrogate pair is joined before its
        // category is looked up.
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const auto category = QChar::category(c);
        const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
        // Anything that is not a counted mark starts the count afresh, spacing marks included.
        marks = mark ? marks + 1 : 0;
        if (marks > kMaxMarksOnACharacter) {
            // Copies what precedes the surplus mark and skips the mark itself; for a second
            // surplus mark in a row the slice is empty.
            out += QStringView(text).mid(copied, i - copied);
            copied = i + units;
            dropped = true;
        }
        i += units;
    }
    if (!dropped) return text;
    out += QStringView(text).mid(copied);
    return out;
}

StyledText petStyled(const ChatMessage& message) {
    StyledText styled = MarkdownRenderer::attributed(message.text, kTextPointSize);
    if (const auto saved = savedFileName(message)) {
        // The first mention of the saved file links to its folder.
        for (auto& run : styled.runs) {
            // The name was found in the raw message but is sought in the rendered runs: one that
            // formatting splits across two runs gets no link, and a run that is already a link is
            // left alone.
            const qsizetype at = run.text.indexOf(saved->name);
            if (at < 0 || !run.link.isEmpty()) continue;
            // Copies, because erase() and insert() invalidate `run`; the loop must end after them
            // for the same reason. "Salvato in note.md!" becomes "Salvato in ", the linked
            // "note.md" and "!".
            StyledRun before = run, link = run, after = run;
            before.text = run.text.left(at);
            link.text = saved->name;
            link.link = QUrl::fromLocalFile(saved->folder).toString();
            link.underline = true;
            after.text = run.text.mid(at + saved->name.size());
            const auto pos = &run - styled.runs.data();
            styled.runs.erase(styled.runs.begin() + pos);
            styled.runs.insert(styled.runs.begin() + pos, {before, link, after});
            break;
        }
    }
    // Comes last, as a break inside a long file name would keep the search above from finding it.
    // Only the shown text is changed, not the link's target.
    for (auto& run : styled.runs) run.text = withBreakOpportunities(run.text);
    return styled;
}

QString petHtml(const ChatMessage& message, const QColor& textColor) {
    return StyledTextHtml::toHtml(petStyled(message), textColor);
}

void openLink(const QString& href) {
    // Links from a model open only for safe schemes; file links only for our own folders.
    const QUrl url(href);
    if (url.isLocalFile() || MarkdownRenderer::isOpenableLink(href)) QDesktopServices::openUrl(url);
}

}  // namespace BubbleRow
