// The galaxy page's own program: layout, drawing, dragging, the side panel and live DNA. The
// simulation sleeps once the bodies have settled and whenever the page is hidden; a change that
// moves bodies (a drag, a layer, new DNA, a resize) wakes it.

namespace GalaxyPage {

// A const at namespace scope is private to its source file by default. This earlier extern
// declaration gives the definition below external linkage, so the matching declaration in
// GalaxyPage.cpp can link to it; without it the link would fail. Both declarations must stay
// directly in GalaxyPage, outside an unnamed namespace, with the same type.
extern const char* const kGalaxyScript;
// Opens with a semicolon to end the last constant build() writes. Each frame, step() adds forces
// scaled by `alpha`, moves the bodies, then multiplies alpha by 0.992 down to a floor of 0.10,
// reached from 1.0 in 287 frames. tick() stops once alpha is at the floor, the fastest body moves
// under 0.02 and nothing is dragged, so code that disturbs the layout must call wake(). Frames
// start only after the canvas exceeds 50 by 50 and the bodies have been placed; a 200 ms timer
// retries until then.
const char* const kGalaxyScript = R"JS(;
const dbgEl = document.getElementById('dbg');
function setDbg(...lines) { dbgEl.style.display = 'block'; dbgEl.textContent = lines.join('\n'); }
window.onerror = function (msg, src, line, col, err) {
  setDbg('JS ERROR:', (err && err.stack) || (err && err.message) || String(msg), 'line ' + line + ' col ' + col);
  return false;
};
function esc(t) { return String(t).replace(/[&<>"']/g, c => ({'&':'&amp;','<':'&lt;','>':'&gt;','"':'&quot;',"'":'&#39;'}[c])); }
try {
  const N = nodes.length;
  const CAT_COLOR = { system: '#5e7ad0', terminal: '#888', quickAction: '#e85f9b', calendar: '#3aa67c', macInfo: '#0fa9d6',
    macLive: '#0fa9d6', clipboard: '#a76dd6', weather: '#4ec3e8', chitchat: '#f0a548', evolution: '#b876e0', unknown: '#666' };
  const REPULSE = 1800, SPRING_K = 0.025, SPRING_LEN = 90, FRICTION = 0.85;
  const cv = document.getElementById('cv');
  const ctx = cv.getContext('2d');
  let draggedNode = null, draggedAt = null, dragMoved = false, selectedId = null;
  let alpha = 1.0, currentPath = ascensionPath, currentGen = phoenixGen;
  const visible = { intent: true, pool: false, kind: true, planet: true };
  const byId = {};
  nodes.forEach((n, i) => { n.idx = i; byId[n.id] = n; });
  poolNodes.forEach(p => { byId['pool:' + p.id] = p; });
  kindNodes.forEach(k => { byId['kind:' + k.id] = k; });
  const regnoBy = {};
  dnaEdges.forEach(e => { regnoBy[e.intent] = e.regno; });
  let W = 0, H = 0;
  const dpr = window.devicePixelRatio || 1;
  let positionsInitialized = false;
  let running = false;

  const catColor = c => CAT_COLOR[c] || '#888';
  const catColorPanel = c => CAT_COLOR[c] || '#666';
  const hexA = a => Math.max(0, Math.min(255, Math.floor(a * 255))).toString(16).padStart(2, '0');
  // A colour with an alpha byte after it: a short colour ("#888") is written out in full first, or
  // the canvas could not read it ("#888aa").
  const withAlpha = (c, aa) => (/^#[0-9a-f]{3}$/i.test(c) ? '#' + c[1] + c[1] + c[2] + c[2] + c[3] + c[3] : c) + aa;
  const planetRingR = () => 0.36 * Math.min(W, H);
  const planetAngleFor = i => i / Math.max(1, planets.length) * 2 * Math.PI - Math.PI / 2;
  const planetOf = r => planets[r];
  const centre = () => [W / 2, H / 2];

  function placeAt(b, ang, dist) {
    const [cx, cy] = centre();
    b.x = cx + Math.cos(ang) * dist; b.y = cy + Math.sin(ang) * dist; b.vx = 0; b.vy = 0;
  }
  function initPositions() {
    const R = planetRingR();
    planets.forEach((p, i) => placeAt(p, planetAngleFor(i), R));
    nodes.forEach(n => placeAt(n, planetAngleFor(regnoBy[n.id] || 0) + (Math.random() - 0.5) * 0.65, R - 70 - Math.random() * 70));
    poolNodes.forEach(p => placeAt(p, planetAngleFor(p.regno) + (Math.random() - 0.5) * 0.5, R + 40 + Math.random() * 80));
    kindNodes.forEach(k => placeAt(k, planetAngleFor(k.regno) + (Math.random() - 0.5) * 0.4, 0.5 * R + Math.random() * 40));
  }
  function resize() {
    const r = cv.getBoundingClientRect();
    const w = Math.max(1, Math.floor(r.width)), h = Math.max(1, Math.floor(r.height));
    if (w === W && h === H) return;
    W = w; H = h;
    cv.width = W * dpr; cv.height = H * dpr;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    if (W > 50 && H > 50 && !positionsInitialized) { initPositions(); positionsInitialized = true; alpha = 1.0; }
    wake(0.3);
  }

  function push(b, fx, fy) { b.vx += fx; b.vy += fy; }
  function step() {
    const R = planetRingR();
    const [cx, cy] = centre();
    planets.forEach((p, i) => {
      const tx = cx + Math.cos(planetAngleFor(i)) * R, ty = cy + Math.sin(planetAngleFor(i)) * R;
      push(p, (tx - p.x) * 0.18 * alpha, (ty - p.y) * 0.18 * alpha);
    });
    for (let i = 0; i < N; i++) for (let j = i + 1; j < N; j++) {
      const a = nodes[i], b = nodes[j];
      const dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy + 0.01, d = Math.sqrt(d2), f = REPULSE / d2 * alpha;
      push(a, -dx / d * f, -dy / d * f); push(b, dx / d * f, dy / d * f);
    }
    nodes.forEach(n => planets.forEach(p => {
      const dx = n.x - p.x, dy = n.y - p.y, d2 = dx * dx + dy * dy + 0.01, d = Math.sqrt(d2), f = 600 / d2 * alpha;
      push(n, dx / d * f, dy / d * f);
    }));
    edges.forEach(e => {
      const a = byId[e.a], b = byId[e.b];
      if (!a || !b || a.idx === undefined || b.idx === undefined) return;
      const dx = b.x - a.x, dy = b.y - a.y, d = Math.sqrt(dx * dx + dy * dy) + 0.01;
      const f = (d - SPRING_LEN) * SPRING_K * (0.5 + e.s) * alpha;
      push(a, dx / d * f, dy / d * f); push(b, -dx / d * f, -dy / d * f);
    });
    const rest = 0.60 * R;
    dnaEdges.forEach(e => {
      const n = byId[e.intent], p = planetOf(e.regno);
      if (!n || !p || n.idx === undefined) return;
      const dx = p.x - n.x, dy = p.y - n.y, d = Math.sqrt(dx * dx + dy * dy) + 0.01;
      const f = (d - 0.5 * rest) * 0.07 * (0.4 + 1.6 * p.value) * alpha;
      push(n, dx / d * f, dy / d * f);
    });
    if (visible.pool) poolNodes.forEach(q => {
      const p = planetOf(q.regno);
      if (p) {
        const dx = p.x - q.x, dy = p.y - q.y, d = Math.sqrt(dx * dx + dy * dy) + 0.01;
        const f = (d - 80) * 0.04 * (0.4 + 1.2 * p.value) * alpha;
        push(q, dx / d * f, dy / d * f);
      }
      nodes.forEach(n => {
        const dx = q.x - n.x, dy = q.y - n.y, d2 = dx * dx + dy * dy + 0.01, d = Math.sqrt(d2), f = 400 / d2 * alpha;
        push(q, dx / d * f, dy / d * f);
      });
    });
    if (visible.kind) {
      const krest = 0.55 * R;
      kindNodes.forEach(k => {
        const p = planetOf(k.regno);
        if (p) {
          const dx = p.x - k.x, dy = p.y - k.y, d = Math.sqrt(dx * dx + dy * dy) + 0.01;
          const f = (d - krest) * 0.025 * (0.4 + 1.2 * p.value) * alpha;
          push(k, dx / d * f, dy / d * f);
        }
        kindNodes.forEach(o => {
          if (o === k) return;
          const dx = k.x - o.x, dy = k.y - o.y, d2 = dx * dx + dy * dy + 0.01, d = Math.sqrt(d2), f = 800 / d2 * alpha;
          push(k, dx / d * f, dy / d * f);
        });
      });
      kindIntentEdges.forEach(e => {
        const k = byId['kind:' + e.k], n = byId[e.i];
        if (!k || !n || n.idx === undefined) return;
        const dx = n.x - k.x, dy = n.y - k.y, d = Math.sqrt(dx * dx + dy * dy) + 0.01;
        const f = (d - 90) * 0.045 * e.s * alpha;
        push(k, dx / d * f, dy / d * f); push(n, -dx / d * f * 0.2, -dy / d * f * 0.2);
      });
    }
    let motion = 0;
    const move = (b, lo, clamp) => {
      if (b === draggedNode) return;
      b.vx *= FRICTION; b.vy *= FRICTION; b.x += b.vx; b.y += b.vy;
      if (clamp) { b.x = Math.max(lo, Math.min(W - lo, b.x)); b.y = Math.max(lo, Math.min(H - lo, b.y)); }
      motion = Math.max(motion, Math.abs(b.vx) + Math.abs(b.vy));
    };
    nodes.forEach(n => move(n, 40, true));
    planets.forEach(p => move(p, 0, false));
    if (visible.pool) poolNodes.forEach(p => move(p, 30, true));
    if (visible.kind) kindNodes.forEach(k => move(k, 30, true));
    alpha = Math.max(0.10, alpha * 0.992);
    return motion;
  }

  function draw() {
    // Nothing has a place before the canvas first has a size.
    if (!positionsInitialized) return;
    ctx.clearRect(0, 0, W, H);
    nodes.forEach(n => {
      const p = planetOf(regnoBy[n.id]);
      if (!p || regnoBy[n.id] === undefined) return;
      ctx.strokeStyle = withAlpha(p.color, hexA(0.06 + 0.18 * p.value)); ctx.lineWidth = 0.6;
      ctx.beginPath(); ctx.moveTo(n.x, n.y); ctx.lineTo(p.x, p.y); ctx.stroke();
    });
    if (visible.kind && visible.intent) {
      ctx.setLineDash([4, 3]);
      kindIntentEdges.forEach(e => {
        const k = byId['kind:' + e.k], n = byId[e.i];
        if (!k || !n) return;
        const p = planetOf(k.regno), hot = selectedId === 'kind:' + e.k || selectedId === e.i;
        ctx.strokeStyle = withAlpha(p ? p.color : '#888', hexA(hot ? 0.7 : 0.15 + 0.30 * e.s));
        ctx.lineWidth = hot ? 1.8 : 0.9;
        ctx.beginPath(); ctx.moveTo(k.x, k.y); ctx.lineTo(n.x, n.y); ctx.stroke();
      });
      ctx.setLineDash([]);
    }
    if (visible.intent) edges.forEach(e => {
      const a = byId[e.a], b = byId[e.b];
      if (!a || !b) return;
      if (selectedId && (selectedId === e.a || selectedId === e.b)) { ctx.strokeStyle = 'rgba(255,174,107,' + (0.6 + 0.4 * e.s) + ')'; ctx.lineWidth = 2; }
      else if (selectedId) { ctx.strokeStyle = 'rgba(180,180,200,' + (0.15 * e.s) + ')'; ctx.lineWidth = 0.8; }
      else { ctx.strokeStyle = 'rgba(200,200,220,' + (0.3 + 0.35 * e.s) + ')'; ctx.lineWidth = 1; }
      ctx.beginPath(); ctx.moveTo(a.x, a.y); ctx.lineTo(b.x, b.y); ctx.stroke();
    });
    if (visible.intent) nodes.forEach(n => {
      const c = catColor(n.cat), sel = selectedId === n.id;
      const r = 6 + Math.min(10, 0.6 * Math.sqrt(Math.max(1, n.size))) + (sel ? 3 : 0);
      const g = ctx.createRadialGradient(n.x, n.y, 0.5 * r, n.x, n.y, 2.2 * r);
      g.addColorStop(0, withAlpha(c, 'aa')); g.addColorStop(1, withAlpha(c, '00'));
      ctx.fillStyle = g; ctx.beginPath(); ctx.arc(n.x, n.y, 2.2 * r, 0, 2 * Math.PI); ctx.fill();
      ctx.fillStyle = c; ctx.beginPath(); ctx.arc(n.x, n.y, r, 0, 2 * Math.PI); ctx.fill();
      ctx.strokeStyle = sel ? '#fff' : 'rgba(255,255,255,0.35)'; ctx.lineWidth = sel ? 2.5 : 1; ctx.stroke();
    });
    if (visible.pool) poolNodes.forEach(q => {
      const p = planetOf(q.regno), sel = selectedId === 'pool:' + q.id;
      const r = 5 + Math.min(8, 0.5 * Math.sqrt(Math.max(1, q.count))) + (sel ? 2 : 0);
      ctx.fillStyle = p ? withAlpha(p.color, 'cc') : '#aaa';
      ctx.beginPath(); ctx.roundRect ? ctx.roundRect(q.x - r, q.y - r, 2 * r, 2 * r, 3) : ctx.rect(q.x - r, q.y - r, 2 * r, 2 * r);
      ctx.fill(); ctx.strokeStyle = sel ? '#fff' : 'rgba(255,255,255,0.4)'; ctx.lineWidth = sel ? 2.5 : 1; ctx.stroke();
    });
    if (visible.kind) kindNodes.forEach(k => {
      const p = planetOf(k.regno), c = p ? p.color : '#aaa', sel = selectedId === 'kind:' + k.id;
      const r = 7 + Math.min(10, 1.2 * Math.sqrt(k.count + 1)) + (sel ? 2 : 0);
      const g = ctx.createRadialGradient(k.x, k.y, 0.5 * r, k.x, k.y, 2 * r);
      g.addColorStop(0, withAlpha(c, '88')); g.addColorStop(1, withAlpha(c, '00'));
      ctx.fillStyle = g; ctx.beginPath(); ctx.arc(k.x, k.y, 2 * r, 0, 2 * Math.PI); ctx.fill();
      ctx.fillStyle = c; ctx.beginPath();
      ctx.moveTo(k.x, k.y - r); ctx.lineTo(k.x + 0.866 * r, k.y + 0.5 * r); ctx.lineTo(k.x - 0.866 * r, k.y + 0.5 * r);
      ctx.closePath(); ctx.fill();
      ctx.strokeStyle = sel ? '#fff' : 'rgba(255,255,255,0.5)'; ctx.lineWidth = sel ? 2.5 : 1.2; ctx.stroke();
    });
    if (visible.planet) planets.forEach(p => {
      const R = 16 + 40 * p.value;
      let g = ctx.createRadialGradient(p.x, p.y, 0.5 * R, p.x, p.y, 3 * R);
      g.addColorStop(0, withAlpha(p.color, '55')); g.addColorStop(1, withAlpha(p.color, '00'));
      ctx.fillStyle = g; ctx.beginPath(); ctx.arc(p.x, p.y, 3 * R, 0, 2 * Math.PI); ctx.fill();
      g = ctx.createRadialGradient(p.x - 0.3 * R, p.y - 0.3 * R, 0.1 * R, p.x, p.y, R);
      g.addColorStop(0, withAlpha(p.color, 'ff')); g.addColorStop(1, withAlpha(p.color, '88'));
      ctx.fillStyle = g; ctx.beginPath(); ctx.arc(p.x, p.y, R, 0, 2 * Math.PI); ctx.fill();
      ctx.strokeStyle = 'rgba(255,255,255,0.4)'; ctx.lineWidth = 1.5; ctx.stroke();
      ctx.textAlign = 'center'; ctx.textBaseline = 'middle'; ctx.fillStyle = '#fff';
      ctx.font = Math.max(14, 0.55 * R) + 'px sans-serif'; ctx.fillText(p.emoji, p.x, p.y - 0.05 * R);
      ctx.font = 'bold ' + Math.max(9, 0.20 * R) + 'px sans-serif'; ctx.fillStyle = 'rgba(255,255,255,0.9)';
      ctx.fillText(Math.round(p.value * 100) + '%', p.x, p.y + 0.55 * R);
    });
    const [cx, cy] = centre();
    if (currentPath === 'sage' || currentPath === 'phoenix') {
      const sage = currentPath === 'sage', col = sage ? '#ffd700' : '#ff6b35';
      ctx.save(); ctx.shadowColor = col; ctx.shadowBlur = 24; ctx.fillStyle = col; ctx.textAlign = 'center';
      ctx.textBaseline = 'middle'; ctx.font = '36px sans-serif'; ctx.fillText(sage ? '🧙' : '🔥', cx, cy); ctx.restore();
      if (!sage) { ctx.fillStyle = '#ff8855'; ctx.font = 'bold 10px sans-serif'; ctx.textAlign = 'center'; ctx.fillText('gen ' + currentGen, cx, cy + 26); }
    }
    if (selectedId && visible.intent) {
      const near = new Set();
      edges.forEach(e => { if (e.a === selectedId) near.add(e.b); if (e.b === selectedId) near.add(e.a); });
      ctx.font = '11px sans-serif'; ctx.textAlign = 'left'; ctx.textBaseline = 'alphabetic';
      nodes.forEach(n => {
        if (n.id !== selectedId && !near.has(n.id)) return;
        ctx.fillStyle = n.id === selectedId ? '#fff' : 'rgba(220,220,230,0.85)';
        ctx.fillText(n.id, n.x + 10, n.y + 4);
      });
    }
  }

  // Runs while something moves and the page can be seen; sleeps otherwise.
  function tick() {
    if (document.hidden) { running = false; return; }
    const motion = step();
    draw();
    if (alpha <= 0.1001 && motion < 0.02 && !draggedNode) { running = false; return; }
    requestAnimationFrame(tick);
  }
  function wake(minAlpha) {
    alpha = Math.max(alpha, minAlpha || 0);
    if (!running && !document.hidden && positionsInitialized) { running = true; requestAnimationFrame(tick); }
  }
  window.galaxyIsRunning = () => running;
  document.addEventListener('visibilitychange', () => { if (!document.hidden) wake(0.1); });

  window.toggleLayer = function (layer) {
    visible[layer] = !visible[layer];
    const b = document.getElementById('tg-' + layer);
    if (b) b.classList.toggle('active', visible[layer]);
    wake(0.4); draw();
  };
  window.updateDNA = function (values, newPath, newGen) {
    if (!Array.isArray(values) || values.length !== planets.length) return;
    planets.forEach((p, i) => { p.value = Number(values[i]) || 0; });
    currentPath = newPath ? newPath : null;
    currentGen = newGen || 0;
    wake(0.25); draw();
  };

  const panel = document.getElementById('panel');
  const pTitle = document.getElementById('pTitle'), pMeta = document.getElementById('pMeta');
  const pNeighbors = document.getElementById('pNeighbors');
  const dot = c => '<span style="color:' + esc(c) + '">●</span> ';
  const tierOf = s => s >= 0.9 ? 'gemelli' : s >= 0.8 ? 'fratelli' : s >= 0.7 ? 'cugini' : 'vicini';
  function openPanel() { panel.classList.add('open'); draw(); }
  window.closePanel = function () { selectedId = null; panel.classList.remove('open'); draw(); };
  function neighbourRow(id, score) {
    const n = byId[id];
    const pct = Math.round(score * 100);
    return '<div class="neighbor" data-id="' + esc(id) + '" title="' + pct + '% similarità — ' + tierOf(score) + '"><span>' +
      dot(catColorPanel(n ? n.cat : '')) + esc(id) + '</span><span class="score">' + pct + '%</span></div>';
  }
  function wireRows() {
    pNeighbors.querySelectorAll('.neighbor').forEach(r => r.addEventListener('click', () => selectNode(r.dataset.id)));
  }
  window.selectNode = function (id) {
    const n = byId[id];
    if (!n) return;
    selectedId = id;
    pTitle.textContent = id;
    pMeta.innerHTML = dot(catColorPanel(n.cat)) + esc(n.cat) + ' · ' + n.size + ' phrasings';
    const near = [];
    edges.forEach(e => { if (e.a === id) near.push([e.b, e.s]); else if (e.b === id) near.push([e.a, e.s]); });
    near.sort((x, y) => y[1] - x[1]);
    let html;
    if (!near.length) html = '<div style="font-size:11px;color:var(--muted)">Nessun vicino sopra soglia (55%).</div>';
    else html = '<div><b>🧬' + near.length + ' vicini semantici</b> <span title="cosine similarity dei vettori embedding 768-dim">ⓘ</span></div>' +
      near.map(([nid, s]) => neighbourRow(nid, s)).join('');
    html += '<div style="border-top:1px solid #2a2a35;margin-top:10px;padding-top:8px;font-size:10.5px;color:var(--muted)">' +
      '<b>Cosa significa la %?</b><br>È la somiglianza semantica tra i vettori embedding: più è alta, più i due intent sono quasi gemelli.<br>' +
      '<span style="color:#ff6b35">90%+</span> gemelli (rischio confusione)<br><span style="color:#ffa066">80-89%</span> fratelli (stessa famiglia)<br>' +
      '<span style="color:#ffc9a0">70-79%</span> cugini · <span style="color:var(--muted)">55-69%</span> vicini</div>';
    pNeighbors.innerHTML = html;
    wireRows();
    openPanel();
  };
  function selectPool(id) {
    const q = byId['pool:' + id];
    if (!q) return;
    selectedId = 'pool:' + id;
    const p = planetOf(q.regno);
    pTitle.textContent = '🟨 ' + q.label;
    pMeta.innerHTML = dot(p ? p.color : '#aaa') + 'Pool statico · ' + esc(q.group) + ' · ' + q.count + ' frasi · gravita verso ' + esc(p ? p.name : '?');
    pNeighbors.innerHTML = 'ID tecnico: <code>' + esc(q.id) + '</code>';
    openPanel();
  }
  function selectKind(id) {
    const k = byId['kind:' + id];
    if (!k) return;
    selectedId = 'kind:' + id;
    const p = planetOf(k.regno);
    pTitle.textContent = '🔺 ' + k.label;
    pMeta.innerHTML = dot(p ? p.color : '#aaa') + 'Frasi cresciute · ' + k.count + ' salvate · gravita verso ' + esc(p ? p.name : '?');
    const ke = kindIntentEdges.filter(e => e.k === id).sort((a, b) => b.s - a.s);
    let html = '';
    if (ke.length) html += '<div><b>🧲' + ke.length + ' intent semanticamente vicini</b></div>' + ke.map(e => neighbourRow(e.i, e.s)).join('');
    html += k.count === 0 ? '<div style="margin-top:8px"><i>Ancora nessuna frase salvata.</i> Le frasi crescono quando il pet impara dalle spontanee AI.</div>'
      : '<div style="margin-top:8px">Apri tab <b>Frasi cresciute</b> per vedere tutte le ' + k.count + ' frasi salvate.</div>';
    pNeighbors.innerHTML = html;
    wireRows();
    openPanel();
  }

  const posOf = ev => { const r = cv.getBoundingClientRect(); return [ev.clientX - r.left, ev.clientY - r.top]; };
  const within = (b, x, y, r) => (b.x - x) * (b.x - x) + (b.y - y) * (b.y - y) <= r * r;
  cv.addEventListener('mousedown', ev => {
    const [x, y] = posOf(ev);
    dragMoved = false; draggedNode = null;
    let hit = visible.intent ? nodes.find(n => within(n, x, y, 14)) : null;
    if (hit) hit._kind = 'intent';
    if (!hit && visible.pool) { hit = poolNodes.find(p => within(p, x, y, 14)); if (hit) hit._kind = 'pool'; }
    if (!hit && visible.kind) { hit = kindNodes.find(k => within(k, x, y, 16)); if (hit) hit._kind = 'kind'; }
    if (hit) { draggedNode = hit; draggedAt = [x, y]; wake(0.5); }
  });
  cv.addEventListener('mousemove', ev => {
    if (!draggedNode) return;
    const [x, y] = posOf(ev);
    dragMoved = true; draggedNode.x = x; draggedNode.y = y; draggedNode.vx = 0; draggedNode.vy = 0;
    wake(0.5);
  });
  window.addEventListener('mouseup', () => {
    if (draggedNode && !dragMoved) {
      if (draggedNode._kind === 'intent') selectNode(draggedNode.id);
      else if (draggedNode._kind === 'pool') selectPool(draggedNode.id);
      else selectKind(draggedNode.id);
    }
    draggedNode = null; draggedAt = null;
  });
  cv.addEventListener('dblclick', () => closePanel());

  const legend = document.getElementById('legend');
  const seen = [];
  nodes.forEach(n => { if (!seen.includes(n.cat)) seen.push(n.cat); });
  legend.innerHTML = seen.map(c => '<span><span class="dot" style="background:' + esc(catColorPanel(c)) + '"></span>' + esc(c) + '</span>').join('');

  window.addEventListener('resize', resize);
  if (window.ResizeObserver) { const ro = new ResizeObserver(resize); ro.observe(cv); ro.observe(document.body); }
  const placer = setInterval(() => { resize(); if (positionsInitialized) clearInterval(placer); }, 200);
  resize();
  if (W > 50 && H > 50) { initPositions(); positionsInitialized = true; }
  wake(1.0);
} catch (e) {
  setDbg('CATCH:', e.message, 'stack:', e.stack ? String(e.stack).slice(0, 400) : '(no stack)');
}
</script>
</body></html>)JS";

}  // namespace GalaxyPage
