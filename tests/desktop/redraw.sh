#!/usr/bin/env bash
# What the overlay shows after the pet moved and after the display server lost the overlay's
# pixels, with a compositor (drawing the pet's area, then the whole view every frame) and without:
# the pet is carried away and dropped, without a compositor a window is put over it and taken away,
# the overlay is unmapped and mapped again; each time the screen shows the pet
# where it is and nothing anywhere else (no trail of old frames, no hole, no black, no picture of
# a window that was under the overlay when it was mapped: a compositor fills a newly mapped window
# with what lay under it).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Hardware reactions off: on a busy machine the pet's heat tint would hide the colour looked for.
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

shot() { import -window root "$work/shot.png"; }
# The pet's box "x0 y0 x1 y1" (y down): the largest blob of its orange body.
pet_box() {
  convert "$work/shot.png" -fuzz 8% -fill black +opaque "rgb(247,168,77)" -fill white -opaque "rgb(247,168,77)" \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}
# Pixels that differ from the desktop (its top-left pixel's colour) outside the pet's box grown by
# 180 pixels to either side, 40 below and 160 above (its bubble).
stray_pixels() {
  local x0 y0 x1 y1 bg
  read -r x0 y0 x1 y1 <<<"$1"
  bg="$(convert "$work/shot.png" -format '%[pixel:p{0,0}]' info:)"
  convert "$work/shot.png" -fuzz 3% -fill black -opaque "$bg" -fill white +opaque black \
    -fill black -draw "rectangle $((x0 - 180)),$((y0 - 160)) $((x1 + 180)),$((y1 + 40))" \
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

# A window away from the pet for a while: the overlay must not keep a picture of it.
other_window() { xev -geometry 300x200+600+100 >/dev/null 2>&1 & other=$!; sleep 0.8; }
other_window_gone() { kill "$other"; wait "$other" 2>/dev/null || true; sleep 0.5; }

run_phase() {
  local name="$1" px py overlay
  other_window
  "$prog" >"$work/app.log" 2>&1 & local app=$!; track $app
  for _ in $(seq 1 20); do
    sleep 0.5; shot; [ -n "$(pet_box)" ] && break
    kill -0 "$app" 2>/dev/null || fail "$name: the program ended early"
  done
  other_window_gone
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

  # A window over the pet, then gone: without a compositor the server asks for the pixels again.
  if [ "${2:-}" = "--covered" ]; then
    read -r px py _ < <(echo "$box")
    xev -geometry 300x200+$((px - 100))+$((py - 100)) >/dev/null 2>&1 & local win=$!
    sleep 1.5
    kill "$win"; wait "$win" 2>/dev/null || true
    sleep 1
    check_alone "$name, a window over it gone"
  fi

  # The overlay unmapped and mapped again: everything it showed is drawn anew.
  overlay="$(xdotool search --onlyvisible --name '^Tarbik$' | while read -r w; do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1024x768' && echo "$w"; done | head -1)"
  [ -n "$overlay" ] || fail "$name: no overlay window"
  other_window
  xdotool windowunmap "$overlay"; sleep 0.5; xdotool windowmap "$overlay"; sleep 1
  other_window_gone
  check_alone "$name, mapped again"

  kill -TERM "$app"; wait "$app" 2>/dev/null || true
}

xcompmgr >/dev/null 2>&1 & comp=$!; track $comp
sleep 1
run_phase composited

# Every frame across the whole screen, as the modes that draw anywhere do.
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false, "render.fullRedraw": true}'
run_phase "composited, whole view"

kill "$comp"; wait "$comp" 2>/dev/null || true
sleep 1
run_phase shaped --covered
echo "ok"
