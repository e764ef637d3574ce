#!/usr/bin/env bash
# The dropped-files menu stays above the pet's question. The pet keeps a pile of old logs, so a minute
# after it starts it asks whether it may eat them: a bubble and the yes/no buttons ("mangia i log",
# "lasciali") beside it. A dropped-files menu already open when the question comes, and one opened
# while the question is up, stays above the bubble and the buttons, so "🍽️  Mangialo" and the rows
# under it are never hidden while it is open.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "WindowJumps.enabled": false,
 "PlayfulMoves.enabled": false, "Relaxing.enabled": false, "Idleness.enabled": false, "peek.enabled": false}'
fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"
  [ -n "${stack:-}" ] && echo "the program's windows, top first:" && echo "$stack"
  import -window root /tmp/tarbik-dropmenu-question-fail.png 2>/dev/null &&
    echo "screenshot: /tmp/tarbik-dropmenu-question-fail.png"
  exit 1
}

# Forty old logs: more than the pile the pet asks about.
mkdir -p "$XDG_DATA_HOME/Gorvantile/zero-logs"
for i in $(seq -w 1 40); do echo "vecchio $i" >"$XDG_DATA_HOME/Gorvantile/zero-logs/vecchio-$i.log"; done

start_desktop
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 100); do grep -q "DebugWindowCommands: listening" "$work/app.log" && break; sleep 0.2; done
grep -q "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not start"
echo "un file" >"$work/dropped.txt"

# The menu's window: the program's window whose corner is at the pointer (300, 200), where it opens.
menu_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2}
      END { exit !(x >= 296 && x <= 304 && y >= 196 && y <= 204 && w < 600) }' && { echo "$w"; return 0; }
  done
  return 1
}
open_menu() {
  local m=""
  xdotool mousemove 300 200
  printf 'open dropmenu %s\n' "$work/dropped.txt" >&3
  for _ in $(seq 1 100); do m="$(menu_window)" && break; sleep 0.1; done
  [ -n "$m" ] || fail "the dropped-files menu did not open ($1)"
  echo "$m"
}
# The program's visible windows in stacking order, top first, as hex ids.
program_stack() {
  local ids="" w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do ids="$ids $(printf '0x%x' "$w")"; done
  xwininfo -root -children | awk -v ids="$ids" 'BEGIN { n = split(ids, a, " "); for (i = 1; i <= n; i++) mine[a[i]] = 1 }
    $1 in mine { print $1 }'
}
# True once the menu `$1` is the program's topmost window and still is a second later.
menu_on_top() {
  local want; want="$(printf '0x%x' "$1")"
  for _ in $(seq 1 50); do
    stack="$(program_stack)"
    if [ "$(head -n 1 <<<"$stack")" = "$want" ]; then
      sleep 1; stack="$(program_stack)"
      [ "$(head -n 1 <<<"$stack")" = "$want" ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
asked() { grep -cE 'Bubble: shows "(ho un sacco di log vecchi|i miei log sono cresciuti|vedo [0-9]+ log polverosi|[0-9]+ log vecchiotti|posso mangiarmi)' "$work/app.log" || true; }

# Opened before the question: the pet asks once its first minute is up (two at most, if it was busy).
# That minute is the pet's own time, which runs slower than the clock's when the machine is too busy
# to draw its frames (a stall is not simulated): the wait goes on while the pet lives and its menu
# stays open, up to thirteen minutes.
menu="$(open_menu "before the question")"
asked_by=$(( $(date +%s) + 780 ))
while [ "$(date +%s)" -lt "$asked_by" ]; do
  [ "$(asked)" -gt 0 ] && [ -n "$(yesno_at "$app")" ] && break
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  menu_window >/dev/null || fail "the menu closed before the question came"
  sleep 0.5
done
[ "$(asked)" -gt 0 ] && [ -n "$(yesno_at "$app")" ] || fail "the pet did not ask about its logs"
echo "the question came with the menu open; yes/no at $(yesno_at "$app")"
menu_on_top "$menu" || fail "the question's bubble or buttons came over the open menu"
echo "the open menu stays above the question"

# Opened while the question is up.
xdotool key Escape
for _ in $(seq 1 50); do menu_window >/dev/null || break; sleep 0.1; done
menu_window >/dev/null && fail "the menu did not close on Esc"
[ -n "$(yesno_at "$app")" ] || fail "the question went away with the menu"
menu="$(open_menu "over the question")"
menu_on_top "$menu" || fail "the menu opened under the question's bubble or buttons"
echo "a menu opened over the question stays above it"
xdotool key Escape

kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: the dropped-files menu stayed above the pet's question, opened before it and over it"
