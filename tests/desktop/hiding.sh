#!/usr/bin/env bash
# A drawn pet (no sprite skin) asked to play hide-and-seek from its pie menu: while it hides, its
# scene stands on the screen where it was (the wooden door of a young pet, opening and letting the
# pet look out), instead of the pet simply vanishing. The pet is a first-era one whose DNA leans to
# the cat realm: it still has the classic body, so it hides behind the door too. While the door is
# gone in each cycle nothing of it is left on the screen, and once its line ("vediamo se mi
# trovi…") is over, nothing of its balloon either.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# Pinned, so that it stands still to be double-clicked; the menu frees it before it hides. Without
# the mouse chase, so that the freed pet does not run after the pointer the test moves away.
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "chase.enabled": false,
                   "space.pinned": true, "space.pinX": 300, "space.pinY": 0}'
start_desktop --compositor
mkdir -p "$XDG_DATA_HOME/Gorvantile"
echo '{"currentEra": 1, "dna": [0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0]}' \
  >"$XDG_DATA_HOME/Gorvantile/state.json"

# Pixels of the door leaf's brown (0.42, 0.26, 0.12) in the screenshot.
leaf_pixels() {
  import -window root "$work/shot.png" 2>/dev/null || { echo 0; return; }
  convert "$work/shot.png" -fuzz 7% -fill white -opaque 'rgb(107,66,31)' -fill black +opaque white \
    -format '%[fx:int(mean*w*h)]' info:
}
# Pixels that differ from the desktop in the bottom 150 rows, where the door stands, in the last
# screenshot.
strip_pixels() {
  local bg; bg="$(convert "$work/shot.png" -format '%[pixel:p{1,1}]' info:)"
  convert "$work/shot.png" -crop 1024x150+0+618 +repage -fuzz 2% -fill black -opaque "$bg" -fill white +opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}
# The pet: of the blobs that differ from the background, the one standing lowest (a speech balloon
# floats above it), as "x0 y0 x1 y1" (y down), or nothing.
pet_box() {
  import -window root "$work/shot.png"
  local bg; bg="$(convert "$work/shot.png" -format '%[pixel:p{1,1}]' info:)"
  convert "$work/shot.png" -fuzz 6% -fill black -opaque "$bg" -fill white +opaque black \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ && $4 > 150 { split($2, g, /[x+]/); if (g[4] + g[2] > low) { low = g[4] + g[2]; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (low > 0) print box }'
}
# Pixels that differ from the desktop anywhere but the bottom 150 rows, where the door stands.
stray_above() {
  import -window root "$work/shot.png"
  local bg; bg="$(convert "$work/shot.png" -format '%[pixel:p{1,1}]' info:)"
  convert "$work/shot.png" -crop 1024x618+0+0 +repage -fuzz 2% -fill black -opaque "$bg" -fill white +opaque black \
    -format '%[fx:round(mean*w*h)]' info:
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

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
box="$(resting_box)"; [ -n "$box" ] || fail "no pet on screen"
before="$(leaf_pixels)"

# The middle "x" of the pet's body on row `$1` of the screen (the longest run of pixels unlike the
# desktop there), or nothing: one row is read in an instant, so a walking pet is still there when
# the click comes.
pet_on_row() {
  import -window root -crop "1024x1+0+$1" +repage "$work/row.png" 2>/dev/null || return 0
  convert "$work/row.png" -depth 8 txt:- 2>/dev/null |
    awk -F'[ :,()]+' 'NR == 2 { bg = $3 " " $4 " " $5 }
      NR > 1 { x = $1; c = $3 " " $4 " " $5
               if (c != bg) { if (start < 0) start = x; if (x - start + 1 > best) { best = x - start + 1; mid = int((start + x) / 2) } }
               else start = -1 }
      BEGIN { start = -1 } END { if (best >= 8) print mid }'
}
# Double-clicks the pet standing on the ground and presses button `$1` (from 0) of the 15 on its
# ring once the ring rests on the screen and the button shows its colour `$2` `$3` `$4`; `$5` names
# it.
menu_press() {
  local x opened
  # A freed pet may set off walking: aim where it is now, and again if it had moved on. A double
  # click that reached it opens the ring, late on a busy machine: the next comes only after a long
  # look.
  for _ in $(seq 1 15); do
    x="$(pet_on_row 750)"
    if [ -n "$x" ]; then
      opened=$(grep -c "showPetActionMenu" "$work/app.log" || true)
      xdotool mousemove "$x" 750 click --repeat 2 --delay 80 1
      if wait_count "showPetActionMenu" "$opened" 8 && [ -n "$(wait_ring "$app")" ]; then
        press_ring_button "$app" "$1" 15 "$2" "$3" "$4" "$5"
        return 0
      fi
      xdotool mousemove 1000 20
    fi
    sleep 0.3
  done
  import -window root /tmp/tarbik-hiding-fail.png
  fail "the double click did not open the menu ($5)"
}
# "liberalo" (the twelfth button), then "nascondino" (the tenth).
resting_box >/dev/null
menu_press 11 219 214 235 liberalo
for _ in $(seq 1 40); do grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" && break; sleep 0.25; done
grep -q "\"space.pinned\": *false" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the pet was not freed"
# A freed pet may walk off between the shot and the click: press again until it hides.
hid() { grep -qs '\[hide\]' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log; }
for _ in 1 2 3; do
  menu_press 9 209 176 140 nascondino
  # Away from the door, or the pet is found at once.
  xdotool mousemove 1000 20
  for _ in $(seq 1 40); do hid && break; sleep 0.25; done
  hid && break
done

# In each six-second cycle the door fades in, opens and closes, then is gone for two seconds: some
# shot must show its leaf, and some shot of that hidden stretch none of it (a sliver of the door
# painted outside the area the pet redraws would stay on the screen for the whole hide).
best=0; least=999999; end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do
  n="$(leaf_pixels)"; [ "$n" -gt "$best" ] && best=$n
  s="$(strip_pixels)"; [ "$s" -lt "$least" ] && least=$s
  [ "$best" -gt $((before + 600)) ] && [ "$least" -lt 20 ] && break
  sleep 0.3
done
echo "door-brown pixels while hiding: $best (before: $before); drawn pixels in the door's strip: $least at least"
hid || fail "the pet did not hide"
# The leaf is 30 × 54 pt: well over a thousand pixels of it show once the door stands open.
[ "$best" -gt $((before + 600)) ] || { cp "$work/shot.png" /tmp/tarbik-hiding-fail.png; fail "no door on screen while the pet hides (last shot: /tmp/tarbik-hiding-fail.png)"; }
[ "$least" -lt 20 ] || { cp "$work/shot.png" /tmp/tarbik-hiding-fail.png; fail "a trace of the door stays on the screen while the pet hides (last shot: /tmp/tarbik-hiding-fail.png)"; }
# Five seconds on, the two-second line is long over and the pet still hides.
stray="$(stray_above)"
echo "pixels above the door's strip: $stray"
[ "$stray" -eq 0 ] || { cp "$work/shot.png" /tmp/tarbik-hiding-fail.png; fail "the balloon left a trace while the pet hides (/tmp/tarbik-hiding-fail.png)"; }
echo "ok"
