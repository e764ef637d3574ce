#!/usr/bin/env bash
# What the overlay shows after the pet moved and after the display server lost the overlay's
# pixels, with a compositor and without: the pet is carried away and dropped, a window is put over
# it and taken away, the overlay is unmapped and mapped again; each time the screen shows the pet
# where it is and nothing anywhere else (no trail of old frames, no hole, no black).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Hardware reactions off: on a busy machine the pet's heat tint would hide the colour looked for.
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

shot() { import -window root "$work/shot.png"; }
# The pet's box "x0 y0 x1 y1": the largest blob of its orange body.
pet_box() { blob "rgb(247,168,77)" 8%; }
# Pixels that differ from the desktop (its top-left pixel's colour) outside the pet's box grown by
# 40 pixels to either side and below, and 140 above (its bubble).
stray_pixels() {
  local x0 y0 x1 y1 bg
  read -r x0 y0 x1 y1 <<<"$1"
  bg="$(convert "$work/shot.png" -format '%[pixel:p{0,0}]' info:)"
  convert "$work/shot.png" -fuzz 3% -fill black -opaque "$bg" -fill white +opaque black \
    -fill black -draw "rectangle $((x0 - 40)),$((y0 - 140)) $((x1 + 40)),$((y1 + 40))" \
    -format '%[fx:round(mean*w*h)]' info:
}
# The pet once it has stayed put for half a second, with nothing else on the screen; its box in $box.
box=""
check_alone() {
  local last="" n
  box=""
  for _ in $(seq 1 20); do
    shot; box="$(pet_box)"
    [ -n "$box" ] && [ "$box" = "$last" ] && break
    last="$box"; sleep 0.5
  done
  [ -n "$box" ] || fail "$1: no pet on the screen"
  n="$(stray_pixels "$box")"
  echo "$1: pet at $box, $n pixels shown elsewhere"
  [ "$n" -eq 0 ] || { cp "$work/shot.png" /tmp/tarbik-redraw-fail.png; fail "$1: pixels left away from the pet (/tmp/tarbik-redraw-fail.png)"; }
}

run_phase() {
  local name="$1" px py overlay
  "$prog" >"$work/app.log" 2>&1 & local app=$!; track $app
  sleep 4
  kill -0 "$app" 2>/dev/null || fail "$name: the program ended early"
  check_alone "$name, at start"
  read -r px py < <(echo "$box" | awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }')

  # Carried up and to the right, then dropped: it falls back to the ground.
  xdotool mousemove "$px" "$py" mousedown 1
  for i in $(seq 1 12); do xdotool mousemove $((px + i * 30)) $((py - i * 25)); sleep 0.05; done
  sleep 0.3
  xdotool mouseup 1
  xdotool mousemove 900 100
  sleep 2
  check_alone "$name, carried and dropped"

  # A window over the pet, then gone.
  read -r px py _ < <(echo "$box")
  xev -geometry 300x200+$((px - 100))+$((py - 100)) >/dev/null 2>&1 & local win=$!
  sleep 1.5
  kill "$win"; wait "$win" 2>/dev/null || true
  sleep 1
  check_alone "$name, a window over it gone"

  # The overlay unmapped and mapped again: everything it showed is drawn anew.
  overlay="$(xdotool search --onlyvisible --name '^Tarbik$' | while read -r w; do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1024x768' && echo "$w"; done | head -1)"
  [ -n "$overlay" ] || fail "$name: no overlay window"
  xdotool windowunmap "$overlay"; sleep 0.5; xdotool windowmap "$overlay"; sleep 1
  check_alone "$name, mapped again"

  kill -TERM "$app"; wait "$app" 2>/dev/null || true
}

xcompmgr >/dev/null 2>&1 & comp=$!; track $comp
sleep 1
run_phase composited

kill "$comp"; wait "$comp" 2>/dev/null || true
sleep 1
run_phase shaped
echo "ok"
