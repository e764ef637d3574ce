#!/usr/bin/env bash
# "Esplora cervello" asked for again while the brain explorer is open brings it forward as the user
# left it: the diary tab scrolled to its end stays there, and the pages program fills the window
# only once (it logs each fill and each time it brings the window forward).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 900, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
# A diary far longer than the window.
mkdir -p "$XDG_DATA_HOME/Gorvantile"
for n in $(seq 1 200); do echo "Riga $n del diario: oggi ho imparato la parola numero $n."; echo; done \
  >"$XDG_DATA_HOME/Gorvantile/tarbik.md"

start_desktop
mkfifo "$work/windows"
TARBIK_DEBUG_WINDOWS="$work/windows" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app

fills() { grep -c "ExplorerWindow: filled" "$work/app.log" || true; }
fronts() { grep -c "ExplorerWindow: brought to the front" "$work/app.log" || true; }
# The explorer window's pixels, cropped from the screen, into `$1`.
shot() {
  eval "$(xdotool getwindowgeometry --shell "$explorer")"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
# Waits until two shots in a row are the same (a page still loading or scrolling changes them) and
# leaves the last in `$1`.
steady_shot() {
  shot "$work/prev.png"
  for _ in $(seq 1 60); do
    sleep 0.3
    shot "$1"
    same "$1" "$work/prev.png" && return 0
    cp "$1" "$work/prev.png"
  done
  return 1
}

timeout 60 sh -c 'echo "open brain" >"$1"' sh "$work/windows" || fail "the program never listened for commands"
explorer="$(wait_window "Esplora cervello" 90)"
[ -n "$explorer" ] || fail "the brain explorer did not open"
wait_line "$work/app.log" "ExplorerWindow: brought to the front" 90 || fail "the pages program never showed the explorer"
activate_window "$explorer" || fail "the brain explorer never became the active window"
xdotool key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab   # the diary tab
steady_shot "$work/top.png" || fail "the diary page never settled"

# Into the page, then to its end.
eval "$(xdotool getwindowgeometry --shell "$explorer")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.2
xdotool key End
for _ in $(seq 1 40); do
  steady_shot "$work/end.png" && ! same "$work/end.png" "$work/top.png" && break
  sleep 0.3
done
! same "$work/end.png" "$work/top.png" || fail "the diary page did not scroll"
[ "$(fills)" = 1 ] || fail "the explorer was filled $(fills) times on opening"

echo "open brain" >"$work/windows"
wait_line "$work/app.log" "DebugWindowCommands: open brain" 10 || fail "the second command was not read"
for _ in $(seq 1 150); do [ "$(fronts)" -ge 2 ] && break; sleep 0.2; done
[ "$(fronts)" -ge 2 ] || fail "the second \"Esplora cervello\" did not bring the explorer forward"
[ "$(fills)" = 1 ] || fail "the second \"Esplora cervello\" filled the explorer again (fills: $(fills))"
steady_shot "$work/again.png" || fail "the explorer never settled after the second show"
same "$work/again.png" "$work/end.png" ||
  fail "the explorer changed on the second show: $(compare -metric AE "$work/again.png" "$work/end.png" null: 2>&1)"
echo "ok"
