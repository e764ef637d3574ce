#!/usr/bin/env bash
# The last era reached while the program was closed (a pet born two days ago that ages 3000 times
# faster): the ascension is offered a moment after the start, as when the era comes while the pet
# runs. Escape answers "later", which the event log records.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "chase.enabled": false,
 "v3.dev.agingBoost": 3000}'
data="$XDG_DATA_HOME/Gorvantile"
mkdir -p "$data"
printf '{"bornAt": "%s", "lastRunAt": "%s", "currentEra": 1}' \
  "$(date -u -d '2 days ago' +%Y-%m-%dT%H:%M:%SZ)" "$(date -u +%Y-%m-%dT%H:%M:%SZ)" >"$data/state.json"
events() { cat "$data"/zero-logs/*.log 2>/dev/null || true; }

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 120); do events | grep -qF "Era 1 → 4" && break; sleep 0.25; done
events | grep -qF "Era 1 → 4" || fail "the start did not find the last era: $(events | tail -n 5)"

# The offer is a "Tarbik" window smaller than the screen (the overlay has the same name).
offer() {
  local w
  for w in $(visible_windows --name '^Tarbik$'); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -q '^WIDTH=1024$' || { echo "$w"; return; }
  done
}
dialog=""
for _ in $(seq 1 150); do dialog="$(offer)"; [ -n "$dialog" ] && break; sleep 0.2; done
[ -n "$dialog" ] || fail "the ascension was not offered at start"
# A loaded machine may take a while to hand it the keyboard.
for _ in $(seq 1 150); do
  xdotool windowactivate "$dialog" >/dev/null 2>&1 || true
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ] && break
  sleep 0.2
done
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ] || fail "the offer did not take the keyboard"
xdotool key Escape
for _ in $(seq 1 80); do events | grep -qF "[v4-ascension] deferred by user" && break; sleep 0.25; done
events | grep -qF "[v4-ascension] deferred by user" || fail "the window was not the ascension offer: $(events | tail -n 5)"
echo "ok"
