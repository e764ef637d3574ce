#!/usr/bin/env bash
# The pie menu on a virtual desktop (openbox + xcompmgr): a double click on the pinned pet opens
# the ring of buttons around it (seen in a screenshot); it takes no keys (Esc leaves it open), a
# right-click or a click in it closes it, a click elsewhere goes to what is there (the chat window's
# close button closes the chat window) and leaves the ring open; a click on "liberalo" frees the pet,
# and the status panel opens with its hot key.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}
JSON

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-piemenu-fail.png && echo "last screenshot: /tmp/tarbik-piemenu-fail.png"
  exit 1
}

start_desktop --compositor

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

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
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

open_ring "$app" "$px" "$py" "the first double click"
grep -q "showPetActionMenu, 15 buttons" "$work/app.log" || fail "the double click did not open a menu of 15 buttons"
# The menu is centred on the pet's body and kept 4 px inside the 1024×768 screen.
read -r bx0 by0 bx1 by1 <<<"$box"
read -r mx my < <(awk -v x0="$bx0" -v y0="$by0" -v x1="$bx1" -v y1="$by1" 'BEGIN {
  cx = (x0 + x1) / 2; cyUp = (768 - y1) + (y1 - y0) / 2
  ox = cx - 190; if (ox > 1024 - 384) ox = 1024 - 384; if (ox < 4) ox = 4
  oy = cyUp - 190; if (oy > 768 - 384) oy = 768 - 384; if (oy < 4) oy = 4
  printf "%d %d\n", ox + 190, 768 - (oy + 190) }')
echo "menu around $mx,$my"
# The chat button (light blue) straight above the centre, its body below the icon.
wait_colour "$mx" $((my - 138 + 18)) 148 199 252 || fail "no chat button at the top of the ring (the ring stands at $ring)"
import -window root "$work/shot.png"
# The ring's centre stays clear: the desktop shows through.
near "$(pixel "$mx" "$my")" $(convert "$work/shot.png" -format '%[fx:int(255*p{1,1}.r)] %[fx:int(255*p{1,1}.g)] %[fx:int(255*p{1,1}.b)]' info:) ||
  fail "the ring's centre is not clear"

