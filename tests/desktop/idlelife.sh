#!/usr/bin/env bash
# The pet's own life on a real desktop: left alone (no pointer near it, no chat) with a window open,
# the pet's own decisions sped up twenty times by the debug time scale. Screenshots of the pet,
# drawn in a colour nothing else on the screen has, must show it doing what walking and sleeping
# never give: its skin's signature pose (a wide, low frame of its own) or standing well above the
# ground away from the screen's sides (on the window after a jump, or hanging from a rope); and the
# event log must name such a move.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Hardware reactions off: on a busy machine the pet's heat tint would hide the colour looked for.
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"skin.active": "vitatest", "onboarding.completed": true, "HardwareReactions.enabled": false,
 "debug.idleLifeTimeScale": 20}
JSON
skin="$XDG_DATA_HOME/Tarbik/skins/vitatest"
mkdir -p "$skin"
cat >"$skin/manifest.json" <<'JSON'
{"signature": {"action": ["firma"], "label": "giravolta!"},
 "actions": {"firma": {"fps": 2, "loop": false}}}
JSON
for action in idle walk running alert scratch sleep fall jump climb_up climb_down swinging hiding carried; do
  mkdir -p "$skin/actions/$action"
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done
# The signature pose: as wide as the canvas and a third as tall as the others.
mkdir -p "$skin/actions/firma"
for i in 0 1 2 3 4 5; do
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 2,115 136,153' "$skin/actions/firma/firma_0$i.png"
done

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"
  ls "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log >/dev/null 2>&1 && tail -n 20 "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log
  exit 1
}

start_desktop --compositor
# A window to the right, clear of the middle where the pet first drops, so it starts on the ground:
# something to jump onto and to swing below. xmessage does not say which process owns its window,
# as every toolkit application does: say it for it.
xmessage -geometry 360x160+560+400 "una finestra qualsiasi" >/dev/null 2>&1 & win=$!; track $win
wid="$(timeout 20 xdotool search --sync --classname xmessage | head -n 1)" || true
[ -n "$wid" ] || fail "the window did not open"
xprop -id "$wid" -f _NET_WM_PID 32c -set _NET_WM_PID "$win"

# The trimmed box of the pet's pixels, "w h x y" (y down), or nothing when none are on the screen.
pet_box() {
  import -window root "$work/shot.png" 2>/dev/null || return 0
  convert "$work/shot.png" -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%@' info: 2>/dev/null | sed -nE 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/p' |
    awk '$1 >= 4 && $2 >= 4'
}
log_moves() {
  cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null |
    grep -oE '\] \[(window-jump|swing|hide|relax|toy-spontaneous)\]' | tr -d '[] ' | sort | uniq -c | tr '\n' ' ' || true
}

# The pointer waits in a corner, far from wherever the pet goes.
xdotool mousemove 1020 4
"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

# Look for up to three and a half minutes of the clock, however slowly the machine draws.
start=$SECONDS
floor=0; shots=0; seen=0; top=9999; topx=0
wide=""; lifted=""; moves=""; found=""
while [ $((SECONDS - start)) -lt 210 ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended while it was left alone"
  box="$(pet_box)"
  shots=$((shots + 1))
  if [ -n "$box" ]; then
    seen=$((seen + 1))
    read -r w h x y <<<"$box"
    bottom=$((y + h))
    [ "$bottom" -gt "$floor" ] && floor=$bottom
    if [ "$bottom" -lt "$top" ]; then top=$bottom; topx=$x; fi
    # The walking and sleeping frames are taller than wide; the signature frame is 3.5 times wider.
    if [ -z "$wide" ] && [ $((w * 10)) -ge $((h * 25)) ]; then
      wide="${w}x${h} at x=$x after $((SECONDS - start)) s"
    fi
    # Well above the ground and away from the screen's sides, where the pet could only be climbing.
    if [ -z "$lifted" ] && [ "$floor" -gt 700 ] && [ $((floor - bottom)) -ge 100 ] && [ "$x" -gt 60 ] &&
       [ $((x + w)) -lt 964 ]; then
      lifted="$((floor - bottom)) px above the ground at x=$x (box ${w}x${h}) after $((SECONDS - start)) s"
    fi
  fi
  # Hiding is a game for two: when the pet hides, the pointer finds its door, as a user would, and
  # goes back to its corner.
  if [ -z "$found" ] && door="$(grep -hoE '\[hide\] door at \([0-9-]+, [0-9-]+\)' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | head -n 1)" &&
     [ -n "$door" ]; then
    read -r dx dy <<<"$(sed -E 's/.*\(([0-9-]+), ([0-9-]+)\)/\1 \2/' <<<"$door")"
    found="door at x=$dx"
    sleep 5
    xdotool mousemove "$dx" $((768 - dy - 20)); sleep 2; xdotool mousemove 1020 4
  fi
  if [ -n "$wide$lifted" ] && [ $((shots % 4)) = 0 ]; then
    moves="$(log_moves)"
    [ -n "$moves" ] && [ -n "$wide" ] && [ -n "$lifted" ] && break
    # Either sign alone is enough once a good while has passed.
    [ -n "$moves" ] && [ $((SECONDS - start)) -ge 120 ] && break
  fi
  sleep 0.3
done
moves="$(log_moves)"
echo "screenshots: $shots, the pet in $seen of them; ground at y=$floor, its feet highest at y=$top (x=$topx)"
echo "signature pose: ${wide:-never seen}"
echo "off the ground: ${lifted:-never seen}"
echo "moves in the event log: ${moves:-none}"
grep -hE '\] \[(window-jump|swing|hide|relax)\]' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | sed 's/^/  /' || true
[ -n "$found" ] && echo "it hid and the pointer found its $found"
[ "$seen" -gt 0 ] || fail "the pet never showed on the screen"
[ -n "$wide$lifted" ] || fail "the screenshots show only walking and sleeping"
[ -n "$moves" ] || fail "the event log names no move besides walking and sleeping"
echo "ok"
