/*
 * Builds the galaxy pages as HTML strings and the small scripts that later update them. build()
 * turns the bodies and links of a Data into JavaScript constants, wraps them in markup and ends
 * with kGalaxyScript, which reads those constants by name and runs the layout. emptyState() gives
 * a separate page that asks for the computation. The call and notice functions return JavaScript
 * for a page already loaded, and they reach it through element ids and window functions, so a
 * renamed id or function must change on both sides. No state is kept between calls.
 */
#include "Core/Pages/GalaxyPage.h"

#include <QStringList>

#include "Core/Pages/PageText.h"

namespace GalaxyPage {

// The script at the end of the page (GalaxyScript.cpp).
extern const char* const kGalaxyScript;

namespace {
// The script and the notices depend on some of these class names: "open" shows the side panel,
// "show" reveals the progress line and "active" lights a layer button. The live bar stops 300px
// from the right edge, because the open panel takes 280px plus a 10px margin there and would
// otherwise cover the recompute button. The bar itself ignores the pointer and its children take
// it back, so drags in the gaps between them still reach the canvas.
const char* const kGalaxyStyle = R"CSS(
:root { --bg: #1a1a25; --fg: #e8e4d8; --muted: #888; --accent: #ffae6b; --panel: rgba(20,20,30,0.92); }
* { box-sizing: border-box; }
html, body { position: fixed; inset: 0; margin: 0; overflow: hidden; background: var(--bg); color: var(--fg);
  font-family: -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif; }
canvas { position: absolute; inset: 0; width: 100%; height: 100%; cursor: grab; }
canvas:active { cursor: grabbing; }
.top { position: absolute; top: 10px; left: 10px; right: 300px; display: flex; flex-wrap: wrap; align-items: flex-start;
  gap: 6px 10px; pointer-events: none; }
.top.snapshot { right: 14px; }
.top > * { pointer-events: auto; }
.topleft { display: flex; flex-direction: column; align-items: flex-start; gap: 6px; min-width: 0; }
.info { font-size: 11px; color: var(--muted); background: var(--panel); padding: 6px 10px; border-radius: 6px; }
.tgbar { display: flex; flex-wrap: wrap; gap: 6px; background: rgba(20,20,30,0.85); padding: 6px 8px; border-radius: 6px; }
#recompute { margin-left: auto; flex: none; background: var(--accent); color: #0f0f15; border: none; border-radius: 6px;
  padding: 6px 12px; font-size: 11px; font-weight: 600; cursor: pointer; font-family: inherit; }
.pill { margin-left: auto; flex: none; background: var(--accent); color: #1a1a25; padding: 4px 10px; border-radius: 12px;
  font-size: 11px; font-weight: 700; letter-spacing: 0.04em; text-transform: uppercase; }
.progress { display: none; flex-basis: 100%; font-size: 11px; color: var(--fg); text-align: right; }
.progress.show { display: block; }
.progress span { background: var(--panel); padding: 5px 10px; border-radius: 6px; display: inline-block; }
.panel { position: absolute; top: 10px; right: 10px; width: 280px; background: var(--panel); border-radius: 8px;
  padding: 14px; border: 1px solid #2a2a35; display: none; max-height: calc(100vh - 20px); overflow-y: auto; }
.panel.open { display: block; }
.panel h3 { font-size: 14px; font-family: "SF Mono", Menlo, monospace; color: var(--accent); margin: 0 0 6px; }
.panel .meta { font-size: 11px; color: var(--muted); margin-bottom: 10px; }
.panel .neighbor { padding: 4px 8px; margin: 2px 0; background: rgba(255,255,255,0.04); border-radius: 4px;
  font-size: 11.5px; cursor: pointer; display: flex; justify-content: space-between; }
.panel .neighbor:hover { background: rgba(255,255,255,0.08); }
.neighbor .score { color: var(--accent); font-variant-numeric: tabular-nums; }
.panel .close { position: absolute; top: 8px; right: 10px; color: var(--muted); font-size: 18px; cursor: pointer; }
.panel .close:hover { color: var(--fg); }
.legend { position: absolute; bottom: 10px; left: 10px; background: var(--panel); padding: 8px 12px; border-radius: 6px;
  font-size: 10.5px; display: flex; flex-wrap: wrap; gap: 10px 14px; max-width: 60%; }
.legend .dot { display: inline-block; width: 8px; height: 8px; border-radius: 50%; margin-right: 4px; }
.tg { background: #2a2a35; color: var(--fg); border: none; border-radius: 4px; padding: 3px 8px; font-size: 11px;
  cursor: pointer; opacity: 0.55; font-family: inherit; white-space: nowrap; }
.tg.active { opacity: 1; background: #3a3a4a; }
)CSS";

// Joins items that are already complete JSON objects. Nothing is quoted or escaped here, so each
// caller does that first. An empty list gives "[]", which the script loops over without special
// handling.
QString galaxyJsonArray(const QStringList& items) { return QLatin1Char('[') + items.join(u',') + QLatin1Char(']'); }
}  // namespace

// The first rule that matches wins, so the order of the tests is part of the result. The returned
// number is an index into the list made by planetsFor(): the script looks up planets[regno], so a
// value must stay within 0 to 16. For example, category "system" with id "trash-empty" gives 4,
// because the id tests come before the "system" test, which would give 9.
int regnoIdx(const QString& category, const QString& id) {
    // True when the id contains one of the parts anywhere, with case taken into account. It is a
    // substring test, not a whole-word one, so a short part added here also matches inside longer
    // words.
    const auto has = [&](std::initializer_list<const char*> parts) {
        for (const char* p : parts)
            if (id.contains(QLatin1String(p))) return true;
        return false;
    };
    // Tested before the id rules, so a chitchat intent stays at 0 even when its id contains a word
    // such as "random".
    if (category == u"chitchat") return 0;
    // These categories also come before the id rules: a "macInfo" intent with id "ip-info" gives
    // 1, not the 2 that its id would give further down.
    if (category == u"macInfo" || category == u"macLive" || category == u"clipboard" || category == u"terminal") return 1;
    if (category == u"weather") return 2;
    if (has({"ping", "ip-info"})) return 2;
    if (has({"password", "uuid"})) return 3;
    if (has({"trash", "downloads"})) return 4;
    // Placed between id rules on purpose of precedence: an "evolution" id containing "uuid" has
    // already returned 3, while one containing "dice" returns 5 here and does not reach the next
    // test.
    if (category == u"evolution") return 5;
    if (has({"now-playing", "dice", "coin", "random"})) return 6;
    // These two categories come after the id rules, so they take just the intents whose id matched
    // none of the parts above.
    if (category == u"calendar" || category == u"system") return 9;
    // An unknown category with no matching id shares index 0 with chitchat, so each intent gets a
    // valid planet.
    return 0;
}

// Always returns 17 planets, whatever the length of `dna`. The position in the list is the
// planet's identity: regnoIdx() returns it, the script indexes by it, and it fixes the place on
// the ring, starting at the top and going clockwise. Reordering the planets therefore means
// changing regnoIdx() too.
std::vector<Planet> planetsFor(const std::vector<double>& dna) {
    // The three tables are parallel: entry i of each describes the same planet, and the loop below
    // reads exactly 17 from each. A new planet needs an entry in all three, a new loop bound, and
    // a weight in the DNA passed to updateDNACall().
    static const char* names[] = {"bio",     "cyber",    "fluid", "crystal",   "stellar", "ancient",
                                  "pop",     "steam",    "shadow", "academic", "fuoco",   "patchwork",
                                  "drago",   "brace",    "gatto", "astro",     "funghi"};
    static const char* emoji[] = {"🌿", "⚙️", "💧", "💎", "✨", "🏺", "🎭", "🕰️", "👻",
                                  "🧠", "🔥", "🧵", "🐉", "🐲", "🐈", "🧑🚀", "🍄"};
    // Colours must be "#rrggbb" or "#rgb", because the script appends two hex digits for
    // transparency. "#3aa67c" with "55" becomes "#3aa67c55"; a named colour or rgb() text would
    // not survive that.
    static const char* colors[] = {"#3aa67c", "#0fa9d6", "#4ec3e8", "#a76dd6", "#b876e0", "#c2a060",
                                   "#e85f9b", "#b87333", "#5a9a6f", "#9070d6", "#ff7320", "#d98ccc",
                                   "#2e9e73", "#e6522e", "#b88ce6", "#5261d1", "#d14d52"};
    std::vector<Planet> out;
    // Weights past the seventeenth are ignored and missing ones become 0: with three weights,
    // planets 3 to 16 get 0. The size is cast to int so that the comparison with i is signed on
    // both sides. The script treats a weight as a fraction: 0.25 draws a radius of 16 + 40 * 0.25
    // = 26 and the label "25%".
    for (int i = 0; i < 17; ++i)
        out.push_back({i, QString::fromUtf8(names[i]), QString::fromUtf8(emoji[i]), QString::fromLatin1(colors[i]),
                       i < int(dna.size()) ? dna[i] : 0.0});
    return out;
}

// Writes the document in reading order: style, canvas, top bar, panel and legend, then the data
// constants, then the program. The order matters because the program runs as soon as it is parsed
// and looks up its elements and constants at once. `snapshot` changes the top bar alone; the data
// and the program are the same for both uses.
QString build(const Data& d, bool snapshot) {
    using PageText::fixed3;
    using PageText::jsString;
    // One list per constant in the page. Each entry is a JSON object whose short keys ("cat", "s",
    // "k", "i") are the property names the script reads, so a key renamed here must be renamed
    // there.
    QStringList nodes, edges, pools, kinds, kindEdges, planets, dnaEdges;
    // The template puts no quotes around %1 and %2, so jsString() has to supply them. `size` sets
    // the drawn radius as 6 + min(10, 0.6 * sqrt(size)): 100 gives 12, and growth stops at 16.
    for (const Node& n : d.nodes)
        nodes << QStringLiteral("{\"id\":%1,\"cat\":%2,\"size\":%3}").arg(jsString(n.id), jsString(n.cat)).arg(n.size);
    // The ends are node ids. An edge naming an id that is not in the page is skipped by the
    // script. `s` is a score shown as a percentage, and it also stiffens the spring: the pull is
    // (distance - 90) * 0.025 * (0.5 + s), so closer intents settle nearer to each other. All
    // three values go in with one arg() call, which replaces them in a single pass.
    for (const Edge& e : d.edges)
        edges << QStringLiteral("{\"a\":%1,\"b\":%2,\"s\":%3}").arg(jsString(e.a), jsString(e.b), fixed3(e.s));
    // Ids are written bare; the script adds "pool:" in its lookup table so that a pool and an
    // intent may share an id. A `regno` with no planet behind it leaves the pool without a pull
    // and draws it grey.
    for (const Pool& p : d.pools)
        pools << QStringLiteral("{\"id\":%1,\"label\":%2,\"group\":%3,\"regno\":%4,\"count\":%5}")
                     .arg(jsString(p.id), jsString(p.label), jsString(p.group))
                     .arg(p.regno)
                     .arg(p.count);
    // Kinds get the prefix "kind:" in the script's lookup table in the same way. A count of 0 is
    // still drawn, since the radius uses count + 1: 0 gives 7 + 1.2 = 8.2 and 24 gives 7 + 1.2 * 5
    // = 13.
    for (const Kind& k : d.kinds)
        kinds << QStringLiteral("{\"id\":%1,\"label\":%2,\"regno\":%3,\"count\":%4}")
                     .arg(jsString(k.id), jsString(k.label))
                     .arg(k.regno)
                     .arg(k.count);
    // `k` is the bare kind id, because the script adds the "kind:" prefix itself, and `i` is an
    // intent id. The force on the intent is a fifth of the force on the kind, so a kind moves
    // towards its intents more than it drags them.
    for (const KindEdge& e : d.kindEdges)
        kindEdges << QStringLiteral("{\"k\":%1,\"i\":%2,\"s\":%3}").arg(jsString(e.k), jsString(e.i), fixed3(e.s));
    // The planets must be written in index order: the script finds one by its position in the
    // array, not by its "idx" field.
    for (const Planet& p : d.planets)
        planets << QStringLiteral("{\"idx\":%1,\"name\":%2,\"emoji\":%3,\"color\":%4,\"value\":%5}")
                       .arg(p.idx)
                       .arg(jsString(p.name), jsString(p.emoji), jsString(p.color), fixed3(p.value));
    // Ties an intent to its planet. The script keeps one planet per intent for drawing, the last
    // one listed, so an intent should appear once. An intent with no entry here starts out near
    // planet 0 and gets no line to a planet. The pull grows with the planet's weight: its factor
    // 0.07 * (0.4 + 1.6 * value) runs from 0.028 at weight 0 to 0.14 at weight 1.
    for (const DnaEdge& e : d.dnaEdges)
        dnaEdges << QStringLiteral("{\"intent\":%1,\"regno\":%2}").arg(jsString(e.intent)).arg(e.regno);

    // `info` is plain text and goes into markup, so it passes through PageText::html(), while
    // values that go into the script use jsString() instead. The two are not interchangeable.
    QString h;
    // The info line, the layer toggles and the recompute button share one top bar that wraps instead
    // of overlapping, whatever the length of the line and the width of the window.
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"it\"><head><meta charset=\"utf-8\"><title>Galaxy</title><style>") +
         QString::fromUtf8(kGalaxyStyle) + QStringLiteral("</style></head><body>\n<canvas id=\"cv\"></canvas>\n") +
         (snapshot ? QStringLiteral("<div class=\"top snapshot\">") : QStringLiteral("<div class=\"top\">")) +
         QStringLiteral("<div class=\"topleft\"><div class=\"info\">") + PageText::html(d.info) + QStringLiteral("</div>\n");
    // The buttons marked "active" must agree with the script's starting `visible` table: intent,
    // kind and planet on, pool off. A click flips the table and then sets the class from it. The
    // script finds the button as "tg-" plus the layer name. Hidden pools and kinds are left out of
    // the simulation as well as the drawing, whereas intents and planets keep moving while hidden.
    // The last two closing tags end the toggle bar and the left column, leaving the top bar open.
    h += QStringLiteral(
        "<div class=\"tgbar\">"
        "<button id=\"tg-intent\" class=\"tg active\" onclick=\"toggleLayer('intent')\">⭕ Intent</button>"
        "<button id=\"tg-pool\" class=\"tg\" onclick=\"toggleLayer('pool')\">🟨 Pool</button>"
        "<button id=\"tg-kind\" class=\"tg active\" onclick=\"toggleLayer('kind')\">🔺 Cresciute</button>"
        "<button id=\"tg-planet\" class=\"tg active\" onclick=\"toggleLayer('planet')\">🪐 Pianeti</button></div></div>\n");
    // Both branches end with the tag that closes the top bar. A snapshot gets neither the
    // recompute button nor the progress line, so nothing on it posts a compute message and
    // noticeScript() finds no element to fill. On the live page the button posts
    // {action:'compute'} to the WebKit message handler named "galaxy", the same message the
    // empty-state page sends.
    if (snapshot)
        h += QStringLiteral("<div class=\"pill\">⏱️ snapshot</div></div>");
    else
        h += QStringLiteral(
            "<button id=\"recompute\" onclick=\"window.webkit.messageHandlers.galaxy.postMessage({action:'compute'})\">"
            "🔄 Ricalcola tutto</button>\n<div class=\"progress\" id=\"progress\"><span id=\"progressLabel\"></span></div></div>");
    // The "dbg" box stays hidden until the script reports an error in it. These elements have to
    // exist before the script tag, because the script stores references to them when it starts and
    // fails on a missing one. closePanel() is called from the markup, so the script must keep it
    // on `window`.
    h += QStringLiteral(
        "\n<div id=\"dbg\" style=\"display:none;position:absolute;bottom:10px;right:10px;background:rgba(0,0,0,0.85);"
        "color:#0f0;font:11px 'SF Mono', Menlo, monospace;padding:8px 12px;border-radius:4px;max-width:380px;"
        "white-space:pre-line;border:1px solid #0f0;\"></div>\n"
        "<div class=\"panel\" id=\"panel\"><span class=\"close\" onclick=\"closePanel()\">✕</span><h3 id=\"pTitle\"></h3>"
        "<div class=\"meta\" id=\"pMeta\"></div><div id=\"pNeighbors\"></div></div>\n"
        "<div class=\"legend\" id=\"legend\"></div>\n<script>\n");
    // The constant names are the script's input and must match it. An absent ascension path is
    // written as a bare null, not as a quoted word; the script draws a centre symbol for "sage"
    // and "phoenix" and nothing for other values. The last constant has no semicolon here because
    // kGalaxyScript begins with one.
    h += QStringLiteral("const nodes = ") + galaxyJsonArray(nodes) + QStringLiteral(";\nconst edges = ") + galaxyJsonArray(edges) +
         QStringLiteral(";\nconst poolNodes = ") + galaxyJsonArray(pools) + QStringLiteral(";\nconst kindNodes = ") +
         galaxyJsonArray(kinds) + QStringLiteral(";\nconst kindIntentEdges = ") + galaxyJsonArray(kindEdges) +
         QStringLiteral(";\nconst planets = ") + galaxyJsonArray(planets) + QStringLiteral(";\nconst dnaEdges = ") +
         galaxyJsonArray(dnaEdges) + QStringLiteral(";\nconst ascensionPath = ") +
         (d.ascensionPath ? jsString(*d.ascensionPath) : QStringLiteral("null")) + QStringLiteral(";\nconst phoenixGen = ") +
         QString::number(d.phoenixGen);
    // The script text also closes the script, body and html tags, so it has to be the last thing
    // appended.
    h += QString::fromUtf8(kGalaxyScript);
    return h;
}

// A page of its own with none of the galaxy script, so updateDNACall() has no effect on it.
// Pressing the button disables it and posts the compute message; the page never enables it again
// by itself, and that is left to noticeScript(). The ids "progress", "progressLabel" and "go" are
// the ones noticeScript() looks for. Progress of 30 out of 120 sets the bar to 25%, and a total of
// 0 gives 0% instead of a division by zero.
QString emptyState() {
    return QStringLiteral(R"HTML(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8"><title>Galaxy</title><style>
:root { --bg: #0f0f15; --fg: #e8e4d8; --muted: #888; --accent: #ffae6b; }
html, body { margin: 0; height: 100%; background: var(--bg); color: var(--fg);
  font-family: -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif; }
body { display: flex; align-items: center; justify-content: center; }
.box { max-width: 480px; padding: 30px; text-align: center; }
h1 { font-size: 24px; color: var(--accent); }
p { font-size: 14px; line-height: 1.6; color: #bbb; }
#go { background: var(--accent); color: #0f0f15; border: none; border-radius: 6px; padding: 10px 22px; font-size: 14px;
  font-weight: 600; cursor: pointer; }
#go:hover { filter: brightness(1.1); }
#go:disabled { opacity: 0.5; cursor: wait; }
.progress { display: none; font-size: 12px; color: var(--muted); margin-top: 18px; }
.progress.show { display: block; }
.track { height: 4px; background: #222; border-radius: 2px; margin-top: 6px; overflow: hidden; }
#progressBar { width: 0; height: 100%; background: var(--accent); transition: width 0.3s; }
.note { font-size: 11.5px; color: var(--muted); margin-top: 18px; }
</style></head><body>
<div class="box">
<h1>🌌 Galaxy semantica</h1>
<p>Ogni intent del cervello di tarbik viene incorporato come vettore 768-dim, calcoliamo similarità coseno tra tutti
e disegniamo un grafo force-directed dove gli intent semanticamente simili si attraggono.</p>
<button id="go" onclick="compute()">🧬 Calcola embedding</button>
<div class="progress" id="progress"><span id="progressLabel">Calcolo in corso…</span>
<div class="track"><div id="progressBar"></div></div></div>
<div class="note">Serve il cervello acceso: il servizio embedding cloud oppure il server locale con il modello
"nomic-embed-text". Costa pochissimo e resta salvato su disco: si rifà solo al prossimo ricalcolo.</div>
</div>
<script>
function compute() {
  document.getElementById('go').disabled = true;
  document.getElementById('progress').classList.add('show');
  window.webkit.messageHandlers.galaxy.postMessage({action: "compute"});
}
window.updateProgress = function (done, total) {
  document.getElementById('progressLabel').textContent = 'Calcolo embedding… ' + done + ' / ' + total;
  document.getElementById('progressBar').style.width = (total > 0 ? done / total * 100 : 0) + '%';
};
</script>
</body></html>
)HTML");
}

// The script ignores the call unless the number of values equals its number of planets, so `dna`
// must hold 17 weights: unlike planetsFor(), nothing here pads a short list. An accepted call also
// wakes a sleeping simulation, because new weights change the pulls.
QString updateDNACall(const std::vector<double>& dna, const std::optional<QString>& path, int generation) {
    QStringList values;
    for (double v : dna) values << PageText::fixed3(v);
    // The "window.updateDNA &&" guard makes the call do nothing on a page that lacks the function,
    // such as the empty state, instead of raising an error. An absent path is sent as an empty
    // string, which the page treats as no path.
    return QStringLiteral("window.updateDNA && updateDNA([") + values.join(u',') + QStringLiteral("], ") +
           PageText::jsString(path.value_or(QString())) + QStringLiteral(", ") + QString::number(generation) +
           QStringLiteral(")");
}

// The page from build() defines no updateProgress, so the guard turns this into a no-op there; the
// bar moves on the empty-state page.
QString updateProgressCall(int done, int total) {
    return QStringLiteral("window.updateProgress && updateProgress(%1, %2)").arg(done).arg(total);
}

// Each element is checked before use because the pages differ: build()'s live page has the
// progress line but no "go" button, and a snapshot has neither. The wrapping function keeps p, l
// and g out of the page's global names. The text is set through textContent, so markup in it would
// be shown as written.
QString noticeScript(const QString& text) {
    return QStringLiteral(
               "(function(){var p=document.getElementById('progress');if(p)p.classList.add('show');"
               "var l=document.getElementById('progressLabel');if(l)l.textContent=") +
           PageText::jsString(text) + QStringLiteral(";var g=document.getElementById('go');if(g)g.disabled=false;})()");
}

QString noSourceNoticeScript() {
    return noticeScript(QStringLiteral(
        "Per accendere la mappa serve il cervello: la chiave cloud oppure il modello locale nomic-embed-text."));
}

// `place` is put in the middle of a sentence, followed by a full stop, so pass it without one of
// its own. The whole sentence is escaped once, inside noticeScript().
QString localSwitchOffNoticeScript(const QString& place) {
    return noticeScript(QStringLiteral("Il modello locale c'è, ma la memoria semantica è spenta: per accendere la mappa "
                                       "accendi ") +
                        place + QStringLiteral("."));
}

QString failedNoticeScript() {
    return noticeScript(QStringLiteral("Il cervello non ha risposto: nessun embedding calcolato. Riprova tra poco."));
}

}  // namespace GalaxyPage
