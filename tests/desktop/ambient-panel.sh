#!/usr/bin/env bash
# The copilot's idea panel on a virtual desktop: a proposal (the test-only setting
# "ambient.testIdeaTeaser" posts one at start) shows the dark card beside the pet, and the card
# goes away by itself 30 s later when nobody answers; started again, "Esplora l'idea" hides the card
# and the pet answers in the chat.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 400, "space.pinY": 0, "onboarding.completed": true,
  "HardwareReactions.enabled": false, "ambient.testIdeaTeaser": "Quell indice nel while può sforare."}'
start_desktop --compositor

# The bounding box of the pet's orange body below screen row $1 as "x0 y0 x1 y1" (screen pixels,
# y down); the rows above (the panel, the greeting bubble) are left out.
pet_box() {
  import -window root "$work/shot.png"
  local top="$1"
  convert "$work/shot.png" -crop "1024x$((768 - top))+0+$top" +repage \
    -fuzz 8% -fill white -opaque "rgb(247,168,77)" -fill black +opaque white \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }' | awk -v t="$top" '{ print $1, $2 + t, $3, $4 + t }'
}
# The panel's "x y w h" while it is mapped, else nothing.
panel_geometry() {
  local id
  id="$(xdotool search --onlyvisible --name "Tarbik: idea" 2>/dev/null | head -n1 || true)"
  [ -n "$id" ] || return 0
  xwininfo -id "$id" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State: IsViewable/ {v=1} END { if (v) print x, y, w, h }'
}

# Milliseconds on the wall clock, without starting a program.
now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
# Looks for the panel until it is there (`$1` = 1) or gone (`$1` = 0), `$2` seconds at most; false
# when it never changed. The change happened after `last_ms` (the start of the last look that still
# saw the old state) and before `first_ms` (the end of the first look that saw the new one), however
# long a busy machine makes each look take.
await_panel() {
  local want="$1" end=$((SECONDS + $2)) t0 there
  while [ "$SECONDS" -lt "$end" ]; do
    t0=$(now_ms)
    geo="$(panel_geometry)"
    there=0; [ -n "$geo" ] && there=1
    if [ "$there" = "$want" ]; then first_ms=$(now_ms); return 0; fi
    last_ms=$t0
    sleep 0.25
  done
  return 1
}

last_ms=$(now_ms)
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
await_panel 1 60 || fail "il pannello delle idee non è comparso"
shown_after=$last_ms shown_before=$first_ms
sleep 1
last_ms=$(now_ms)  # there at this look: it went after it
geo="$(panel_geometry)"
read -r px py pw ph <<<"$geo"
[ "$pw" = 320 ] || fail "il pannello è largo $pw (atteso 320)"
box="$(pet_box $((py + ph)))"
[ -n "$box" ] || fail "il pet non si vede"
read -r bx0 by0 bx1 by1 <<<"$box"
pet_cx=$(( (bx0 + bx1) / 2 ))
panel_cx=$(( px + pw / 2 ))
# Beside the pet: centred on it and just above its head.
[ $(( panel_cx - pet_cx )) -ge -30 ] && [ $(( panel_cx - pet_cx )) -le 30 ] || fail "pannello a x=$panel_cx, pet a x=$pet_cx"
gap=$(( by0 - (py + ph) ))
[ "$gap" -ge 0 ] && [ "$gap" -le 60 ] || fail "pannello a ${gap}px sopra il pet (atteso poco sopra la testa)"
# It is drawn: the card's middle is dark on the blue desktop.
mid="$(convert "$work/shot.png" -format "%[fx:int(255*p{$((px + 100)),$((py + 6))}.r)]" info:)"
[ "$mid" -lt 80 ] || fail "il pannello non è disegnato (rosso=$mid)"

# Unanswered, it goes away by itself after 30 s (and not much earlier). What the looks allow of its
# life is a span: the test fails only when the whole span lies outside 28 to 35 s (the upper end
# leaves the program's own timer a moment on a busy machine).
await_panel 0 45 || fail "il pannello è ancora lì dopo 45 s"
least=$(( last_ms - shown_before )) most=$(( first_ms - shown_after ))
lived="$(awk -v a="$least" -v b="$most" 'BEGIN { printf "%.1f–%.1f", a / 1000, b / 1000 }')"
echo "figure ambient-panel.lived $(( (least + most) / 2 )) ms (strict 30000 ± 500; between $least and $most)"
[ "$most" -ge 28000 ] && [ "$least" -le 35000 ] || fail "il pannello è rimasto ${lived}s (attesi 30)"
kill -TERM "$app"; wait "$app" 2>/dev/null || true

# Started again, the same proposal comes back; "Esplora l'idea" hides the card and the pet
# answers in the chat.
"$prog" >>"$work/app.log" 2>&1 & app=$!; track $app
await_panel 1 60 || fail "il pannello non è ricomparso"
sleep 0.5
read -r px py pw ph <<<"$geo"
# The left end of the button: the greeting bubble may cover the middle of the card.
xdotool mousemove $((px + 30)) $((py + ph - 28)) sleep 0.2 click 1
await_panel 0 10 || true
[ -z "$(panel_geometry)" ] || fail "il pannello è rimasto dopo «Esplora l'idea»"
memory="$XDG_DATA_HOME/Gorvantile/memory.json"
for _ in $(seq 1 60); do grep -q "dimmi pure come vuoi che ti aiuti" "$memory" 2>/dev/null && break; sleep 0.25; done
grep -q "dimmi pure come vuoi che ti aiuti" "$memory" || fail "nessuna risposta in chat dopo «Esplora l'idea»"
echo "PASS: pannello accanto al pet (scarto ${gap}px), sparito dopo ${lived}s, «Esplora l'idea» risponde in chat"
