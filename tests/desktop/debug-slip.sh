#!/usr/bin/env bash
# "debug: slip" typed in the chat window with developer mode on, while the pet hangs from something:
# once while it swings on the rope thrown from its ring ("lancia il rampino"), once while it climbs
# the side of a window standing on the ground. Each time the line is answered at once and the pet
# falls with its complaint: the chat neither lets go of the rope for the line first nor keeps the
# line until the climb is over. The pet is drawn in a colour nothing else on the screen has.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 25 "$work/app.log"
  cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | tail -n 15
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-debug-slip-fail.png &&
    echo "last screen: /tmp/tarbik-debug-slip-fail.png"
  exit 1
}

skin="$XDG_DATA_HOME/Tarbik/skins/sliptest"
for action in idle walk running alert scratch sleep fall jump climb_up climb_down swinging hiding carried; do
  mkdir -p "$skin/actions/$action"
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done
echo '{}' >"$skin/manifest.json"
# The pet's own jumps, perches, hiding and games off, so it stays on the ground until it meets a
# window's side; the hardware reactions off so its colour stays its own. Nothing listens on the
# services' addresses: nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"developer.mode\": true, \"skin.active\": \"sliptest\", \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"WindowJumps.enabled\": false, \"PlayfulMoves.enabled\": false,
 \"Relaxing.enabled\": false, \"peek.enabled\": false, \"ambient.enabled\": false,
 \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"

start_desktop --compositor
mkfifo "$work/commands"
exec 3<>"$work/commands"
xdotool mousemove 1020 4
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
send() { printf '%s\n' "$*" >&3; }
events() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null || true; }
memory="$XDG_DATA_HOME/Gorvantile/memory.json"

# The trimmed box of the pet's pixels, "w h x y" (y down), or nothing when none are on the screen.
pet_box() {
  import -window root "$work/shot.png" 2>/dev/null || return 0
  convert "$work/shot.png" -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%@' info: 2>/dev/null | sed -nE 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/p' |
    awk '$1 >= 4 && $2 >= 4'
}
# The box "x0 y0 x1 y1" (y down) of the largest blob of colour `$1` (fuzz `$2`) on a new screenshot,
# or nothing.
colour_box() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz "$2" -fill black +opaque "$1" -fill white -opaque "$1" \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}
floor=0
for _ in $(seq 1 120); do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  box="$(pet_box)"
  if [ -n "$box" ]; then read -r _ h _ y <<<"$box"; floor=$((y + h)); [ "$floor" -gt 700 ] && break; fi
  sleep 0.25
done
[ "$floor" -gt 700 ] || fail "the pet never stood on the ground (lowest seen at y=$floor)"

xdotool key ctrl+shift+p
chat="$(wait_window "Chat con" 20)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
# Up and out of the way, clear of the ground.
xdotool windowmove "$chat" 330 0
activate_window "$chat" || fail "the chat window does not take the keyboard"
sleep 0.5
xdotool type --delay 20 "debug: slip"

# Checks the slip from `$1` (the pet's state as the log names it): answered at once, the pet fell
# with one of its complaints, nothing let go of for the chat.
slip_seen() {
  grep -qF "ChatEntry: line typed while $1: answered now" "$work/app.log" &&
    grep -qF "DeveloperCommands: slip forced from $1, says «" "$work/app.log"
}
check_slip() {
  local n=0
  for _ in $(seq 1 40); do slip_seen "$1" && break; sleep 0.25; done
  slip_seen "$1" || fail "\"debug: slip\" typed while $1 did not make the pet fall at once"
  grep -F "DeveloperCommands: slip forced from $1" "$work/app.log" | sed 's/^/  /'
  for _ in $(seq 1 20); do n="$(events | grep -c '\[p4-debug-slip\] forced' || true)"; [ "$n" -ge "$2" ] && break; sleep 0.25; done
  [ "$n" -ge "$2" ] || fail "the event log has no forced slip from $1"
  events | grep -q 'rampino mollato per rispondere' && fail "the chat let go of the rope before the command"
  grep -q "waits its turn" "$work/app.log" && fail "the command waited for the pet: $(grep ChatEntry "$work/app.log")"
  return 0
}

