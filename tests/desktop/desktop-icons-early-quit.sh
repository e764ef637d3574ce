#!/usr/bin/env bash
# A pet told to quit (SIGTERM) 5 s after it was started, beside a desktop that falls silent on the
# accessibility bus or lists itself among its own children: 2 s in it looks whether the desktop's
# icons can be read, and its end waits neither on that look nor on the bus; it is gone well within
# 20 s, with a clean status.
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/desktop-icons.sh"
hostile="$(dirname "$prog")/tests/tarbik_hostile_desktop"
[ -x "$hostile" ] || fail "manca $hostile"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop
start_accessibility
# Files on the desktop: the look at the start asks the bus for their icons.
mkdir -p "$HOME/Desktop"
echo "appunti" >"$HOME/Desktop/appunti.txt"

for mode in mute loop; do
  "$hostile" "$mode" >"$work/$mode.txt" 2>"$work/$mode.err" & desk=$!; track $desk
  wait_line "$work/$mode.txt" '^pronto' 30 || { cat "$work/$mode.err"; fail "$mode: la scrivania non è comparsa"; }
  started=$SECONDS
  "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
  # SIGTERM ends the pet once it listens for it, which a loaded machine may take longer than 5 s to reach.
  wait_line "$work/app.log" "🚀 Tarbik" 120 || fail "$mode: il pet non è partito"
  while [ $((SECONDS - started)) -lt 5 ]; do sleep 0.2; done
  kill -TERM "$app"
  end=$((SECONDS + 20))
  while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "$mode: il pet non si è chiuso in 20 s dal SIGTERM"
    sleep 0.2
  done
  status=0; wait "$app" 2>/dev/null || status=$?
  [ "$status" = 0 ] || fail "$mode: il pet è uscito con lo stato $status"
  kill "$desk" 2>/dev/null || true
  wait "$desk" 2>/dev/null || true
  echo "$mode: chiuso"
done
echo "PASS: un pet chiuso subito accanto a una scrivania ostile termina"
