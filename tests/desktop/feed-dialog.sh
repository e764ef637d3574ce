#!/usr/bin/env bash
# "mangia un file" on the ring of actions opens the file dialog in the user's documents: a bare
# file name typed in it picks the file kept there (it exists nowhere else, and the dialog stays
# open on a name it cannot find).
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}'
mkdir -p "$HOME/Documents"
echo "una ricetta qualunque" >"$HOME/Documents/dai-documenti.txt"
start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The pinned pet stands at x = 200 on the bottom of the 1024 × 768 screen; "mangia un file" is the
# second button of the ring (light green).
wait_drawn 200 752 || fail "no pet on the screen"
open_ring "$app" 200 752 "mangia un file"
echo "ring at $ring"
press_ring_button "$app" 1 15 199 237 189 "mangia un file"
dialog="$(wait_window "Dai un file al tarbik" 30)"
[ -n "$dialog" ] || fail "no file dialog"
activate_window "$dialog" || fail "the file dialog did not take the keyboard"
xdotool type --delay 20 "dai-documenti.txt"; xdotool key Return
for _ in $(seq 1 80); do [ -z "$(window_named "Dai un file al tarbik")" ] && break; sleep 0.25; done
if [ -n "$(window_named "Dai un file al tarbik")" ]; then
  xdotool key Escape
  fail "the file dialog did not open in the documents"
fi
echo "ok"
