#!/usr/bin/env bash
# The mouse chase on a real desktop: a cat skin that chases the mouse, the chase always on; the
# real pointer is moved with xdotool to the far side of the screen, and screenshots show the pet
# (drawn in a colour nothing else on the screen has) running toward it.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"skin.active": "gattotest", "chase.always": true, "onboarding.completed": true}
JSON
skin="$XDG_DATA_HOME/Tarbik/skins/gattotest"
mkdir -p "$skin"
echo '{"chases_mouse": true}' >"$skin/manifest.json"
for action in idle walk running alert scratch sleep fall climb_up climb_down; do
  mkdir -p "$skin/actions/$action"
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done

start_desktop --compositor

# The horizontal middle of the pet's pixels, or nothing when the pet is not on the screen.
pet_x() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%@' info: | sed -nE 's/^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$/\1 \2/p' | awk '{ print int($2 + $1 / 2) }'
}

# The pointer starts on the left, near where the pet falls.
xdotool mousemove 150 500
"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 5
kill -0 "$app" 2>/dev/null || fail "the program ended early"
start="$(pet_x)"
[ -n "$start" ] || fail "the pet is not on the screen"
echo "pet at x=$start before the pointer moves"

# The pointer goes to the far side of the pet.
if [ "$start" -lt 512 ]; then target=960; else target=60; fi
xdotool mousemove "$target" 600
best="$start"; moved=0
for _ in $(seq 1 60); do
  sleep 0.25
  x="$(pet_x)"
  [ -n "$x" ] || continue
  d0=$(( start > target ? start - target : target - start ))
  d=$(( x > target ? x - target : target - x ))
  if [ $((d0 - d)) -gt "$moved" ]; then moved=$((d0 - d)); best="$x"; fi
  [ "$moved" -gt 250 ] && break
done
echo "pet came $moved px closer to the pointer at x=$target (at x=$best)"
[ "$moved" -gt 250 ] || fail "the pet did not run toward the pointer"
# It was the chase, not a stroll: the event log has the episode.
grep -hF '[mouse-chase] ON (spontaneo)' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log ||
  fail "no chase episode in the event log"
echo "ok"