# The rope, thrown from the ring; its button is the only one of its colour. Should the swing be
# over before the line reaches the pet (the answer then names another state), it is tried again.
swings() { events | grep -c '\[swing\] force=true' || true; }
for attempt in 1 2 3 4; do
  slip_seen swinging && break
  # A pet that dozed off refuses the rope: up on its feet first, by the developer's own command.
  send say debug: state walk
  sleep 0.5
  before="$(grep -c "showPetActionMenu" "$work/app.log" || true)"
  thrown="$(swings)"
  send open ring
  for _ in $(seq 1 40); do
    [ "$(grep -c "showPetActionMenu" "$work/app.log" || true)" -gt "$before" ] && break; sleep 0.25
  done
  # The ring opens outwards: the button is pressed once it has come to rest.
  button=""; last=""
  for _ in $(seq 1 20); do
    button="$(colour_box 'srgb(235,199,140)' 2%)"
    [ -n "$button" ] && [ "$button" = "$last" ] && break
    last="$button"; sleep 0.25
  done
  [ -n "$button" ] || fail "no \"lancia il rampino\" button in the ring"
  read -r bx0 by0 bx1 by1 <<<"$button"
  xdotool mousemove $(((bx0 + bx1) / 2)) $(((by0 + by1) / 2)) click 1
  sleep 0.3
  xdotool mousemove 1020 4
  for _ in $(seq 1 20); do [ "$(swings)" -gt "$thrown" ] && break; sleep 0.25; done
  if [ "$(swings)" -le "$thrown" ]; then echo "attempt $attempt: the pet did not swing"; continue; fi
  activate_window "$chat" || fail "the chat window does not take the keyboard back"
  xdotool key Return
  for _ in $(seq 1 20); do slip_seen swinging && break; sleep 0.25; done
  slip_seen swinging && break
  echo "attempt $attempt: the line came after the swing, again"
  xdotool type --delay 20 "debug: slip"
done
check_slip swinging 1
python3 - "$memory" <<'PY' || fail "memory.json does not hold the exchange and the fall"
import json, sys
m = json.load(open(sys.argv[1]))
chat = m.get("chat", [])
pairs = [(a["text"], b["text"]) for a, b in zip(chat, chat[1:]) if a.get("isUser") and not b.get("isUser")]
sys.exit(0 if ("debug: slip", "🔧 P4 Debug: slip forzato") in pairs else 1)
PY
echo "swinging: fell at once (after $SECONDS s)"

# Then two windows standing on the ground (their bottoms below the screen's), one on each side of
# the middle: whichever way the pet walks, it meets a side to climb. xmessage does not say which
# process owns its window, as every toolkit application does: say it for it.
for side in 130 690; do
  xmessage -title "muro $side" -geometry "180x420+$side+400" "un muro da scalare" >/dev/null 2>&1 & pid=$!; track $pid
  wid="$(timeout 20 xdotool search --sync --name "muro $side" | head -n 1)" || true
  [ -n "$wid" ] || fail "the window at x=$side did not open"
  xprop -id "$wid" -f _NET_WM_PID 32c -set _NET_WM_PID "$pid"
done

# The climb: the pet walks until it meets a window's side. Once a screenshot shows it on the side,
# off the ground and well below the top, the line goes. Should the pet have reached the top by then
# (the answer then names its walk), it is tried on the next climb.
activate_window "$chat" || fail "the chat window does not take the keyboard back"
climbed=""
deadline=$((SECONDS + 120))
while [ -z "$climbed" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  xdotool type --delay 20 "debug: slip"
  sent=""; since=$SECONDS
  while [ -z "$sent" ] && [ "$SECONDS" -lt "$deadline" ]; do
    # A pet that dozed off or sits about is put back on its feet now and then.
    if [ $((SECONDS - since)) -ge 15 ]; then send say debug: state walk; since=$SECONDS; fi
    box="$(pet_box)"
    [ -n "$box" ] || { sleep 0.2; continue; }
    read -r w h x y <<<"$box"
    up=$((floor - y - h))
    near=""
    for edge in 130 310 690 870; do [ "$x" -le $((edge + 40)) ] && [ $((x + w)) -ge $((edge - 40)) ] && near=1; done
    if [ -n "$near" ] && [ "$up" -ge 25 ] && [ "$up" -le 150 ]; then
      [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$chat" ] || activate_window "$chat" || true
      xdotool key Return
      sent="$up px up at x=$x"
    fi
    sleep 0.2
  done
  [ -n "$sent" ] || break
  for _ in $(seq 1 20); do slip_seen "climb(up: true)" && break; sleep 0.25; done
  if slip_seen "climb(up: true)"; then climbed="$sent"; else echo "missed the climb ($sent), again"; fi
done
[ -n "$climbed" ] || fail "no \"debug: slip\" reached the pet while it climbed a window's side"
check_slip "climb(up: true)" 2
# It falls: its feet are back on the ground within a few seconds, not at the window's top.
down=""
for _ in $(seq 1 30); do
  box="$(pet_box)"
  if [ -n "$box" ]; then read -r _ h _ y <<<"$box"; [ $((y + h)) -ge $((floor - 6)) ] && { down=1; break; }; fi
  sleep 0.2
done
[ -n "$down" ] || fail "the pet did not come down after the slip from the climb"
echo "climbing: fell at once from $climbed (after $SECONDS s)"
# The falls are the pet's milestones too (the first reached the disk with the second's answer).
python3 - "$memory" <<'PY' || fail "memory.json has no milestone of a forced fall"
import json, sys
m = json.load(open(sys.argv[1]))
sys.exit(0 if any(x.get("text") == "(debug) caduta forzata dal rampino" for x in m.get("milestones", [])) else 1)
PY
echo "ok"
