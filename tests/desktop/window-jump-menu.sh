#!/usr/bin/env bash
# The program's menu (the tray icon's, opened here through the debug pipe as the tray would) sends the
# pet onto the focused window, chosen with the keyboard as a user may: with no other window the pet
# says it finds none in focus; with the focused window's top centre off the screen it says the window
# is out of reach; with the window in reach it jumps onto it, and the event log names the jump.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/app-menu.sh"

# The pet's own jumps and games off: every jump here is the menu's.
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "WindowJumps.enabled": false,
 "PlayfulMoves.enabled": false, "Relaxing.enabled": false, "Idleness.enabled": false,
 "developer.mode": true}'
fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"
  ls "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log >/dev/null 2>&1 && tail -n 20 "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log
  exit 1
}

start_desktop
xdotool mousemove 300 200
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 100); do grep -q "DebugWindowCommands: listening" "$work/app.log" && break; sleep 0.2; done
grep -q "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not start"

said() { grep -caF "Bubble: shows \"$1\"" "$work/app.log" || true; }
jumps() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | grep -c '\[window-jump\] app: ' || true; }
# Chooses the jump until the pet gives answer `$1`, for two minutes at most; false when it never did.
# The pet may be busy at first with a move of its own (landing from its first drop, a peek at a
# window the test opened): it answers "aspetta che mi libero…" then, and is asked again.
answered() {
  local before busy end=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    before="$(said "$1")"; busy="$(said "aspetta che mi libero…")"
    choose_window_jump
    for _ in $(seq 1 100); do
      [ "$(said "$1")" -gt "$before" ] && return 0
      [ "$(said "aspetta che mi libero…")" -gt "$busy" ] && break
      sleep 0.1
    done
    # The same line still up would not be logged again: let it go first.
    sleep 2
  done
  return 1
}

answered "non trovo nessuna finestra in focus" || fail "with no window the menu's jump did not say it finds none"
echo "no window: \"non trovo nessuna finestra in focus\""

# A window whose middle lies past the screen's right edge. xmessage does not say which process owns
# its window, as every toolkit application does: say it for it.
xmessage -geometry 400x160+880+420 "una finestra qualsiasi" >/dev/null 2>&1 & win=$!; track $win
wid="$(timeout 20 xdotool search --sync --classname xmessage | head -n 1)" || true
[ -n "$wid" ] || fail "the window did not open"
xprop -id "$wid" -f _NET_WM_PID 32c -set _NET_WM_PID "$win"
xdotool windowmove "$wid" 880 420
activate_window "$wid" || fail "the window did not take the focus"
read -r fx fy fw fh <<<"$(frame_of "$wid")"
echo "window at $fx,$fy ${fw}x$fh"
[ $((fx + fw / 2)) -gt 1044 ] || fail "the window's middle is on the screen ($((fx + fw / 2)))"
answered "la finestra è fuori portata" || fail "with the window's middle off the screen the pet did not say it is out of reach"
echo "window off the screen: \"la finestra è fuori portata\""

# In reach: the pet jumps onto it, once it is free of whatever it was doing (two minutes at most). It
# is first sent to peek at the window, as it may do by itself at any time: the menu's jump waits for
# the peek to end.
xdotool windowmove "$wid" 500 420
activate_window "$wid" || fail "the window did not take the focus"
peeks() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | grep -c '\[window-peek\] app: ' || true; }
end=$((SECONDS + 60))
while [ "$(peeks)" -eq 0 ] && [ "$SECONDS" -lt "$end" ]; do
  printf 'say debug: peek\n' >&3
  for _ in $(seq 1 30); do [ "$(peeks)" -gt 0 ] && break; sleep 0.1; done
done
[ "$(peeks)" -gt 0 ] || fail "the pet did not start its peek at the window"
echo "peek: $(grep -h '\[window-peek\]' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log | tail -n 1)"
before="$(jumps)"
end=$((SECONDS + 120))
while [ "$(jumps)" -le "$before" ] && [ "$SECONDS" -lt "$end" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  busy="$(said "aspetta che mi libero…")"
  choose_window_jump
  for _ in $(seq 1 100); do
    [ "$(jumps)" -gt "$before" ] && break
    [ "$(said "aspetta che mi libero…")" -gt "$busy" ] && { sleep 2; break; }
    sleep 0.1
  done
done
[ "$(jumps)" -gt "$before" ] ||
  fail "with the window in reach the pet did not jump in two minutes ($(said "aspetta che mi libero…") times busy)"
echo "\"aspetta che mi libero…\" answers in all: $(said "aspetta che mi libero…")"
grep -h '\[window-(jump|peek-end)\]' -E "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log | tail -n 2 | sed 's/^/  /'
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: the menu's jump answered with no window, with a window out of reach, and jumped onto one in reach"
