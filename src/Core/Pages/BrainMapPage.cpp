/*
 * Builds one self-contained HTML page for browsing intents, grown lines and static pools. build()
 * writes its three lists out as JavaScript arrays and sets them between two fixed texts: a head
 * that stops in the middle of an assignment, and a script that starts by ending one. From then on
 * everything runs in the browser. The script draws the sidebar once, and each click or search
 * redraws part of the page from those three arrays. The field names written by build() and read by
 * the script are a contract between the two halves, so a rename has to be made in both.
 */
#include "Core/Pages/BrainMapPage.h"

#include "Core/Pages/PageText.h"

namespace BrainMapPage {

namespace {
// The text stops right after "const intents = " inside an open script element, so whatever is
// appended next must be a JavaScript expression. The script fills the two empty divs by their ids,
// "sidebar" and "main", and sets the class names styled here: "active" marks the chosen sidebar
// row, while "seed" and "gen" give a phrase its blue or green edge. Colours go through variables
// so that the dark scheme only has to replace the variables; the script's inline styles use
// --muted too, so that name must stay. The raw string ends at the first )HTML" in the text.
const char* const kBrainMapHead = R"HTML(<!DOCTYPE html>
<html lang="it"><head><meta charset="utf-8"><title>Mappa cervello</title><style>
:root { --bg: #fafaf7; --fg: #2a2a28; --muted: #7a7a76; --hr: #e0dccc; --card: #fff; --card-hover: #fff8ee; --accent: #f08a4b; }
@media (prefers-color-scheme: dark) { :root { --bg: #1a1a18; --fg: #e8e4d8; --muted: #888583; --hr: #2e2c28; --card: #252320;
  --card-hover: #2e2a23; --accent: #ffae6b; } }
html, body { margin: 0; height: 100%; background: var(--bg); color: var(--fg); }
.app { display: grid; grid-template-columns: 220px 1fr; height: 100vh; font: 13px -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif; }
.sidebar { background: var(--card); border-right: 1px solid var(--hr); overflow-y: auto; padding: 14px 0; }
.sidebar h3 { font-size: 11px; text-transform: uppercase; color: var(--muted); letter-spacing: 0.05em; margin: 14px 16px 6px; }
.cat-item { padding: 7px 16px; cursor: pointer; display: flex; justify-content: space-between; align-items: center;
  border-left: 3px solid transparent; gap: 6px; }
.cat-item:hover { background: var(--card-hover); }
.cat-item.active { border-left-color: var(--accent); background: var(--card-hover); font-weight: 600; }
.cat-dot { width: 8px; height: 8px; border-radius: 50%; display: inline-block; margin-right: 6px; }
.cat-count { font-size: 11px; color: var(--muted); font-variant-numeric: tabular-nums; }
.main { padding: 18px 24px 32px; overflow-y: auto; }
.crumb { font-size: 12px; color: var(--muted); margin-bottom: 10px; }
.crumb a { color: var(--accent); cursor: pointer; text-decoration: none; }
.search { width: 100%; box-sizing: border-box; padding: 8px 12px; font-size: 13px; border: 1px solid var(--hr); border-radius: 6px;
  background: var(--card); color: var(--fg); margin-bottom: 14px; }
.stats { display: flex; flex-wrap: wrap; gap: 12px; margin-bottom: 14px; }
.stat { flex: 1; min-width: 110px; padding: 10px 14px; background: var(--card); border-radius: 6px; border: 1px solid var(--hr); }
.stat .num { font-size: 22px; font-weight: 700; color: var(--accent); }
.stat .lbl { font-size: 11px; text-transform: uppercase; color: var(--muted); }
.intent-grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(260px, 1fr)); gap: 10px; }
.intent-card { background: var(--card); border: 1px solid var(--hr); border-radius: 6px; padding: 10px 12px; cursor: pointer; }
.intent-card:hover { background: var(--card-hover); }
.intent-id { font-size: 12.5px; font-weight: 600; font-family: "SF Mono", Menlo, monospace; }
.intent-meta { font-size: 11px; color: var(--muted); display: flex; justify-content: space-between; font-variant-numeric: tabular-nums; }
.gen-badge { color: #3aa67c; font-weight: 600; }
.phrase-list { display: flex; flex-direction: column; gap: 2px; }
.phrase-section { font-size: 11px; text-transform: uppercase; color: var(--muted); margin: 14px 0 6px; }
.phrase { padding: 4px 10px; font-size: 12.5px; border-left: 2px solid; border-radius: 0 4px 4px 0; }
.phrase.seed { border-color: #5e7ad0; }
.phrase.gen { border-color: #3aa67c; background: rgba(58,166,124,0.05); }
.search-result { padding: 6px 10px; cursor: pointer; border-bottom: 1px solid var(--hr); }
.search-result:hover { background: var(--card-hover); }
.where { font-size: 11px; color: var(--muted); }
mark { background: var(--accent); color: #fff; padding: 0 2px; border-radius: 2px; }
</style></head><body>
<div class="app"><div class="sidebar" id="sidebar"></div><div class="main" id="main"></div></div>
<script>
const intents = )HTML";

// The leading semicolon ends the "const pools" statement that build() leaves open. Setting
// innerHTML discards the old elements with their listeners, so each view must wire its cards and
// links again after drawing. A category gets a sidebar row only if CAT_INFO lists it and it has an
// intent; an unlisted one falls back to its raw key and grey. Search needs two characters after
// trimming, which also keeps highlight() from an empty query, on which its loop would never
// advance. With 130 hits the heading says 130, 100 rows are drawn and a last line counts the other
// 30.
const char* const kBrainMapScript = R"JS(;
const CAT_INFO = [["system","⚙️ Sistema","#5e7ad0"],["terminal","💻 Terminale","#444"],["quickAction","⚡ Quick action","#e85f9b"],
  ["calendar","📅 Calendar","#3aa67c"],["macInfo","💻 Info Mac","#0fa9d6"],["macLive","📊 Mac live","#0fa9d6"],
  ["clipboard","📋 Clipboard","#a76dd6"],["weather","🌦️ Meteo","#4ec3e8"],["chitchat","💬 Chiacchiere","#f0a548"],
  ["evolution","🧬 Evoluzione","#b876e0"],["unknown","❓ Unknown","#888"]];
const catInfo = c => { const f = CAT_INFO.find(x => x[0] === c); return f ? { label: f[1], color: f[2] } : { label: c, color: '#888' }; };
// Every text from the pet's data enters the page through esc() or textContent, never as markup.
const esc = t => String(t).replace(/[&<>"']/g, c => ({'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;',"'":'&#39;'}[c]));
const main = document.getElementById('main'), sidebar = document.getElementById('sidebar');
const groups = [];
pools.forEach(p => { if (!groups.includes(p.group)) groups.push(p.group); });
const fmt = n => n.toLocaleString();
function item(key, attr, label, count, onClick, dotColor) {
  const d = document.createElement('div');
  d.className = 'cat-item'; d.dataset[attr] = key;
  d.innerHTML = '<span>' + (dotColor ? '<span class="cat-dot" style="background:' + esc(dotColor) + '"></span>' : '') + esc(label) +
    '</span><span class="cat-count">' + count + '</span>';
  d.addEventListener('click', onClick);
  return d;
}
function section(title) { const h = document.createElement('h3'); h.textContent = title; sidebar.appendChild(h); }
function buildSidebar() {
  sidebar.innerHTML = '';
  section('Categorie intent');
  CAT_INFO.forEach(([c, label, color]) => {
    const n = intents.filter(i => i.cat === c).length;
    if (n) sidebar.appendChild(item(c, 'cat', label, n, () => showCategory(c), color));
  });
  section('Frasi cresciute');
  canned.forEach(k => sidebar.appendChild(item(k.kind, 'kind', k.label, k.lines.length, () => showCanned(k.kind))));
  section('Frasi statiche');
  groups.forEach(g => sidebar.appendChild(item(g, 'group', g,
    pools.filter(p => p.group === g).reduce((a, p) => a + p.lines.length, 0), () => showPoolGroup(g))));
  section('Vista');
  sidebar.appendChild(item('', 'home', '🏠 Panoramica', '', () => showHome()));
}
function setActiveCat(key) {
  sidebar.querySelectorAll('.cat-item').forEach(e => e.classList.remove('active'));
  if (key === undefined || key === null) return;
  const el = [...sidebar.querySelectorAll('.cat-item')].find(e => e.dataset.cat === key || e.dataset.kind === key || e.dataset.group === key);
  if (el) el.classList.add('active');
}
const stat = (num, lbl, style) => '<div class="stat"' + (style ? ' style="' + style + '"' : '') + '><div class="num">' + num + '</div><div class="lbl">' + esc(lbl) + '</div></div>';
function intentCard(i) {
  const g = i.gen.length;
  return '<div class="intent-card" data-id="' + esc(i.id) + '"><div class="intent-id">' + esc(i.id) + '</div><div class="intent-meta"><span>' +
    i.seeds.length + ' seeds · Gemini: ' + (g ? '<span class="gen-badge">+' + g + '</span>' : '—') + '</span><span>tot ' +
    (i.seeds.length + g) + ' · pri ' + i.pri + '</span></div></div>';
}
function wireCards() { main.querySelectorAll('.intent-card[data-id]').forEach(c => c.addEventListener('click', () => showIntent(c.dataset.id))); }
function wireLinks() { main.querySelectorAll('a[data-go]').forEach(a => a.addEventListener('click', () => {
  const [kind, key] = [a.dataset.go, a.dataset.key];
  if (kind === 'home') showHome(); else if (kind === 'cat') showCategory(key); else if (kind === 'group') showPoolGroup(key);
})); }
const home = '<a data-go="home">🏠</a>';
function phrases(cls, list) {
  const wrap = document.createElement('div'); wrap.className = 'phrase-list';
  list.forEach(t => { const d = document.createElement('div'); d.className = 'phrase ' + cls; d.textContent = t; wrap.appendChild(d); });
  return wrap;
}
function sectionTitle(t) { const d = document.createElement('div'); d.className = 'phrase-section'; d.textContent = t; return d; }
function showHome() {
  setActiveCat(null);
  const S = intents.reduce((a, i) => a + i.seeds.length, 0), G = intents.reduce((a, i) => a + i.gen.length, 0);
  const P = pools.reduce((a, p) => a + p.lines.length, 0), C = canned.reduce((a, k) => a + k.lines.length, 0);
  const top = intents.filter(i => i.gen.length).sort((a, b) => b.gen.length - a.gen.length).slice(0, 5);
  main.innerHTML = '<div class="crumb">🏠 Panoramica</div><input class="search" id="searchBox" placeholder="🔍 Cerca tra ' + fmt(S + G + P + C) + ' frasi…">' +
    '<div class="stats">' + stat(intents.length, 'Intent zero-brain') + stat(fmt(S), 'Seeds hardcoded') + stat(fmt(G), 'Cresciute via Gemini') +
    stat(fmt(P), 'Frasi statiche (pool)') + stat(C, 'Cresciute spontanee') + '</div>' +
    '<h3>🏆 Top 5 intent più cresciuti via Gemini</h3><div class="intent-grid">' + top.map(intentCard).join('') + '</div>' +
    '<h3>🗺️ Esplora dal pannello laterale ←</h3><p style="color:var(--muted)">Clicca su una categoria per vedere i suoi intent, poi su un intent per leggere tutte le sue phrasings (seeds + Gemini distinte per colore).</p>' +
    '<div id="searchResults"></div>';
  document.getElementById('searchBox').addEventListener('input', e => doSearch(e.target.value));
  wireCards();
}
function showCategory(cat) {
  setActiveCat(cat);
  const info = catInfo(cat);
  const list = intents.filter(i => i.cat === cat).sort((a, b) => b.gen.length - a.gen.length || a.id.localeCompare(b.id));
  main.innerHTML = '<div class="crumb">' + home + ' › <span style="color:' + esc(info.color) + '">' + esc(info.label) + '</span> · ' + list.length +
    ' intent</div><input class="search" id="filterBox" placeholder="🔍 Filtra in questa categoria…"><div class="intent-grid">' + list.map(intentCard).join('') + '</div>';
  document.getElementById('filterBox').addEventListener('input', e => filterCards(e.target.value));
  wireCards(); wireLinks();
}
function filterCards(q) {
  const s = q.toLowerCase();
  main.querySelectorAll('.intent-card').forEach(c => { c.style.display = !s || c.dataset.id.toLowerCase().includes(s) ? '' : 'none'; });
}
function showIntent(id) {
  const i = intents.find(x => x.id === id);
  if (!i) return;
  setActiveCat(i.cat);
  const info = catInfo(i.cat);
  main.innerHTML = '<div class="crumb">' + home + ' › <a data-go="cat" data-key="' + esc(i.cat) + '" style="color:' + esc(info.color) + '">' + esc(info.label) +
    '</a> › <code>' + esc(i.id) + '</code></div><h2>' + esc(i.id) + '</h2><div class="stats">' + stat(i.seeds.length, 'Seeds hardcoded') +
    stat(i.gen.length, 'Cresciute via Gemini', 'color:#3aa67c') + stat(i.pri, 'Priorità') + '</div>';
  if (i.seeds.length) { main.appendChild(sectionTitle('🌱 Seeds hardcoded (' + i.seeds.length + ')')); main.appendChild(phrases('seed', i.seeds)); }
  if (i.gen.length) { main.appendChild(sectionTitle('🤖 Cresciute via Gemini (' + i.gen.length + ')')); main.appendChild(phrases('gen', i.gen)); }
  wireLinks();
}
function showCanned(kind) {
  const k = canned.find(x => x.kind === kind);
  if (!k) return;
  setActiveCat(kind);
  main.innerHTML = '<div class="crumb">' + home + ' › Frasi cresciute › ' + esc(k.label) + '</div><h2>' + esc(k.label) + '</h2><div class="stats">' +
    stat(k.lines.length, 'Frasi salvate') + '</div>';
  if (k.lines.length) main.appendChild(phrases('gen', k.lines));
  else { const p = document.createElement('p'); p.textContent = '(ancora nessuna frase salvata — il pet le impara dalle spontanee LLM)'; main.appendChild(p); }
  wireLinks();
}
function showPoolGroup(group) {
  setActiveCat(group);
  const list = pools.filter(p => p.group === group);
  const total = list.reduce((a, p) => a + p.lines.length, 0);
  main.innerHTML = '<div class="crumb">' + home + ' › Frasi statiche › ' + esc(group) + '</div><h2>' + esc(group) + ' · ' + list.length + ' pool · ' + total +
    ' frasi</h2><div class="intent-grid">' + list.map(p => '<div class="intent-card" data-pool="' + esc(p.id) + '"><div class="intent-id">' + esc(p.label) +
    '</div><div class="intent-meta"><span>' + p.lines.length + ' frasi</span><span style="font-size:10px;font-family:monospace">' + esc(p.id) + '</span></div></div>').join('') + '</div>';
  main.querySelectorAll('[data-pool]').forEach(c => c.addEventListener('click', () => showPool(c.dataset.pool)));
  wireLinks();
}
function showPool(id) {
  const p = pools.find(x => x.id === id);
  if (!p) return;
  setActiveCat(p.group);
  main.innerHTML = '<div class="crumb">' + home + ' › Frasi statiche › <a data-go="group" data-key="' + esc(p.group) + '">' + esc(p.group) + '</a> › ' + esc(p.label) +
    '</div><h2>' + esc(p.label) + '</h2><div class="stats">' + stat(p.lines.length, 'Frasi nel pool') +
    '<div class="stat" style="flex:2"><div class="num" style="font-size:14px;font-family:monospace">' + esc(p.id) + '</div><div class="lbl">ID tecnico (CannedPool.…)</div></div></div>';
  main.appendChild(phrases('seed', p.lines));
  wireLinks();
}
function highlight(text, q) {
  const lower = text.toLowerCase();
  let out = '', at = 0, i;
  while ((i = lower.indexOf(q, at)) >= 0) { out += esc(text.slice(at, i)) + '<mark>' + esc(text.slice(i, i + q.length)) + '</mark>'; at = i + q.length; }
  return out + esc(text.slice(at));
}
function doSearch(raw) {
  const box = document.getElementById('searchResults');
  if (!box) return;
  box.innerHTML = '';
  const q = raw.trim().toLowerCase();
  if (q.length < 2) return;
  const hits = [];
  intents.forEach(i => {
    if (i.id.toLowerCase().includes(q)) hits.push([i.id, i.id, 'ID intent', () => showIntent(i.id)]);
    i.seeds.forEach(s => { if (s.toLowerCase().includes(q)) hits.push([s, i.id, 'seed hardcoded', () => showIntent(i.id)]); });
    i.gen.forEach(s => { if (s.toLowerCase().includes(q)) hits.push([s, i.id, 'cresciuta via Gemini', () => showIntent(i.id)]); });
  });
  pools.forEach(p => p.lines.forEach(s => { if (s.toLowerCase().includes(q)) hits.push([s, p.label, 'pool · ' + p.group, () => showPool(p.id)]); }));
  canned.forEach(k => k.lines.forEach(s => { if (s.toLowerCase().includes(q)) hits.push([s, k.label, 'cresciuta spontanea', () => showCanned(k.kind)]); }));
  if (!hits.length) { box.innerHTML = '<p style="color:var(--muted)">Nessun risultato per "' + esc(raw) + '"</p>'; return; }
  const h = document.createElement('h3'); h.textContent = '🔍 ' + hits.length + ' risultati per "' + raw + '"'; box.appendChild(h);
  hits.slice(0, 100).forEach(([text, target, where, open]) => {
    const r = document.createElement('div'); r.className = 'search-result';
    r.innerHTML = '<div>' + highlight(text, q) + '</div><div class="where">' + esc(target) + ' · ' + esc(where) + '</div>';
    r.addEventListener('click', open); box.appendChild(r);
  });
  if (hits.length > 100) { const m = document.createElement('div'); m.className = 'where'; m.textContent = '…e altri ' + (hits.length - 100) + ' risultati'; box.appendChild(m); }
}
buildSidebar();
showHome();
</script>
</body></html>
)JS";
}  // namespace

// The order of the three lists shows on the page: grown kinds appear in the sidebar as given, and
// pool groups in the order in which they first occur. Intents are sorted again within a category,
// by generated count and then by id. Ids and kinds should be unique in their list, because the
// script opens an entry with find(), which returns the first match, so a second entry with the
// same id could be listed but never opened. Empty lists are fine: the page then shows zero counts
// and no rows for them.
QString build(const std::vector<IntentEntry>& intents, const std::vector<CannedEntry>& canned, const std::vector<PoolEntry>& pools) {
    using PageText::jsString;
    using PageText::jsStringArray;
    // Each list collects one object literal per entry. The placeholders have no quotes around
    // them, so jsString() and jsStringArray() have to supply complete literals, while the priority
    // goes in as a bare number. An intent "a" in "system" with priority 5, one seed "x" and
    // nothing generated takes the form {"id":"a","cat":"system","pri":5,"seeds":["x"],"gen":[]}.
    // Seeds and generated phrases share one arg() call because that overload fills its markers in
    // a single pass; in chained calls a "%5" inside a seed would be taken for the next marker.
    QStringList is, cs, ps;
    for (const IntentEntry& i : intents)
        is << QStringLiteral("{\"id\":%1,\"cat\":%2,\"pri\":%3,\"seeds\":%4,\"gen\":%5}")
                  .arg(jsString(i.id), jsString(i.cat))
                  .arg(i.pri)
                  .arg(jsStringArray(i.seeds), jsStringArray(i.gen));
    // The kind is the key that ties a sidebar row to its view: showCanned() looks the entry up by
    // it, and setActiveCat() uses it to highlight the row. That highlight compares one key with
    // categories, kinds and groups alike and takes the first row that fits, so a kind should not
    // share its name with a category or a pool group. An entry without lines is still written; its
    // row then shows 0 and its view a sentence saying that nothing has been saved yet. One arg()
    // call fills all three markers, so percent signs in the lines stay as they are.
    for (const CannedEntry& c : canned)
        cs << QStringLiteral("{\"kind\":%1,\"label\":%2,\"lines\":%3}").arg(jsString(c.kind), jsString(c.label), jsStringArray(c.lines));
    // Groups are not sent as entries of their own. The script derives them from the group field,
    // so pools belong together only when that text is exactly the same. Two pools of one group
    // with 12 and 8 lines give a single sidebar row counting 20, and its view shows two cards that
    // lead to the separate pools. The id is what a card passes to showPool(), and it is also
    // printed on the page, whereas the label serves as the title. A pool with no lines keeps its
    // card, with a count of 0.
    for (const PoolEntry& p : pools)
        ps << QStringLiteral("{\"id\":%1,\"label\":%2,\"group\":%3,\"lines\":%4}")
                  .arg(jsString(p.id), jsString(p.label), jsString(p.group), jsStringArray(p.lines));
    // The first array needs no name because the head already ends with the assignment, and the
    // last gets only its bracket because the script opens with the semicolon. Three empty lists
    // therefore give "const intents = [];", "const canned = [];" and "const pools = [];". The data
    // must come before the script, which reads pools as soon as it starts. Joining with + instead
    // of arg() means that no percent sign in the styles or the data can be taken for a marker.
    // Both fixed texts hold emoji and accented letters, so they are decoded as UTF-8.
    return QString::fromUtf8(kBrainMapHead) + QLatin1Char('[') + is.join(u',') + QStringLiteral("];\nconst canned = [") +
           cs.join(u',') + QStringLiteral("];\nconst pools = [") + ps.join(u',') + QLatin1Char(']') +
           QString::fromUtf8(kBrainMapScript);
}

}  // namespace BrainMapPage
