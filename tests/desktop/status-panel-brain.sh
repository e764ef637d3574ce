#!/usr/bin/env bash
# The brain chips of the status panel on a virtual desktop: with the local brain chosen, a cloud key
# and a coding agent installed, Ctrl+Alt+P opens the panel with five chips; a click on the middle of
# each chip in turn (its title) stores that brain in llm.json and moves the highlight to that chip,
# and the panel stays open.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
src="$(cd "$(dirname "$0")/../.." && pwd)"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/panel.png" ] && cp "$work/panel.png" /tmp/tarbik-status-panel-fail.png &&
    echo "last panel: /tmp/tarbik-status-panel-fail.png"
  exit 1
}

# Nothing listens on the services' addresses: a warm-up is refused at once, nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
mkdir -p "$XDG_DATA_HOME/Gorvantile" "$HOME/.local/bin"
echo '{"backend":"ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
# The user's cloud key, in the file the program keeps when no keyring answers.
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
cp "$src/tests/support/agents/fake-agent.sh" "$HOME/.local/bin/claude"
chmod +x "$HOME/.local/bin/claude"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The panel's window "x y w h" (the 300-pixel wide window of the program), or nothing.
panel_geometry() { window_sized "$app" 300; }
shoot_panel() { import -window root "$work/shot.png"; convert "$work/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage "$work/panel.png"; }
stored_brain() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("backend", ""))' \
  "$XDG_DATA_HOME/Gorvantile/llm.json" 2>/dev/null || true; }

# The hot key is pressed again only while the program has not taken it (it logs each toggle), so a
# slow machine never closes the panel it is still opening.
geo=""
deadline=$((SECONDS + 90))
while [ -z "$geo" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  toggles="$(grep -c "AppDelegate: status panel" "$work/app.log" || true)"
  xdotool mousemove 500 200
  xdotool key ctrl+alt+p
  for _ in $(seq 1 20); do
    [ "$(grep -c "AppDelegate: status panel" "$work/app.log" || true)" -gt "$toggles" ] && break
    sleep 0.25
  done
  [ "$(grep -c "AppDelegate: status panel" "$work/app.log" || true)" -gt "$toggles" ] || continue
  for _ in $(seq 1 80); do geo="$(panel_geometry)"; [ -n "$geo" ] && break; sleep 0.25; done
done
[ -n "$geo" ] || fail "Ctrl+Alt+P did not open the status panel"
read -r px py pw ph <<<"$geo"
echo "panel at $px,$py ${pw}x$ph"

# The chip row: the highlighted chip is the one blob of the accent colour as tall as a chip (the
# stat bars share the colour but are thin). Wait for the panel to be drawn.
row=""
deadline=$((SECONDS + 20))
while [ -z "$row" ] && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.3
  shoot_panel
  row="$(convert "$work/panel.png" -fuzz 8% -fill black +opaque 'srgb(48,140,198)' -fill white -opaque 'srgb(48,140,198)' \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (g[2] >= 20 && g[2] <= 32) { print g[4]; exit } }')"
done
[ -n "$row" ] || fail "no highlighted brain chip in the panel"
probe=$((row + 3))

# The chips along the row: runs of pixels that differ from the card around them, at a height above
# the titles. Prints "x0 x1" per chip.
chips() {
  convert "$work/panel.png" -crop "${pw}x1+0+$probe" +repage -depth 8 txt:- |
    awk -F'[ ,:()]+' 'NR > 1 { x = $1; c = $4 "," $5 "," $6; if (x == 4) bg = c; col[x] = c }
      END { inrun = 0
            for (x = 8; x < 292; x++) {
              on = (col[x] != bg)
              if (on && !inrun) { start = x; inrun = 1 }
              if (!on && inrun) { if (x - start > 20) print start, x - 1; inrun = 0 }
            }
            if (inrun && 292 - start > 20) print start, 291 }'
}
# The index (from 0) of the chip drawn unlike all the others: the highlighted one; nothing when
# there is no single one.
highlighted() {
  local i=0 x0 x1 colours=()
  while read -r x0 x1; do
    colours+=("$(convert "$work/panel.png" -format "%[pixel:p{$(((x0 + x1) / 2)),$probe}]" info:)")
  done < <(chips)
  for i in "${!colours[@]}"; do
    local same=0 c
    for c in "${colours[@]}"; do [ "$c" = "${colours[$i]}" ] && same=$((same + 1)); done
    [ "$same" = 1 ] && { echo "$i"; return; }
  done
}

mapfile -t spans < <(chips)
[ "${#spans[@]}" = 5 ] || fail "expected five brain chips (Auto, Cloud, Claude, Locale, Zero), found ${#spans[@]}: ${spans[*]}"
[ "$(highlighted)" = 3 ] || fail "the local brain's chip is not the highlighted one at the start"
brains=(auto gemini claudeCLI ollama zero)

for i in 0 1 2 3 4; do
  read -r x0 x1 <<<"${spans[$i]}"
  xdotool mousemove $((px + (x0 + x1) / 2)) $((py + row + 13)) click 1
  ok=""
  deadline=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$deadline" ]; do
    shoot_panel
    if [ "$(stored_brain)" = "${brains[$i]}" ] && [ "$(highlighted)" = "$i" ]; then ok=1; break; fi
    sleep 0.3
  done
  [ -n "$ok" ] || fail "a click on chip $((i + 1)) did not choose ${brains[$i]}: llm.json says '$(stored_brain)', highlighted chip '$(highlighted)'"
  [ -n "$(panel_geometry)" ] || fail "the panel did not stay open after choosing ${brains[$i]}"
  echo "chip $((i + 1)): ${brains[$i]}"
done
echo "PASS: every brain chip chooses its brain and shows it"
