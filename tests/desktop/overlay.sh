#!/usr/bin/env bash
# The real program on a virtual desktop (openbox + xcompmgr): the pet shows near the bottom of the
# screen over an otherwise untouched desktop, clicks away from the pet reach the window below, and
# quitting saves the statistics. Then the same without a compositor: the desktop must not go black.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Pinned on the ground in the left part of the screen, so it is found in a known place.
# Hardware reactions off: on a busy machine the pet's heat tint would hide the colour looked for.
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}
JSON

fail() { echo "FAIL: $*"; exit 1; }

# The desktop gets a colour that is not black, so a window painting black over it would show.
start_desktop

# A window below the overlay, away from the pet, that records the clicks it gets.
# Line-buffered, so that a click it got is in its log at once.
stdbuf -oL xev -geometry 300x200+600+300 -event button >"$work/xev.log" 2>&1 & track $!
[ -n "$(wait_window "Event Tester" 60)" ] || fail "the window below did not open"

# The number of pixels of the pet's orange body in the bottom 150 rows.
orange_at_bottom() {
  convert "$1" -crop 1024x150+0+618 +repage -fuzz 6% -fill white -opaque "rgb(247,168,77)" \
    -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}
# Pixels that differ between two shots above the bottom strip (where the pet is).
changed_above() {
  convert "$1" -crop 1024x600+0+0 +repage "$work/a.png"
  convert "$2" -crop 1024x600+0+0 +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}

run_phase() {
  local name="$1"
  import -window root "$work/$name-before.png"
  "$prog" >"$work/$name.log" 2>&1 &
  local pid=$! n=0 end=$((SECONDS + 60))
  # Until the pet has come up (a loaded machine takes its time to start it).
  while :; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/$name.log"; fail "$name: the program ended early"; }
    import -window root "$work/$name-after.png"
    n="$(orange_at_bottom "$work/$name-after.png")"
    [ "$n" -gt 300 ] || [ "$SECONDS" -ge "$end" ] && break
    sleep 0.3
  done
  echo "$name: $n pet pixels near the bottom"
  [ "$n" -gt 300 ] || fail "$name: no pet near the bottom of the screen"
  local diff; diff="$(changed_above "$work/$name-before.png" "$work/$name-after.png")"
  echo "$name: $diff pixels changed above the pet's strip"
  [ "$diff" = "0" ] || fail "$name: the desktop is covered"

  : >"$work/xev.log"
  xdotool mousemove 750 400 click 1
  wait_line "$work/xev.log" ButtonPress 20 || fail "$name: the click did not reach the window below"

  local state="$XDG_DATA_HOME/Gorvantile/state.json"
  local before=""; [ -f "$state" ] && before="$(stat -c '%i %y' "$state")"
  sleep 1.1  # the saved time is in whole seconds
  kill -TERM "$pid"
  local rc=0; wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || { cat "$work/$name.log"; fail "$name: exit status $rc after SIGTERM"; }
  [ -f "$state" ] || fail "$name: no statistics saved"
  [ "$(stat -c '%i %y' "$state")" != "$before" ] || fail "$name: quitting did not save the statistics"
  echo "$name: ok"
}

xcompmgr >/dev/null 2>&1 & comp=$!; track $comp
wait_selection _NET_WM_CM_S0 || fail "xcompmgr did not start compositing"
run_phase composited

kill "$comp"; wait "$comp" 2>/dev/null || true
wait_selection _NET_WM_CM_S0 free || fail "the compositor did not stop"
run_phase shaped
