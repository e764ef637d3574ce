#!/usr/bin/env bash
# What opening each window of the pet costs in resident memory: runs the program on a virtual
# display with openbox and xcompmgr (as bench/desktop-cpu.sh does), lets it settle, then opens each
# window in turn, closes it, and opens and closes it a second time, printing the program's resident
# memory (VmRSS) after each step and, for the pages that live in the separate pages program, that
# program's own. Not run by ctest.
#   bench/window-memory.sh [path/to/tarbik] [rounds]
# With rounds > 2 (e.g. 10) each window is opened and closed that many times with a line of chat in
# between, and the table's last column is the memory after the last round: what keeps growing shows.
# The windows are opened through the program's debug command pipe (TARBIK_DEBUG_WINDOWS), which
# calls what the tray menu, the hot keys, the status panel's rows and the chat words call; the pages
# program's windows are closed with the window manager's close, as a user does. Freed memory goes
# back to the system every 30 s in the program; the script asks for that at once after each close
# ("release"), so the figures do not depend on where the 30 s fall.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prog="$(realpath "${1:-$root/build/tarbik}")"
rounds="${2:-2}"

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$prog" "$rounds" \
    2> >(grep -v dbus-daemon >&2)
fi

work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
echo '{"space.pinned": true, "space.pinX": 600, "space.pinY": 0, "onboarding.completed": true,
       "HardwareReactions.enabled": false}' >"$XDG_CONFIG_HOME/Tarbik/defaults.json"
echo "una ricetta qualsiasi" >"$work/food.txt"

openbox >/dev/null 2>&1 & wm=$!
xcompmgr >/dev/null 2>&1 & comp=$!
sleep 1
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/out.log" 2>&1 &
pid=$!
cleanup() {
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  kill "$comp" "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mb() { awk -v f="$2" '$1 == f":" { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "-"; }
rss() { mb "$pid" VmRSS; }
pages_rss() {  # the pages program's resident memory, when it runs
  local p; p="$(pgrep -P "$pid" -f tarbik-pages | head -n 1 || true)"
  if [ -n "$p" ]; then mb "$p" VmRSS; else echo "-"; fi
}
send() { printf '%s\n' "$*" >&3; }
settle() { sleep "${1:-2.5}"; send release; sleep 0.5; }
# Closes what the last "open" showed; the pages program's windows through the window manager.
close_window() {
  local title="$1"
  if [ -n "$title" ]; then
    for w in $(xdotool search --onlyvisible --name "$title" 2>/dev/null || true); do xdotool windowclose "$w" 2>/dev/null || true; done
  fi
  send close
  # A pages window: wait for the pages program to end (it does when its last window closes).
  if [ -n "$title" ]; then
    for _ in $(seq 1 40); do pgrep -P "$pid" -f tarbik-pages >/dev/null || break; sleep 0.25; done
  fi
}

sleep 15
[ -d "/proc/$pid" ] || { echo "the program ended early"; cat "$work/out.log"; exit 1; }
settle 1
base="$(rss)"
echo "pet settled after 15 s: VmRSS $base MB, VmHWM $(mb "$pid" VmHWM) MB"

# label | open command | title of a pages-program window (closed by the window manager) | seconds to wait
windows=(
  "chat window|open chat||"
  "settings: Identità|open settings 0||"
  "settings: Cervello|open settings 1||"
  "settings: Worker|open settings 2||"
  "settings: Crescita|open settings 3||"
  "settings: Aspetto|open settings 4||"
  "settings: Voce|open settings 5||"
  "settings: Memoria|open settings 6||"
  "settings: Comportamento|open settings 7||"
  "settings: Avanzate|open settings 8||"
  "pet status|open petstatus||"
  "DNA statistics|open dna||"
  "diary|open diary||"
  "memory picker|open memory||"
  "status panel|open panel||"
  "ring menu|open ring||"
  "tray menu|open appmenu||"
  "dropped-files menu|open dropmenu $work/food.txt||"
  "first-run wizard|open wizard||"
  "ambient idea panel|open ambient||"
  "help card|open help||"
  "clipboard picker|open clipboard||"
  "life story (pages)|open wrapped|Tarbik Wrapped|8"
  "galaxy/timeline (pages)|open brain|Esplora cervello|8"
)

printf '%-24s %10s %10s %10s %10s   %s\n' "window" "open MB" "closed MB" "open 2 MB" "closed 2 MB" "pages program MB (open 1 / 2)"
[ "$rounds" -gt 2 ] && echo "(last column pair: after round $rounds)"
n=0
for spec in "${windows[@]}"; do
  IFS='|' read -r label command title wait <<<"$spec"
  figures=()
  pages=()
  for r in $(seq 1 "$rounds"); do
    send "$command"
    sleep "${wait:-3}"
    o="$(rss)"; pg="$(pages_rss)"
    close_window "$title"
    # A line of chat between two rounds, as a user does.
    n=$((n + 1)); send "say ciao tarbik, come stai? messaggio $n"
    settle
    c="$(rss)"
    if [ "$r" -le 1 ] || [ "$r" -eq "$rounds" ]; then figures+=("$o" "$c"); pages+=("$pg"); fi
  done
  printf '%-24s %10s %10s %10s %10s   %s / %s\n' "$label" "${figures[0]}" "${figures[1]}" "${figures[2]:--}" "${figures[3]:--}" "${pages[0]}" "${pages[1]:--}"
done
settle 3
echo "at the end: VmRSS $(rss) MB (started at $base MB), VmHWM $(mb "$pid" VmHWM) MB"
