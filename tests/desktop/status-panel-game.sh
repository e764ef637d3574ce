#!/usr/bin/env bash
# Game mode from the status panel's switch on a virtual desktop. Ctrl+Alt+P opens the panel; a click
# on the "Modalità gioco" switch turns the mode on (the badge shows) and the panel stays open showing
# it; the arrow keys, pressed while the panel is still open, move the pet (drawn in a colour nothing
# else on the screen has). A second click turns the mode off and the panel stays open again, back to
# how it looked; a third turns it on again and the arrows still reach the game.
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-status-panel-game-fail.png &&
    echo "last screen: /tmp/tarbik-status-panel-game-fail.png"
  exit 1
}

skin="$XDG_DATA_HOME/Tarbik/skins/gattotest"
for action in idle walk running alert scratch sleep fall climb_up climb_down; do
  mkdir -p "$skin/actions/$action"
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done
echo '{}' >"$skin/manifest.json"
# Nothing listens on the services' addresses: nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"skin.active\": \"gattotest\", \"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

panel_geometry() { window_sized "$app" 300; }
badge_shown() { [ -n "$(window_sized "$app" 760 50)" ]; }
# The horizontal middle of the pet's pixels outside the panel, or nothing.
pet_x() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fill black -draw "rectangle $px,$py $((px + pw)),$((py + ph))" \
    -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%@' info: | sed -nE 's/^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$/\1 \2/p' | awk '{ print int($2 + $1 / 2) }'
}
# The game-mode row of the panel as an image, with the pointer parked on the header.
shoot_row() {
  xdotool mousemove $((px + 150)) $((py + 30))
  sleep 0.3
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${pw}x30+$((px))+$((py + game))" +repage "$work/$1.png"
}
rows_differ() { [ "$(compare -metric AE -fuzz 5% "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" -gt 20 ]; }

# The panel opens under the pointer, high on the screen, away from the pet on the ground. The hot key
# is pressed again only while the program has not taken it, so a slow machine never closes it.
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
# Below it: separator, two rows, then the game-mode row (30 px each, 6 px apart).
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
# The switch: the first thing drawn from the row's right end inwards.
shoot_row off
switch_x="$(convert "$work/off.png" -crop "${pw}x1+0+15" +repage -depth 8 txt:- |
  awk -F'[ ,:()]+' 'NR > 1 { col[$1] = $4 "," $5 "," $6 }
    END { bg = col['"$((pw - 3))"']; for (x = '"$((pw - 13))"'; x > 150; x--) if (col[x] != bg) { print x; exit } }')"
[ -n "$switch_x" ] || fail "no switch at the right end of the game-mode row"
click_switch() { xdotool mousemove $((px + switch_x - 5)) $((py + game + 15)) click 1; }

# The pet on the ground, seen outside the panel.
for _ in $(seq 1 40); do start="$(pet_x)"; [ -n "$start" ] && break; sleep 0.25; done
[ -n "$start" ] || fail "the pet is not on the screen"

# Holds an arrow key and prints how far the pet went (pixels, plus to the right).
hold() {
  local before after
  before="$(pet_x)"
  xdotool keydown "$1"; sleep 2; xdotool keyup "$1"
  sleep 0.3
  after="$(pet_x)"
  [ -n "$before" ] && [ -n "$after" ] || { echo 0; return; }
  echo $((after - before))
}

turn_on() {
  click_switch
  for _ in $(seq 1 40); do badge_shown && break; sleep 0.25; done
  badge_shown || fail "the switch did not turn game mode on ($1)"
  sleep 1
  [ -n "$(panel_geometry)" ] || fail "the panel closed when game mode went on ($1)"
  shoot_row on
  rows_differ on off || fail "the panel does not show game mode on ($1)"
  # The keys go to the game at once, while the panel is still open. The first key held is the one
  # toward the wider side of the screen, so neither move ends against an edge.
  local right left at
  at="$(pet_x)"
  if [ "${at:-0}" -lt 640 ]; then right="$(hold Right)"; left="$(hold Left)"
  else left="$(hold Left)"; right="$(hold Right)"; fi
  echo "game mode on ($1): Right moved the pet $right px, Left $left px"
  [ "$right" -gt 30 ] && [ "$left" -lt -30 ] || fail "the arrow keys did not move the pet ($1)"
  [ -n "$(panel_geometry)" ] || fail "the panel closed while the game took the keys ($1)"
}

turn_on "first time"
click_switch
for _ in $(seq 1 40); do badge_shown || break; sleep 0.25; done
badge_shown && fail "the switch did not turn game mode off"
# Closing would come a moment later: look again for a while.
for _ in 1 2 3 4 5 6 7 8; do
  [ -n "$(panel_geometry)" ] || fail "the panel closed when game mode went off"
  sleep 0.25
done
shoot_row off-again
rows_differ off-again off && fail "the panel does not show game mode off"
echo "game mode off: the panel stays open"
turn_on "second time"
echo "PASS: the switch turns game mode off and on, the panel stays open, the arrows move the pet"
