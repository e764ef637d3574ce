#!/usr/bin/env bash
# The pet answers the mouse on a virtual desktop (openbox + xcompmgr): a click or a right-click
# leaves it be, a press and drag with xdotool carries it, it falls back to the ground when
# released, and a double click asks for the pie menu.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Hardware reactions off: on a busy machine the pet's heat tint would hide the colour looked for.
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}
JSON

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-interaction-fail.png && echo "last screenshot: /tmp/tarbik-interaction-fail.png"
  exit 1
}

start_desktop --compositor

# The bounding box of the pet's orange body as "x0 y0 x1 y1" (screen pixels, y down), or nothing:
# the largest orange blob, so a small orange mark elsewhere (a bubble's dot) does not count.
pet_box() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 8% -fill white -opaque "rgb(247,168,77)" -fill black +opaque white \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}
centre() { awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }
# The pet's box once it has stayed put for half a second (it may still be landing).
resting_box() {
  local last="" box
  for _ in $(seq 1 20); do
    box="$(pet_box)"
    [ -n "$box" ] && [ "$box" = "$last" ] && { echo "$box"; return; }
    last="$box"; sleep 0.5
  done
  echo "$last"
}

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

box="$(resting_box)"; [ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | centre)
echo "pet at $px,$py"

# A single click only arms a carry: without a drag nothing happens, and moving the pointer away
# afterwards, button up, does not pick the pet up. A right-click does nothing either: no carry,
# no menu. The pinned pet stays exactly where it was.
# (Its box may change by a few pixels as it blinks or shows a bubble; a carry moves it by 150.)
stays_put() {
  local cx cy
  read -r cx cy < <(resting_box | centre) || fail "the pet vanished after $1"
  [ $((cx - px)) -le 8 ] && [ $((px - cx)) -le 8 ] && [ $((cy - py)) -le 8 ] && [ $((py - cy)) -le 8 ] ||
    fail "$1 moved the pet to $cx,$cy"
}
xdotool mousemove "$px" "$py" click 1; sleep 0.4
xdotool mousemove $((px + 150)) $((py - 150)); sleep 0.8
stays_put "a single click"
xdotool mousemove "$px" "$py" click 3; sleep 0.4
xdotool mousemove $((px + 150)) $((py - 150)); sleep 0.8
stays_put "a right-click"
grep -q "showPetActionMenu" "$work/app.log" && fail "a single or right click opened the pie menu"
echo "click and right-click: ok"

# Carry: press on the body, drag up and to the right, look while holding, then let go. A busy pet
# follows a moment late: it is looked for until it comes (or ten seconds pass).
xdotool mousemove "$px" "$py" mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove $((px + i * 30)) $((py - i * 25)); sleep 0.05
done
end=$((SECONDS + 10))
while :; do
  read -r hx hy < <(pet_box | centre) || fail "the carried pet vanished"
  [ $((hx - (px + 360))) -lt 40 ] && [ $(((px + 360) - hx)) -lt 40 ] &&
    [ $((hy - (py - 300))) -lt 60 ] && [ $(((py - 300) - hy)) -lt 60 ] && break
  [ "$SECONDS" -lt "$end" ] || break
  sleep 0.2
done
echo "carried to $hx,$hy"
[ $((hx - (px + 360))) -lt 40 ] && [ $(((px + 360) - hx)) -lt 40 ] || fail "the pet did not follow the pointer in x"
[ $((hy - (py - 300))) -lt 60 ] && [ $(((py - 300) - hy)) -lt 60 ] || fail "the pet did not follow the pointer in y"
xdotool mouseup 1
# Let go, it falls until it rests on the ground again.
end=$((SECONDS + 15))
while :; do
  read -r fx fy < <(resting_box | centre) || fail "the dropped pet vanished"
  [ "$fy" -gt $((hy + 200)) ] && break
  [ "$SECONDS" -lt "$end" ] || break
done
echo "landed at $fx,$fy"
[ "$fy" -gt $((hy + 200)) ] || fail "the released pet did not fall"
[ $((fx - hx)) -lt 40 ] && [ $((hx - fx)) -lt 40 ] || fail "the pet did not fall straight down"

# Double click: the pie menu is asked for. A pet that has just landed may still step aside, and a
# busy one takes the clicks late: each try looks long for the menu before aiming again.
for _ in 1 2 3 4; do
  read -r px py < <(resting_box | centre)
  xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
  wait_count "showPetActionMenu" 0 10 && break
done
grep -q "showPetActionMenu" "$work/app.log" || fail "a double click did not ask for the pie menu"
echo "double click: ok"

kill -TERM "$app"
wait "$app" || true
echo "ok"
