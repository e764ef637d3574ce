#!/usr/bin/env bash
# The pie menu on a virtual desktop (openbox + xcompmgr): a double click on the pinned pet opens
# the ring of buttons around it (seen in a screenshot), a click on "liberalo" frees the pet, and
# the status panel opens with its hot key.
set -euo pipefail
prog="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec bash "$(dirname "$0")/../support/xvfb-free.sh" "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@"
fi

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}
JSON

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-piemenu-fail.png && echo "last screenshot: /tmp/tarbik-piemenu-fail.png"
  exit 1
}
pids=()
# The program saves on its way out: let it finish (ten seconds at most) before its folder goes.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 1 40); do
    alive=0; for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break; sleep 0.25
  done
  rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT

openbox >/dev/null 2>&1 & pids+=($!)
xcompmgr >/dev/null 2>&1 & pids+=($!)
sleep 1
xsetroot -solid "#3b6ea5"

# The bounding box of the pet as "x0 y0 x1 y1" (screen pixels, y down), or nothing: the largest
# blob that differs from the desktop's background (the top-left pixel), whatever the pet's colour.
pet_box() {
  import -window root "$work/shot.png"
  local bg; bg="$(convert "$work/shot.png" -format '%[pixel:p{1,1}]' info:)"
  convert "$work/shot.png" -fuzz 6% -fill black -opaque "$bg" -fill white +opaque black \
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

"$prog" >"$work/app.log" 2>&1 & app=$!; pids+=($app)
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

box="$(resting_box)"; [ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | centre)
echo "pet at $px,$py"

# The colour of one screen pixel as "r g b".
pixel() {
  convert "$work/shot.png" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)] %[fx:int(255*p{'"$1"','"$2"'}.g)] %[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
}
near() { # near "r g b" R G B: each channel within 24
  local r g b; read -r r g b <<<"$1"
  [ $((r - $2)) -lt 24 ] && [ $(($2 - r)) -lt 24 ] && [ $((g - $3)) -lt 24 ] && [ $(($3 - g)) -lt 24 ] &&
    [ $((b - $4)) -lt 24 ] && [ $(($4 - b)) -lt 24 ]
}

xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
sleep 1.2
grep -q "showPetActionMenu, 15 buttons" "$work/app.log" || fail "the double click did not open a menu of 15 buttons"
# The menu is centred on the pet's body and kept 4 px inside the 1024×768 screen.
read -r bx0 by0 bx1 by1 <<<"$box"
read -r mx my < <(awk -v x0="$bx0" -v y0="$by0" -v x1="$bx1" -v y1="$by1" 'BEGIN {
  cx = (x0 + x1) / 2; cyUp = (768 - y1) + (y1 - y0) / 2
  ox = cx - 190; if (ox > 1024 - 384) ox = 1024 - 384; if (ox < 4) ox = 4
  oy = cyUp - 190; if (oy > 768 - 384) oy = 768 - 384; if (oy < 4) oy = 4
  printf "%d %d\n", ox + 190, 768 - (oy + 190) }')
echo "menu around $mx,$my"
import -window root "$work/shot.png"
# The chat button (light blue) straight above the centre, its body below the icon.
near "$(pixel "$mx" $((my - 138 + 18)))" 148 199 252 || fail "no chat button at the top of the ring"
# The ring's centre stays clear: the desktop shows through.
near "$(pixel "$mx" "$my")" $(convert "$work/shot.png" -format '%[fx:int(255*p{1,1}.r)] %[fx:int(255*p{1,1}.g)] %[fx:int(255*p{1,1}.b)]' info:) ||
  fail "the ring's centre is not clear"

# Button 12 ("liberalo": the pet is pinned) sits at 90° − 11 · 24° = −174° on the ring.
bx=$(awk -v x="$mx" 'BEGIN { printf "%d", x + 138 * cos(-174 * 3.14159265 / 180) }')
by=$(awk -v y="$my" 'BEGIN { printf "%d", y - 138 * sin(-174 * 3.14159265 / 180) }')
near "$(pixel "$bx" $((by + 18)))" 219 214 235 || fail "the pin button is not where the ring puts it"
xdotool mousemove "$bx" "$by"; sleep 0.4; xdotool click 1
sleep 1
import -window root "$work/shot.png"
near "$(pixel "$bx" $((by + 18)))" 219 214 235 && fail "the menu stayed open after a click"
grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the pet was not freed"
echo "pin button: ok"

# The status panel opens with its hot key (desktops without a tray reach it so), under the pointer.
xdotool mousemove 600 300
xdotool key ctrl+alt+p
sleep 1.2
grep -q "AppDelegate: status panel" "$work/app.log" || fail "the hot key did not open the status panel"
import -window root "$work/shot.png"
bg="$(convert "$work/shot.png" -format '%[fx:int(255*p{1,1}.r)] %[fx:int(255*p{1,1}.g)] %[fx:int(255*p{1,1}.b)]' info:)"
near "$(pixel 600 400)" $bg && fail "no status panel on screen"
echo "status panel: ok"

kill -TERM "$app"
wait "$app" || true
echo "ok"
