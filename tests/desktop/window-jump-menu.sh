#!/usr/bin/env bash
# The program's menu (the tray icon's, opened here through the debug pipe as the tray would) sends the
# pet onto the focused window, chosen with the keyboard as a user may: with no other window the pet
# says it finds none in focus; with the focused window's top centre off the screen it says the window
# is out of reach; with the window in reach it jumps onto it, and the event log names the jump.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# The pet's own jumps and games off: every jump here is the menu's.
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "WindowJumps.enabled": false,
 "PlayfulMoves.enabled": false, "Relaxing.enabled": false, "Idleness.enabled": false}'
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
# The menu's window: the program's window whose corner is at the pointer, where the menu opens.
menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2}
      END { exit !(x >= 296 && x <= 304 && y >= 196 && y <= 204 && w < 600) }' && return 0
  done
  return 1
}
# Opens the program's menu at the pointer and chooses its fourth entry with the keys (the chat, the
# status, the settings, then the jump).
choose_jump() {
  xdotool mousemove 300 200
  printf 'open appmenu\n' >&3
  for _ in $(seq 1 100); do menu_shown && break; sleep 0.1; done
  menu_shown || fail "the program's menu did not open"
  # The pointer leaves the menu, so no entry is picked by where it rests.
  xdotool mousemove 1000 20
  xdotool key Down Down Down Down Return
  for _ in $(seq 1 100); do menu_shown || return 0; sleep 0.1; done
  fail "the program's menu stayed open after the choice"
}
# Chooses the jump until the pet gives answer `$1` (a pet still landing from its first drop asks to
# wait first); false when it never did.
answered() {
  local before
  for _ in $(seq 1 8); do
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    before="$(said "$1")"; busy="$(said "aspetta che mi libero…")"
    choose_jump
    for _ in $(seq 1 100); do
      [ "$(said "$1")" -gt "$before" ] && return 0
      [ "$(said "aspetta che mi libero…")" -gt "$busy" ] && break
      sleep 0.1
    done
    # The same line still up would not be logged again: let it go first.
    sleep 3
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

# In reach: the pet jumps onto it.
xdotool windowmove "$wid" 500 420
activate_window "$wid" || fail "the window did not take the focus"
before="$(jumps)"
for _ in $(seq 1 5); do
  choose_jump
  for _ in $(seq 1 100); do [ "$(jumps)" -gt "$before" ] && break; sleep 0.1; done
  [ "$(jumps)" -gt "$before" ] && break
done
[ "$(jumps)" -gt "$before" ] || fail "with the window in reach the pet did not jump"
grep -h '\[window-jump\]' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log | tail -n 1 | sed 's/^/  /'
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: the menu's jump answered with no window, with a window out of reach, and jumped onto one in reach"
