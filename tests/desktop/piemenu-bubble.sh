#!/usr/bin/env bash
# The pie menu over the pet's speech bubble, on a virtual desktop (openbox + xcompmgr). A pet
# standing at the bottom of the screen opens its ring pushed up, so the balloon over its head lies
# across the ring's lower buttons. While the ring is open it stays above the balloon and its words:
# the buttons are drawn over them and take the clicks. "riposati" starts a break, "liberalo" frees
# the pet and "nascondino" gets the relaxing pet up to hide, each pressed with a balloon under it.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false,
                   "space.pinned": true, "space.pinX": 300, "space.pinY": 0}'
start_desktop --compositor

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-piemenu-bubble-fail.png &&
    echo "last screenshot: /tmp/tarbik-piemenu-bubble-fail.png"
  cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | tail -n 15
  exit 1
}

# The pet: of the blobs that differ from the background, the one standing lowest (the balloon
# floats above it), as "x0 y0 x1 y1" (y down), or nothing.
pet_box() {
  import -window root "$work/shot.png"
  local bg; bg="$(convert "$work/shot.png" -format '%[pixel:p{1,1}]' info:)"
  convert "$work/shot.png" -fuzz 6% -fill black -opaque "$bg" -fill white +opaque black \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ && $4 > 150 { split($2, g, /[x+]/); if (g[4] + g[2] > low) { low = g[4] + g[2]; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (low > 0) print box }'
}
resting_box() {
  local last="" box
  for _ in $(seq 1 24); do
    box="$(pet_box)"
    [ -n "$box" ] && [ "$box" = "$last" ] && { echo "$box"; return; }
    last="$box"; sleep 0.5
  done
  echo "$last"
}
pixel() {
  convert "$work/shot.png" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)] %[fx:int(255*p{'"$1"','"$2"'}.g)] %[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
}
near() { # near "r g b" R G B: each channel within 24
  local r g b; read -r r g b <<<"$1"
  [ $((r - $2)) -lt 24 ] && [ $(($2 - r)) -lt 24 ] && [ $((g - $3)) -lt 24 ] && [ $(($3 - g)) -lt 24 ] &&
    [ $((b - $4)) -lt 24 ] && [ $(($4 - b)) -lt 24 ]
}
# Balloon pixels (white for an answer, cream for the pet's own line) in the 90 × 50 box around a
# point of the last screenshot.
balloon_around() {
  local c n=0
  for c in "rgb(251,251,251)" "rgb(251,243,216)"; do
    n=$((n + $(convert "$work/shot.png" -crop 90x50+$(($1 - 45))+$(($2 - 25)) +repage -fuzz 2% -fill white -opaque "$c" \
      -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)))
  done
  echo "$n"
}
logged() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | grep -c "\[$1\]" || true; }

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
box="$(resting_box)"; [ -n "$box" ] || fail "no pet on screen"
read -r bx0 by0 bx1 by1 <<<"$box"
px=$(( (bx0 + bx1) / 2 )); py=$(( (by0 + by1) / 2 ))
# The ring's centre: the pet's body, pushed up so that the window stays 4 px inside the screen.
read -r mx my < <(awk -v x0="$bx0" -v y0="$by0" -v x1="$bx1" -v y1="$by1" 'BEGIN {
  cx = (x0 + x1) / 2; cyUp = (768 - y1) + (y1 - y0) / 2
  ox = cx - 190; if (ox > 1024 - 384) ox = 1024 - 384; if (ox < 4) ox = 4
  oy = cyUp - 190; if (oy > 768 - 384) oy = 768 - 384; if (oy < 4) oy = 4
  printf "%d %d\n", ox + 190, 768 - (oy + 190) }')
echo "pet at $px,$py; ring around $mx,$my"
# Button i of 15 sits at 90° − (i − 1) · 24° on the ring.
at() { awk -v x="$mx" -v y="$my" -v a="$1" 'BEGIN { printf "%d %d\n", x + 138 * cos(a * 3.14159265 / 180), y - 138 * sin(a * 3.14159265 / 180) }'; }

open_ring() {
  local opened; opened=$(grep -c "showPetActionMenu" "$work/app.log" || true)
  for _ in 1 2 3 4 5; do
    xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
    for _ in $(seq 1 10); do
      [ "$(grep -c "showPetActionMenu" "$work/app.log" || true)" -gt "$opened" ] && { sleep 0.4; return; }
      sleep 0.1
    done
  done
  fail "the double click did not open the menu ($1)"
}
press() { local x y; read -r x y < <(at "$1"); xdotool mousemove "$x" "$y"; sleep 0.3; xdotool click 1; sleep 0.6; }

# Rests the pointer on the pet's balloon (its lower edge floats some 30 px over the pet's head),
# which holds its line for as long as it stays there; opening the ring then gives the line its
# whole time again.
hold_balloon() { xdotool mousemove "$px" $((by0 - 40)); sleep 0.3; }

# Opens the ring and presses the button at `angle`, after seeing a balloon across it and the button
# drawn over the balloon.
press_over_balloon() {
  local angle="$1" what="$2" r="$3" g="$4" b="$5" x y
  read -r x y < <(at "$angle")
  open_ring "$what"
  import -window root "$work/shot.png"
  [ "$(balloon_around "$x" "$y")" -gt 150 ] || fail "no balloon across \"$what\" when the ring opened"
  near "$(pixel "$x" $((y + 18)))" "$r" "$g" "$b" || fail "the balloon covers \"$what\" ($(pixel "$x" $((y + 18))))"
  press "$angle"
}

# "come stai?" (at 18°): the pet's statistics, a long line in a white balloon for four seconds.
open_ring "come stai?"
press 18
hold_balloon
relax_before=$(logged relax)
press_over_balloon -150 riposati 214 199 242
for _ in $(seq 1 20); do [ "$(logged relax)" -gt "$relax_before" ] && break; sleep 0.25; done
[ "$(logged relax)" -gt "$relax_before" ] || fail "\"riposati\" under the balloon did nothing"
echo "riposati: ok"
# The break opens with a line of its own; held, it keeps the pet's sighs away.
hold_balloon

open_ring "liberalo"
press -174
grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the pet was not freed"
echo "liberalo: ok"
hold_balloon

press_over_balloon -126 nascondino 209 176 140
xdotool mousemove 1000 20
for _ in $(seq 1 20); do [ "$(logged hide)" -gt 0 ] && break; sleep 0.25; done
[ "$(logged hide)" -gt 0 ] || fail "\"nascondino\" under the balloon did not get the relaxing pet up to hide"
echo "nascondino: ok"

kill -TERM "$app"
wait "$app" || true
echo "ok"
