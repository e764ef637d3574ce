#!/usr/bin/env bash
# A window the user minimised comes back when asked for again: with no task bar the user has no
# other way to reach it. The chat window minimised, Ctrl+Shift+P brings it back; the settings window
# minimised, the status panel's settings entry brings it back.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
start_desktop

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The ICCCM state of window `$1` as the window manager set it: Normal, Iconic or nothing.
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
# Waits (ten seconds at most) for window `$1` to reach state `$2`; false otherwise.
wait_state() {
  for _ in $(seq 1 50); do [ "$(wm_state "$1")" = "$2" ] && return 0; sleep 0.2; done
  return 1
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
# Minimises window `$1` (named `$2`) as the window manager's own button would.
minimise() {
  wait_state "$1" Normal || fail "$2 never became a normal window"
  xdotool windowminimize "$1"
  wait_state "$1" Iconic || fail "$2 did not minimise"
  ! viewable "$1" || fail "$2 is minimised yet still on screen"
}
# Fails unless window `$1` (named `$2`) is back on screen, mapped and in the normal state.
back() {
  wait_state "$1" Normal || fail "$2 stayed minimised ($(wm_state "$1"))"
  for _ in $(seq 1 50); do viewable "$1" && break; sleep 0.2; done
  viewable "$1" || fail "$2 is not on screen"
}

chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
minimise "$chat" "the chat window"
xdotool key ctrl+shift+p
back "$chat" "the chat window"
echo "the chat window came back"

settings="$(open_settings)"
[ -n "$settings" ] || fail "the status panel did not open the settings window"
minimise "$settings" "the settings window"
again="$(open_settings)"
[ "$again" = "$settings" ] || fail "the status panel's entry did not bring the settings window back"
back "$settings" "the settings window"
echo "the settings window came back"

kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: minimised windows come back when asked for"
