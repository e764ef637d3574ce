#!/usr/bin/env bash
# "mangia un file" on the ring of actions opens the file dialog in the user's documents: a bare
# file name typed in it picks the file kept there (it exists nowhere else, and the dialog stays
# open on a name it cannot find).
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}'
mkdir -p "$HOME/Documents"
echo "una ricetta qualunque" >"$HOME/Documents/dai-documenti.txt"
start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & track $!
sleep 4

# The pinned pet stands at x = 200 on the bottom of the 1024 × 768 screen.
xdotool mousemove 200 752 click --repeat 2 --delay 80 1
menu=""
for _ in $(seq 1 20); do
  menu="$(xwininfo -root -tree | awk '/ 380x380\+/ { split($0, a, "380x380"); split(a[2], b, /[+ ]+/); print b[2], b[3]; exit }')"
  [ -n "$menu" ] && grep -q "showPetActionMenu" "$work/app.log" && break
  sleep 0.25
done
[ -n "$menu" ] || fail "the double click did not open the ring"
read -r mx0 my0 <<<"$menu"
echo "ring at $mx0,$my0"
# "mangia un file" is the second button, at 90° − 24° on the ring of radius 138 around the centre.
fx=$(awk -v x="$mx0" 'BEGIN { printf "%d", x + 190 + 138 * cos(66 * 3.14159265 / 180) }')
fy=$(awk -v y="$my0" 'BEGIN { printf "%d", y + 190 - 138 * sin(66 * 3.14159265 / 180) }')
sleep 0.5
xdotool mousemove "$fx" "$fy"; sleep 0.3; xdotool click 1
dialog=""
for _ in $(seq 1 20); do
  dialog="$(xdotool search --name "Dai un file al tarbik" 2>/dev/null | head -n1)" && [ -n "$dialog" ] && break
  sleep 0.25
done
[ -n "$dialog" ] || fail "no file dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --delay 20 "dai-documenti.txt"; xdotool key Return
for _ in $(seq 1 20); do xdotool search --name "Dai un file al tarbik" >/dev/null 2>&1 || break; sleep 0.25; done
if xdotool search --name "Dai un file al tarbik" >/dev/null 2>&1; then
  xdotool key Escape
  fail "the file dialog did not open in the documents"
fi
echo "ok"