# The ring takes no keys, and closes without running anything on a right-click (even on a button);
# a click elsewhere goes to what is under it and leaves the ring open; a click on its empty centre
# closes it. Each time a double click opens it again.
chat_shown() { import -window root "$work/shot.png"; near "$(pixel "$mx" $((my - 138 + 18)))" 148 199 252; }
# The ring is still on screen a second later (nothing closed it meanwhile).
stays_open() {
  for _ in 1 2 3 4; do chat_shown || fail "the menu closed ($1)"; sleep 0.25; done
}
reopen() {
  local before; before="$(grep -c "showPetActionMenu, 15 buttons" "$work/app.log")"
  xdotool mousemove "$px" "$py" click --repeat 2 --delay 80 1
  for _ in $(seq 1 40); do [ "$(grep -c "showPetActionMenu, 15 buttons" "$work/app.log")" -gt "$before" ] && break; sleep 0.25; done
  [ "$(grep -c "showPetActionMenu, 15 buttons" "$work/app.log")" -gt "$before" ] || fail "the double click did not reopen the menu ($1)"
  for _ in $(seq 1 40); do chat_shown && return 0; sleep 0.25; done
  fail "the menu is not on screen again ($1)"
}
xdotool key Escape
stays_open "Esc"
echo "esc: the ring stays"
pinx=$(awk -v x="$mx" 'BEGIN { printf "%d", x + 138 * cos(-174 * 3.14159265 / 180) }')
piny=$(awk -v y="$my" 'BEGIN { printf "%d", y - 138 * sin(-174 * 3.14159265 / 180) }')
xdotool mousemove "$pinx" "$piny"; sleep 0.3; xdotool click 3
for _ in $(seq 1 40); do chat_shown || break; sleep 0.25; done
chat_shown && fail "a right-click did not close the menu"
grep -q "\"space.pinned\": *true" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "a right-click on the pin button ran it"
echo "right-click: ok"
reopen "after right-click"
# The chat window, opened beside the ring by its hot key; a click on its close button (the window
# manager's, at the right end of the title bar) closes it and not the ring.
chatwin="$(open_chat_window 15)"
[ -n "$chatwin" ] || fail "Ctrl+Shift+P did not open the chat window"
xdotool windowmove "$chatwin" 560 60
for _ in $(seq 1 40); do [ "$(frame_of "$chatwin" | awk '{ print $1, $2 }')" = "560 60" ] && break; sleep 0.25; done
read -r wx wy ww _ < <(frame_of "$chatwin")
chat_shown || fail "the menu closed when the chat window opened"
xdotool mousemove $((wx + ww - 12)) $((wy + 10)); sleep 0.3; xdotool click 1
for _ in $(seq 1 40); do [ -z "$(window_named "Chat con")" ] && break; sleep 0.25; done
[ -z "$(window_named "Chat con")" ] || fail "the click on the chat window's close button did not reach it"
stays_open "a click on another window"
echo "click elsewhere: it reaches the chat window's close button, the ring stays"
xdotool mousemove "$mx" "$my"; sleep 0.3; xdotool click 1
for _ in $(seq 1 40); do chat_shown || break; sleep 0.25; done
chat_shown && fail "a click on the ring's centre did not close it"
echo "centre: ok"
reopen "after a click on the centre"
# "mangia un file" (button 2, at 90° − 24°) closes the ring before its file dialog opens.
fx=$(awk -v x="$mx" 'BEGIN { printf "%d", x + 138 * cos(66 * 3.14159265 / 180) }')
fy=$(awk -v y="$my" 'BEGIN { printf "%d", y - 138 * sin(66 * 3.14159265 / 180) }')
xdotool mousemove "$fx" "$fy"; sleep 0.3; xdotool click 1
dialog=""
for _ in $(seq 1 20); do
  dialog="$(xdotool search --name "Dai un file al tarbik" 2>/dev/null | head -n1)" && [ -n "$dialog" ] && break
  sleep 0.25
done
[ -n "$dialog" ] || fail "no file dialog"
# The ring was taken off the screen before the dialog was asked for.
[ -z "$(window_sized "$app" 380 380)" ] || fail "the menu still covers the file dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 1 20); do xdotool search --name "Dai un file al tarbik" >/dev/null 2>&1 || break; sleep 0.25; done
xdotool search --name "Dai un file al tarbik" >/dev/null 2>&1 && fail "the file dialog did not close"
echo "file dialog: ok"
reopen "after the file dialog"

# Button 12 ("liberalo": the pet is pinned) sits at 90° − 11 · 24° = −174° on the ring.
bx=$(awk -v x="$mx" 'BEGIN { printf "%d", x + 138 * cos(-174 * 3.14159265 / 180) }')
by=$(awk -v y="$my" 'BEGIN { printf "%d", y - 138 * sin(-174 * 3.14159265 / 180) }')
wait_colour "$bx" $((by + 18)) 219 214 235 || fail "the pin button is not where the ring puts it"
xdotool mousemove "$bx" "$by"; sleep 0.4; xdotool click 1
for _ in $(seq 1 40); do [ -z "$(window_sized "$app" 380 380)" ] && break; sleep 0.25; done
[ -z "$(window_sized "$app" 380 380)" ] || fail "the menu stayed open after a click"
for _ in $(seq 1 40); do grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" && break; sleep 0.25; done
grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the pet was not freed"
echo "pin button: ok"

# The status panel opens with its hot key (desktops without a tray reach it so), under the pointer.
xdotool mousemove 600 300
xdotool key ctrl+alt+p
wait_line "$work/app.log" "AppDelegate: status panel" 20 || fail "the hot key did not open the status panel"
wait_drawn 600 400 || fail "no status panel on screen"
echo "status panel: ok"

kill -TERM "$app"
wait "$app" || true
echo "ok"
