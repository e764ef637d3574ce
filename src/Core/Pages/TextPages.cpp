/*
 * Produces HTML as strings, in two separate ways. For Markdown, renderMarkdown sorts the input
 * line by line into blocks, passes their text through inlineFormat for escaping and inline marks,
 * and returns a fragment that wrapTextPage can set into a full page; personalityAsMarkdown writes
 * settings in the same small dialect. buildDNAHTML takes neither step: it joins a whole page
 * directly from the pet's state and the configuration, and escapes the free text it prints with
 * PageText::html.
 */
#include "Core/Pages/TextPages.h"

#include <QRegularExpression>
#include <QStringList>

#include "Core/Pages/PageText.h"

namespace TextPages {

namespace {
// Moves a to the first character kept and b to one past the last. A line of nothing but spaces and
// tabs ends with a equal to b and gives an empty string, which renderMarkdown treats as a block
// break.
QString textPagesTrim(const QString& line) {
    int a = 0, b = int(line.size());
    while (a < b && (line[a] == u' ' || line[a] == u'\t')) ++a;
    while (b > a && (line[b - 1] == u' ' || line[b - 1] == u'\t')) --b;
    return line.mid(a, b - a);
}
}  // namespace

// Expects raw text with the block marker already removed. It must run once per text: a second pass
// would escape the ampersands of the entities made by the first.
QString inlineFormat(const QString& line) {
    QString s = line;
    // The ampersand has to go first, since the replacements below add ampersands of their own. In
    // the other order a < would become &lt; and then &amp;lt;.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    // A double quote could end an attribute if a later step ever put text into one.
    s.replace(u'"', QStringLiteral("&quot;"));
    // Marks become tags only after the escaping, so the tags added here stay live while tags typed
    // in the text are shown as characters. Each pattern needs a closing mark and at least one
    // character between the two; otherwise the text stays as typed.
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression strong(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    // The lookbehind and lookahead reject an asterisk with another one on its outer side, so a
    // leftover double asterisk is not taken for emphasis.
    static const QRegularExpression em(QStringLiteral("(?<!\\*)\\*([^*]+)\\*(?!\\*)"));
    s.replace(code, QStringLiteral("<code>\\1</code>"));
    // Strong runs before emphasis. For ***a*** it takes the inner two asterisks on each side, and
    // the single ones left over then let the next step wrap the strong element in an em element.
    s.replace(strong, QStringLiteral("<strong>\\1</strong>"));
    s.replace(em, QStringLiteral("<em>\\1</em>"));
    return s;
}

// At most one block is pending between lines: either the collected lines of a paragraph, or an
// open list whose tag name is held in list. Each branch ends whatever cannot continue before it
// writes its own output, which keeps the elements in order and properly nested.
QString renderMarkdown(const QString& markdown) {
    QStringList out, paragraph;
    QString list;
    // Consecutive text lines are joined with a space into one paragraph, so an inline mark may
    // open on one line and close on the next. With nothing collected this does nothing, so callers
    // need no check.
    const auto flush = [&] {
        if (paragraph.isEmpty()) return;
        out << QStringLiteral("<p>") + inlineFormat(paragraph.join(u' ')) + QStringLiteral("</p>");
        paragraph.clear();
    };
    const auto closeList = [&] {
        if (list.isEmpty()) return;
        out << QStringLiteral("</") + list + QStringLiteral(">");
        list.clear();
    };
    // An item of the same kind continues the open list. A change from ul to ol closes the first
    // list before opening the second.
    const auto openList = [&](const QString& tag) {
        if (list == tag) return;
        closeList();
        out << QStringLiteral("<") + tag + QStringLiteral(">");
        list = tag;
    };
    // Only the text after the number is captured. The browser does the counting, so a list typed
    // as 3. and 4. is shown as 1. and 2.
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\.\\s+(.+)$"));
    for (const QString& raw : markdown.split(u'\n')) {
        const QString line = textPagesTrim(raw);
        if (line.isEmpty()) {
            flush();
            closeList();
        } else if (line == u"---" || line == u"***") {
            flush();
            closeList();
            out << QStringLiteral("<hr>");
        } else if (line.startsWith(QLatin1String("### ")) || line.startsWith(QLatin1String("## ")) ||
                   line.startsWith(QLatin1String("# "))) {
            // Longer markers are tested first, and the level doubles as the marker length: "###
            // Hi" gives 3, and mid(4) skips the three signs and the space. Four signs match none
            // of the prefixes and fall through to a paragraph.
            const int level = line.startsWith(QLatin1String("### ")) ? 3 : line.startsWith(QLatin1String("## ")) ? 2 : 1;
            flush();
            closeList();
            // arg fills only the tag pieces, before the text is joined in, so a %1 typed in a
            // heading is left alone.
            out << QStringLiteral("<h%1>").arg(level) + inlineFormat(line.mid(level + 1)) + QStringLiteral("</h%1>").arg(level);
        } else if (line.startsWith(QLatin1String("> "))) {
            flush();
            closeList();
            out << QStringLiteral("<blockquote>") + inlineFormat(line.mid(2)) + QStringLiteral("</blockquote>");
        } else if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* "))) {
            // The paragraph must be written before openList adds its tag, or it would land inside
            // the list.
            flush();
            openList(QStringLiteral("ul"));
            out << QStringLiteral("<li>") + inlineFormat(line.mid(2)) + QStringLiteral("</li>");
        } else if (const auto m = numbered.match(line); m.hasMatch()) {
            flush();
            openList(QStringLiteral("ol"));
            out << QStringLiteral("<li>") + inlineFormat(m.captured(1)) + QStringLiteral("</li>");
        } else {
            // Plain text ends an open list at once, even without a blank line between them; it is
            // not taken as a continuation of the last item.
            closeList();
            paragraph << line;
        }
    }
    // Input may end without a blank line, so the last paragraph or list is still pending here.
    flush();
    closeList();
    return out.join(u'\n');
}

// Uses only headings, dash items, bold and code marks, all of which renderMarkdown understands.
// The settings go in unescaped, because escaping is inlineFormat's job and doing it here as well
// would show entities as text.
QString personalityAsMarkdown(const PersonalitySettings& p) {
    QString md = QStringLiteral("# 🐾 ") + p.name + QStringLiteral("\n\n## ✨ Personalità\n\n") + p.personality +
                 QStringLiteral("\n\n## 🗣️ Stile parlato\n\n") + p.style + QStringLiteral("\n\n");
    // Without interests the heading is left out too, so no empty section appears.
    if (!p.interests.isEmpty()) {
        QStringList lines;
        for (const QString& i : p.interests) lines << QStringLiteral("- ") + i;
        md += QStringLiteral("## 🌟 Interessi\n\n") + lines.join(u'\n') + QStringLiteral("\n\n");
    }
    md += QStringLiteral("## ⚙️ Parametri\n\n");
    md += QStringLiteral("- **Talkativeness**: `") + QString::number(p.talkativeness, 'f', 2) +
          QStringLiteral("` (0=zitto, 1=chiacchierone)\n");
    md += QStringLiteral("- **Spontanee abilitate**: ") + (p.spontaneousEnabled ? QStringLiteral("sì ✅") : QStringLiteral("no ❌")) +
          QStringLiteral("\n");
    md += QStringLiteral("- **Intervallo spontanee**: ") + QString::number(qint64(p.spontaneousMinIntervalSec)) +
          QStringLiteral("s ÷ ") + QString::number(qint64(p.spontaneousMaxIntervalSec)) + QStringLiteral("s\n");
    return md;
}

// The title is plain text and is escaped here, but bodyHTML goes in unchanged and must already be
// HTML, such as the result of renderMarkdown. The dark scheme only redefines the colour variables,
// so a new rule should take its colours through var() to follow both schemes.
QString wrapTextPage(const QString& title, const QString& bodyHTML) {
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>") + PageText::html(title) +
           QStringLiteral(R"HTML(</title><style>
:root { --bg: #fafaf7; --fg: #2a2a28; --accent: #f08a4b; --muted: #888; --code-bg: #f0eee8; --hr: #d8d4c8; --quote: #6a6a66; }
@media (prefers-color-scheme: dark) { :root { --bg: #1c1b1a; --fg: #e8e4d8; --accent: #ffae6b; --muted: #888; --code-bg: #2a2826;
  --hr: #3a3735; --quote: #aaa6a0; } }
body { font-family: -apple-system, BlinkMacSystemFont, "SF Pro Text", "Helvetica Neue", sans-serif; font-size: 14px;
  line-height: 1.65; padding: 32px 40px 60px; background: var(--bg); color: var(--fg); margin: 0; }
h1 { font-size: 28px; font-weight: 800; color: var(--accent); margin: 0 0 18px; letter-spacing: -0.01em; }
h2 { font-size: 19px; font-weight: 700; margin: 28px 0 10px; border-bottom: 1px solid var(--hr); padding-bottom: 4px;
  letter-spacing: -0.005em; }
h3 { font-size: 15px; font-weight: 700; margin: 20px 0 8px; }
p { margin: 8px 0 12px; }
ul, ol { margin: 8px 0 14px; padding-left: 26px; }
li { margin: 3px 0; }
li::marker { color: var(--accent); }
strong { font-weight: 700; color: var(--fg); }
em { color: var(--quote); }
code { background: var(--code-bg); padding: 1.5px 6px; border-radius: 4px; font-family: "SF Mono", Menlo, monospace; font-size: 12.5px; }
blockquote { border-left: 3px solid var(--accent); margin: 12px 0; padding: 4px 14px; color: var(--quote); font-style: italic; }
hr { border: none; border-top: 1px solid var(--hr); margin: 24px 0; }
</style></head><body>
)HTML") + bodyHTML +
           QStringLiteral("\n</body>\n</html>\n");
}

// The current time is a parameter, so the same arguments give the same page. presetName only picks
// a label; the speed of aging comes from config.
QString buildDNAHTML(const PetStats& s, const EvolutionConfig& config, const QString& presetName, const QDateTime& now) {
    static const char* emoji[] = {"🌿", "⚙️", "💧", "💎", "✨", "🏺", "🎭", "🕰️", "👻", "🧠", "🔥", "🧵", "🐉", "🐲", "🐈", "🧑🚀", "🍄"};
    static const char* label[] = {"Bio",     "Cyber", "Fluid", "Crystal",   "Stellar", "Ancient", "Pop",   "Steam", "Shadow",
                                  "Academic", "Fuoco", "Patchwork", "Drago", "Brace",   "Gatto",   "Astro", "Funghi"};
    static const char* color[] = {"#3aa67c", "#0fa9d6", "#4ec3e8", "#a76dd6", "#b876e0", "#c2a060", "#e85f9b", "#b87333", "#5a9a6f",
                                  "#9070d6", "#ff7320", "#d98ccc", "#2e9e73", "#e6522e", "#b88ce6", "#5261d1", "#d14d52"};
    // The strict comparison keeps the earliest index on a tie, so exactly one entry is dominant;
    // when all values are equal, that is index 0.
    int dominant = 0;
    for (int i = 1; i < int(s.dna.size()); ++i)
        if (s.dna[i] > s.dna[dominant]) dominant = i;
    QString rows;
    // The three tables are read with the same index and hold 17 entries each. A new one must go
    // into all of them at the same position, and this bound and the number in the page heading
    // must follow. Entries beyond the end of a shorter dna count as 0.
    for (int i = 0; i < 17; ++i) {
        const double w = i < int(s.dna.size()) ? s.dna[i] : 0.0;
        // The cast cuts off the fraction, so 0.127 shows as 12% and the rows may add up to less
        // than 100. Only the bar has a minimum: a share of 0.005 prints 0% but gets a width of 2%,
        // so that it stays visible.
        const int pct = int(w * 100);
        const bool top = i == dominant;
        rows += QStringLiteral("<div class=\"row\" style=\"") +
                (top ? QStringLiteral("border:2px solid #ffae6b;box-shadow:0 0 10px #ffae6b88") : QStringLiteral("border:1px solid #2a2a35")) +
                QStringLiteral("\"><div class=\"label\">") + QString::fromUtf8(emoji[i]) + QStringLiteral(" <b>") +
                QString::fromUtf8(label[i]) + QStringLiteral("</b>") + (top ? QStringLiteral(" 👑") : QString()) +
                QStringLiteral("</div><div class=\"track\"><div class=\"bar\" style=\"width:") + QString::number(std::max(pct, 2)) +
                QStringLiteral("%;background:") + QString::fromLatin1(color[i]) + QStringLiteral("\"></div></div><div class=\"num\">") +
                QString::number(pct) + QStringLiteral("%</div></div>");
    }
    // Real seconds are scaled by the multiplier and then turned into days: 43200 seconds at a
    // multiplier of 4 give 172800 / 86400, shown as 2.0gg.
    const double age = double(s.bornAt.secsTo(now)) * config.agingMultiplier / 86400.0;
    // A name that matches no preset leaves the optional empty and keeps the Standard label. The
    // name itself is never printed, so it needs no escaping.
    const std::optional<EvolutionConfig::Preset> preset = EvolutionConfig::presetFromRawValue(presetName);
    QString presetLabel = QStringLiteral("🌱 Standard");
    if (preset) {
        switch (*preset) {
        case EvolutionConfig::Preset::mayfly: presetLabel = QStringLiteral("🦋 Effimera"); break;
        case EvolutionConfig::Preset::fast: presetLabel = QStringLiteral("⚡ Veloce"); break;
        case EvolutionConfig::Preset::standard: break;
        case EvolutionConfig::Preset::slow: presetLabel = QStringLiteral("🐢 Lenta"); break;
        case EvolutionConfig::Preset::eternal: presetLabel = QStringLiteral("♾️ Eterna"); break;
        }
    }
    QString ascension;
    if (s.ascensionPath) {
        // Any path other than "sage" is shown as the phoenix.
        const bool sage = *s.ascensionPath == u"sage";
        ascension = QStringLiteral("<div class=\"card ascension\"><h3>") + (sage ? QStringLiteral("🧙") : QStringLiteral("🔥")) +
                    QStringLiteral(" Asceso — via del ") + (sage ? QStringLiteral("Saggio") : QStringLiteral("Fenice")) +
                    QStringLiteral("</h3><p>Phoenix generations: <b>") + QString::number(s.phoenixGenerations) +
                    QStringLiteral("</b></p>");
        if (s.legacyTrait) ascension += QStringLiteral("<p>Legacy trait: <b>") + PageText::html(*s.legacyTrait) + QStringLiteral("</b></p>");
        // The card is closed only here, so that the optional trait line falls inside it.
        ascension += QStringLiteral("</div>");
    } else if (s.currentEra >= 4) {
        // This invitation appears only while no path is set; before era 4 the string stays empty
        // and the page has no card.
        ascension = QStringLiteral("<div class=\"card ascension\"><h3>⏳ Era 4 — pronto per ascensione</h3><p>Tarbik può "
                                   "scegliere: 🧙 Saggio (stasi onnisciente) o 🔥 Fenice (rinascita).</p></div>");
    }
    // Both arguments are inserted as they are. The calls below pass only numbers and fixed labels;
    // free text would have to go through PageText::html first.
    const auto stat = [](const QString& num, const QString& lbl) {
        return QStringLiteral("<div class=\"stat\"><div class=\"num\">") + num + QStringLiteral("</div><div class=\"lbl\">") +
               lbl + QStringLiteral("</div></div>");
    };
    // Names are escaped one by one before they are joined. An empty list later selects both the
    // muted colour and the replacement sentence.
    QStringList worn;
    for (const QString& a : s.equippedAccessories) worn << PageText::html(a);
    // The parts are joined with + rather than filled in through arg, so percent signs in the
    // styles and in the inserted text have no special meaning. Today's intake is converted from
    // bytes to KB while the limit is printed in MB: 3145728 bytes show as 3072 KB, which equals a
    // limit of 3 MB.
    return QStringLiteral(R"HTML(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8"><title>DNA</title><style>
:root { --bg: #fafaf7; --fg: #2a2a28; --muted: #7a7a76; --hr: #e0dccc; --card: #fff; --accent: #f08a4b; --track: rgba(0,0,0,0.06); }
@media (prefers-color-scheme: dark) { :root { --bg: #1a1a18; --fg: #e8e4d8; --muted: #888583; --hr: #2e2c28; --card: #252320;
  --track: rgba(255,255,255,0.06); } }
body { background: var(--bg); color: var(--fg); font: 13px -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif;
  padding: 24px 32px 40px; margin: 0; }
h1 { font-size: 22px; color: var(--accent); }
h2 { font-size: 14px; text-transform: uppercase; letter-spacing: 0.05em; color: var(--muted); margin: 20px 0 10px; }
.hero { display: flex; flex-wrap: wrap; gap: 14px; margin-bottom: 20px; }
.stat { flex: 1; min-width: 140px; background: var(--card); border: 1px solid var(--hr); border-radius: 8px; padding: 12px 14px; }
.stat .num { font-size: 20px; font-weight: 700; color: var(--accent); font-variant-numeric: tabular-nums; }
.stat .lbl { font-size: 10.5px; text-transform: uppercase; color: var(--muted); letter-spacing: 0.04em; }
.row { display: flex; align-items: center; gap: 12px; padding: 8px 12px; margin-bottom: 4px; background: var(--card); border-radius: 6px; }
.label { width: 130px; font-size: 12.5px; }
.track { flex: 1; height: 14px; border-radius: 7px; background: var(--track); }
.bar { height: 100%; border-radius: 7px; transition: width 0.3s; }
.row .num { width: 46px; text-align: right; font-variant-numeric: tabular-nums; font-size: 12px; color: var(--muted); }
.card { background: var(--card); border: 1px solid var(--hr); border-radius: 8px; padding: 14px 18px; margin-top: 18px; }
.card h3 { font-size: 15px; color: var(--accent); margin: 0 0 6px; }
.card p { font-size: 12.5px; margin: 4px 0; }
.card.ascension { border-left: 4px solid var(--accent); }
.live { display: inline-block; width: 8px; height: 8px; border-radius: 50%; background: #3aa67c; margin-right: 6px;
  animation: pulse 1.5s infinite; }
@keyframes pulse { 0%, 100% { opacity: 1; } 50% { opacity: 0.35; } }
small { color: var(--muted); font-size: 11px; }
</style></head><body>
<h1>🧬 DNA &amp; Evoluzione <span class="live"></span><small>live · refresh 2s</small></h1>
<div class="hero">)HTML") +
           stat(QStringLiteral("Era ") + QString::number(s.currentEra), QStringLiteral("stadio vita")) +
           stat(QString::number(age, 'f', 1) + QStringLiteral("gg"), QStringLiteral("età virtuale")) +
           stat(QStringLiteral("×") + QString::number(config.agingMultiplier, 'f', 2), QStringLiteral("aging · ") + presetLabel) +
           stat(QString::number(s.filesEaten), QStringLiteral("file mangiati")) +
           stat(QString::number(s.carrots), QStringLiteral("carote 🥕")) + stat(QString::number(s.xp), QStringLiteral("XP")) +
           QStringLiteral("</div>\n<h2>Vettore DNA (17 regni)</h2>\n") + rows +
           QStringLiteral("\n<h2>Accessori equipaggiati</h2>\n<p style=\"margin:0;color:") +
           (worn.isEmpty() ? QStringLiteral("var(--muted)") : QStringLiteral("var(--fg)")) + QStringLiteral("\">") +
           (worn.isEmpty() ? QStringLiteral("Nessun accessorio.") : worn.join(QStringLiteral(" · "))) +
           QStringLiteral(" <small>(slot ") + QString::number(s.accessorySlots) + QStringLiteral(" max)</small></p>\n") + ascension +
           QStringLiteral("\n<h2>Daily intake</h2>\n<p>Oggi: <b>") + QString::number(s.dailyByteIntake / 1024) +
           QStringLiteral(" KB</b> / limite <b>") + QString::number(config.dailyIntakeLimitMB) +
           QStringLiteral(" MB</b></p>\n</body></html>\n");
}

}  // namespace TextPages
