#!/usr/bin/env bash
# The pet stands on a real desktop icon: pcmanfm draws the desktop (accessibility on, three folders
# on it), the pet is carried above the "Foto" icon and let go, and it comes to rest on the icon's
# top instead of falling to the ground.
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/desktop-icons.sh"
find_prog="$(dirname "$prog")/tests/tarbik_a11y_find"
[ -x "$find_prog" ] || fail "manca $find_prog"
command -v pcmanfm >/dev/null || fail "manca pcmanfm (scripts/setup lo installa)"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-desktop-icons-pet-fail.png && echo "last screenshot: /tmp/tarbik-desktop-icons-pet-fail.png"
  exit 1
}

# Pinned, the pet never walks off the icon on its own; hardware reactions off, so no heat tint
# hides its colour on a busy machine.
desktop_defaults '{"space.pinned": true, "space.pinX": 700, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop --compositor

start_accessibility

mkdir -p "$HOME/Desktop/Documenti" "$HOME/Desktop/Foto" "$HOME/Desktop/Musica"
# A GTK 2 program: the session's GTK_MODULES put it on the accessibility bus.
GTK_MODULES=gail:atk-bridge pcmanfm --desktop >"$work/pcmanfm.log" 2>&1 & fm=$!; track $fm
icon="$(settled_icons "$find_prog" "$fm" Documenti Foto Musica | grep '^Foto ')" || true
[ -n "$icon" ] || { cat "$work/pcmanfm.log"; fail "l'icona Foto non è comparsa"; }
read -r _ ix iy iw ih <<<"$icon"
echo "icona Foto a $ix,$iy ${iw}x$ih"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The bounding box "x0 y0 x1 y1" of the pet's orange body, or nothing.
pet_box() { blob "rgb(247,168,77)" 8%; }
# The pet's box once it has stayed put for a second.
resting_box() {
  local last="" box
  for _ in $(seq 1 30); do
    box="$(pet_box)"
    [ -n "$box" ] && [ "$box" = "$last" ] && { echo "$box"; return; }
    last="$box"; sleep 1
  done
  echo "$last"
}

# Carries the pet from where it rests to above the icon and lets go; prints where it came to rest.
drop_above_icon() {
  local box px py tx ty i
  box="$(resting_box)"; [ -n "$box" ] || return 1
  read -r px py < <(echo "$box" | awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }')
  tx=$((ix + iw / 2)); ty=$((iy - 120))
  xdotool mousemove "$px" "$py" mousedown 1
  for i in $(seq 1 15); do
    xdotool mousemove $((px + (tx - px) * i / 15)) $((py + (ty - py) * i / 15)); sleep 0.05
  done
  sleep 0.5
  xdotool mouseup 1
  sleep 1
  resting_box
}

# The icons are read a few seconds after the start: until then a drop falls through to the ground,
# and the pet is carried up again.
on_icon=""
end=$((SECONDS + 90))
while [ "$SECONDS" -lt "$end" ]; do
  kill -0 "$app" 2>/dev/null || fail "il programma è terminato"
  box="$(drop_above_icon)" || { sleep 1; continue; }
  read -r x0 y0 x1 y1 <<<"$box"
  echo "a riposo in $box"
  # Standing on the icon: the body's centre over the icon, its feet at the icon's top.
  cx=$(((x0 + x1) / 2))
  if [ "$cx" -ge "$ix" ] && [ "$cx" -le $((ix + iw)) ] && [ "$y1" -le $((iy + 6)) ] && [ "$y1" -ge $((iy - 40)) ]; then
    on_icon=1; break
  fi
  sleep 2
done
[ -n "$on_icon" ] || fail "il pet non sta in piedi sull'icona Foto ($ix,$iy ${iw}x$ih)"

# It stays there.
sleep 3
read -r x0 y0 x1 y1 <<<"$(resting_box)"
[ "$y1" -le $((iy + 6)) ] && [ "$y1" -ge $((iy - 40)) ] || fail "il pet è caduto dall'icona (ora a $x0 $y0 $x1 $y1)"

kill -TERM "$app"
wait "$app" || true
echo "PASS: il pet sta in piedi sull'icona Foto di pcmanfm"
