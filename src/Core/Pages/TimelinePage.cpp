/*
 * Turns a list of snapshot entries into one self-contained Italian HTML page, with its styles and
 * script inline. build() makes the variable part first, either a notice for an empty list or one
 * card per entry, and then sets it between a fixed head and a fixed script. relativeAge() supplies
 * the age on each card. Both take the current time as a parameter, so the same arguments give the
 * same ages. A click on a card goes back to the host through a WebKit message handler.
 */
#include "Core/Pages/TimelinePage.h"

#include <QLocale>

#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Core/Pages/PageText.h"

namespace TimelinePage {

// Integer division rounds down to whole units: 7199 s gives "1h fa" and 86400 s gives "1gg fa". A
// moment later than `now` makes t negative, which the first test also turns into "ora".
QString relativeAge(const QDateTime& when, const QDateTime& now) {
    const qint64 t = when.secsTo(now);
    if (t < 60) return QStringLiteral("ora");
    if (t < 3600) return QString::number(t / 60) + QStringLiteral("min fa");
    if (t < 86400) return QString::number(t / 3600) + QStringLiteral("h fa");
    return QString::number(t / 86400) + QStringLiteral("gg fa");
}

QString build(const std::vector<GalaxyTimelineEntry>& entries, const QDateTime& now) {
    // Fixes the language of the weekday and month names, so the dates match the Italian text
    // around them whatever the system locale is.
    const QLocale it(QStringLiteral("it_IT"));
    QString body;
    if (entries.empty()) {
        body = QStringLiteral(
            "<div class=\"empty\"><h2>⏱️ Nessuno snapshot ancora</h2>"
            "<p>Premi <b>🔄 Ricalcola tutto</b> nella tab Galaxy per creare il primo snapshot.</p>"
            "<p>Ogni ricalcolo salva una fotografia della \"mente\" del pet in quel momento (embedding, DNA, ascensione): "
            "col tempo vedrai come evolve tarbik.</p></div>");
    }
    // Keeps the order of the caller and does not sort. With no entries the loop adds nothing and
    // the notice stands alone.
    for (size_t i = 0; i < entries.size(); ++i) {
        const GalaxyTimelineEntry& e = entries[i];
        // The name travels as data, never as code: the click handler reads it from an attribute.
        body += QStringLiteral("<div class=\"snap\" data-file=\"") + PageText::html(e.filename) +
                QStringLiteral("\" onclick=\"openSnap(this.dataset.file)\">\n");
        // The badge goes by position, not by timestamp, so the list must arrive newest first.
        if (i == 0) body += QStringLiteral("  <div class=\"badge\">più recente</div>\n");
        body += QStringLiteral("  <div class=\"snap-when\">") +
                PageText::html(it.toString(e.timestamp.toLocalTime(), QStringLiteral("dddd d MMMM yyyy, HH:mm"))) +
                QStringLiteral("</div>\n  <div class=\"snap-age\">") + relativeAge(e.timestamp, now) +
                QStringLiteral("</div>\n  <div class=\"snap-stats\">\n    🧠 ") + QString::number(e.nIntents) +
                QStringLiteral(" intent &nbsp;·&nbsp;\n    🟨 ") + QString::number(e.nPools) +
                QStringLiteral(" pool &nbsp;·&nbsp;\n    🔺 ") + QString::number(e.nKinds) +
                QStringLiteral(" cresciute\n  </div>\n  <div class=\"snap-model\">embedding: ") + PageText::html(e.modelName) +
                QStringLiteral("</div>\n</div>");
    }
    // The pieces are joined with + rather than filled in through arg(), so a "%1" inside a file or
    // model name stays plain text. The script posts to the handler named "timeline" with the keys
    // action and filename; the receiving side must use the same names.
    return QStringLiteral(R"HTML(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8"><title>Timeline</title><style>
:root { --bg: #fafaf7; --fg: #2a2a28; --muted: #7a7a76; --hr: #e0dccc; --card: #fff; --card-hover: #fff8ee; --accent: #f08a4b; }
@media (prefers-color-scheme: dark) { :root { --bg: #1a1a18; --fg: #e8e4d8; --muted: #888583; --hr: #2e2c28; --card: #252320;
  --card-hover: #2e2a23; --accent: #ffae6b; } }
body { background: var(--bg); color: var(--fg); font: 13px -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif;
  padding: 24px 32px; margin: 0; }
h1 { font-size: 22px; color: var(--accent); }
.sub { font-size: 12px; color: var(--muted); margin-bottom: 24px; }
.snap { position: relative; background: var(--card); border: 1px solid var(--hr); border-radius: 8px; padding: 14px 16px;
  margin-bottom: 10px; cursor: pointer; transition: all 0.15s; }
.snap:hover { background: var(--card-hover); border-color: var(--accent); transform: translateX(3px); }
.snap-when { font-size: 14px; font-weight: 600; }
.snap-age { font-size: 11px; color: var(--muted); margin-top: 2px; }
.snap-stats { font-size: 12px; margin-top: 8px; }
.snap-model { font-size: 10.5px; color: var(--muted); font-family: "SF Mono", Menlo, monospace; margin-top: 4px; }
.badge { position: absolute; top: 10px; right: 14px; background: var(--accent); color: #fff; font-weight: 700; font-size: 10px;
  text-transform: uppercase; letter-spacing: 0.05em; padding: 2px 8px; border-radius: 10px; }
.empty { text-align: center; color: var(--muted); padding: 60px 20px; }
.empty h2 { font-size: 18px; color: var(--fg); }
.empty p { line-height: 1.6; max-width: 480px; margin: 8px auto; }
</style></head><body>
<h1>⏱️ Timeline della galaxy</h1>
<p class="sub">Ogni snapshot cattura lo stato cognitivo del pet in quel momento. Click su uno per visualizzarlo nella sua galaxy storica.</p>
)HTML") + body +
           QStringLiteral(R"HTML(
<script>
function openSnap(filename) { window.webkit.messageHandlers.timeline.postMessage({action: "open", filename: filename}); }
</script>
</body></html>
)HTML");
}

}  // namespace TimelinePage
