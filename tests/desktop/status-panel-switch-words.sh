#!/usr/bin/env bash
# The status panel's two switches answer a click on their words on a virtual desktop, as a labelled
# check box does. Ctrl+Alt+P opens the panel; a click on the words "Modalità gioco" turns game mode
# on (the badge shows) and a second click turns it off; a click on "Sta fermo dove lo posi" pins the
# pet (defaults.json says so). The panel stays open throughout.
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  import -window root /tmp/tarbik-status-panel-words-fail.png 2>/dev/null &&
    echo "last screen: /tmp/tarbik-status-panel-words-fail.png"
  exit 1
}

# Nothing listens on the services' addresses: nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

panel_geometry() { window_sized "$app" 300; }
badge_shown() { [ -n "$(window_sized "$app" 760 50)" ]; }
pinned() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("space.pinned", False))' \
    "$XDG_CONFIG_HOME/Tarbik/defaults.json" 2>/dev/null || true
}

# The panel opens under the pointer, high on the screen. The hot key is pressed again only while the
# program has not taken it (it logs each toggle), so a slow machine never closes it.
geo=""
deadline=$((SECONDS + 90))
while [ -z "$geo" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  toggles="$(grep -c "AppDelegate: status panel" "$work/app.log" || true)"
  xdotool mousemove 1100 10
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

# The brain chips' row: the highlighted chip is the one blob of the accent colour as tall as a chip.
# Below it: separator, two rows, the game-mode row and the pin row (30 px each, 6 px apart).
chips=""
deadline=$((SECONDS + 20))
while [ -z "$chips" ] && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.3
  import -window root "$work/shot.png"
  chips="$(convert "$work/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage -fuzz 8% -fill black +opaque 'srgb(48,140,198)' \
    -fill white -opaque 'srgb(48,140,198)' -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (g[2] >= 20 && g[2] <= 32) { print g[4]; exit } }')"
done
[ -n "$chips" ] || fail "no highlighted brain chip in the panel"
game=$((chips + 26 + 6 + 7 + 6 + 30 + 6 + 30 + 6))
pin=$((game + 30 + 6))

# The words of a row: past the 8-pixel margin, the 20-pixel icon and the 6-pixel gap, among the
# first letters of the title; far from the switch at the row's right end.
click_words() { xdotool mousemove $((px + 8 + 20 + 6 + 25)) $((py + $1 + 15)) click 1; }

click_words "$game"
for _ in $(seq 1 40); do badge_shown && break; sleep 0.25; done
badge_shown || fail "a click on the words \"Modalità gioco\" did not turn game mode on"
[ -n "$(panel_geometry)" ] || fail "the panel closed when game mode went on"
echo "words clicked: game mode on"

click_words "$game"
for _ in $(seq 1 40); do badge_shown || break; sleep 0.25; done
badge_shown && fail "a second click on the words did not turn game mode off"
[ -n "$(panel_geometry)" ] || fail "the panel closed when game mode went off"
echo "words clicked again: game mode off"

[ "$(pinned)" != "True" ] || fail "the pet is pinned before the click"
click_words "$pin"
for _ in $(seq 1 40); do [ "$(pinned)" = "True" ] && break; sleep 0.25; done
[ "$(pinned)" = "True" ] || fail "a click on the words \"Sta fermo dove lo posi\" did not pin the pet"
[ -n "$(panel_geometry)" ] || fail "the panel closed when the pet was pinned"
echo "PASS: a click on a switch's words turns it, and the panel stays open"
