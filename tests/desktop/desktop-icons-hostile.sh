#!/usr/bin/env bash
# A desktop whose icons cannot be read does not keep the pet from quitting. A stand-in desktop on a
# private accessibility bus falls silent after 30 answers, answers slowly, lists itself among its
# own children, or holds 300,000 items; the pet reads it, is told to quit (SIGTERM) in the middle,
# and ends within seconds, its background jobs done; beside the silent desktop it starts again.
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

# Waits up to `$3` seconds for the line `$2` in the file `$1`.
wait_line() {
  local end=$((SECONDS + $3))
  until grep -qx -- "$2" "$1" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

start_pet() {
  "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
  for _ in $(seq 1 240); do grep -q "🚀 Tarbik" "$work/app.log" && break; kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
  grep -q "🚀 Tarbik" "$work/app.log" || fail "$1: il pet non è partito"
}

# SIGTERM, and the pet must be gone well within the limit; a quit that waits on the desktop never ends.
quit_pet() {
  local start=$SECONDS
  kill -TERM "$app"
  for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$app" 2>/dev/null && { tail -n 5 "$work/app.log"; fail "$1: il pet non si è chiuso in 20 s"; }
  local status=0
  wait "$app" 2>/dev/null || status=$?
  # A pet that fails on its way out (a crash may then spend long writing its core) is no clean quit.
  [ "$status" = 0 ] || { tail -n 5 "$work/app.log"; fail "$1: il pet è uscito con lo stato $status"; }
  grep -q "Quit: background jobs done" "$work/app.log" || fail "$1: la chiusura non ha finito i lavori in sottofondo"
  echo "$1: chiuso in $((SECONDS - start)) s"
}

# mode, and the question by which the pet is surely reading the desktop.
for case in "mute 31" "slow 3" "loop 4" "huge 10"; do
  read -r mode question <<<"$case"
  "$hostile" "$mode" >"$work/$mode.txt" 2>"$work/$mode.err" & desk=$!; track $desk
  wait_line "$work/$mode.txt" pronto 30 || { cat "$work/$mode.err"; fail "$mode: la scrivania non è comparsa"; }
  start_pet "$mode"
  wait_line "$work/$mode.txt" "domanda $question" 60 || fail "$mode: il pet non ha letto la scrivania"
  quit_pet "$mode"
  if [ "$mode" = mute ]; then
    # The same desktop, still silent: the pet starts again, asks it again, and quits again.
    asked=$(grep -c '^domanda' "$work/$mode.txt")
    start_pet "$mode, di nuovo"
    end=$((SECONDS + 60))
    until [ "$(grep -c '^domanda' "$work/$mode.txt")" -gt "$asked" ]; do
      [ "$SECONDS" -lt "$end" ] || fail "$mode, di nuovo: il pet non ha letto la scrivania"
      sleep 0.2
    done
    quit_pet "$mode, di nuovo"
  fi
  kill "$desk" 2>/dev/null || true
  wait "$desk" 2>/dev/null || true
done
echo "PASS: nessuna scrivania ostile trattiene la chiusura del pet"
