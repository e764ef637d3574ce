#!/usr/bin/env bash
# The mouse chase on a real desktop: a cat skin that chases the mouse, the chase always on; the
# real pointer is moved with xdotool to the far side of the screen, and screenshots show the pet
# (drawn in a colour nothing else on the screen has) running toward it.
set -euo pipefail
prog="$1"
work="$(mktemp -d)"

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec bash "$(dirname "$0")/../support/xvfb-free.sh" "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$@"
fi

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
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

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"; exit 1; }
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

# The horizontal middle of the pet's pixels, or nothing when the pet is not on the screen.
pet_x() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 12% -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%@' info: | sed -nE 's/^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$/\1 \2/p' | awk '{ print int($2 + $1 / 2) }'
}

# The pointer starts on the left, near where the pet falls.
xdotool mousemove 150 500
"$prog" >"$work/app.log" 2>&1 &
app=$!; pids+=($app)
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
