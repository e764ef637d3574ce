#!/usr/bin/env bash
# The galaxy and timeline pages of the brain explorer offer the web inspector: a right click in the
# page opens the page's menu, its last entry is "Inspect", and choosing it opens the inspector in a
# window of its own, which draws the inspector's tools. Closed, it opens again from the same entry.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 900, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "LLMRouter.localEnabled": false}'
start_desktop
mkfifo "$work/windows"
TARBIK_DEBUG_WINDOWS="$work/windows" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
# The command waits for the program to open its end of the pipe.
timeout 60 sh -c 'echo "open brain" >"$1"' sh "$work/windows" || fail "the program never listened for commands"
explorer="$(wait_window "Esplora cervello" 90)"
[ -n "$explorer" ] || fail "the brain explorer did not open"

# The id of a mapped window with its top-left corner at `$1`,`$2` (a menu opens under the pointer), or
# nothing.
menu_at() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk -v at="+$1+$2" '$1 ~ /^0x/ && index($0, at " ") { print $1 }'); do
    case "$(xwininfo -id "$w" 2>/dev/null)" in *IsViewable*) echo "$w"; return ;; esac
  done
}

# Pixels of the inspector's own blue (the open panel's underline, the selected node's marks) in window
# `$1`: none of the explorer's pages has it, and a window not drawn yet shows none.
tools_blue_in() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz 3% -fill black +opaque "#1a73e8" \
    -fill white -opaque "#1a73e8" -format "%[fx:round(mean*w*h)]" info:
}

# Right-clicks the middle of the explorer's page until its menu shows (a page still loading has none
# yet), chooses the menu's last entry and prints the id of the window named `$1` that comes up.
inspect_from_menu() {
  local menu=""
  for _ in $(seq 1 30); do
    activate_window "$explorer" || fail "the brain explorer never became the active window"
    eval "$(xdotool getwindowgeometry --shell "$explorer")"
    local px=$((X + WIDTH / 2)) py=$((Y + HEIGHT / 2))
    xdotool mousemove "$px" "$py" click 3
    for _ in $(seq 1 25); do menu="$(menu_at "$px" "$py")"; [ -n "$menu" ] && break; sleep 0.2; done
    [ -n "$menu" ] && break
    xdotool key Escape
  done
  [ -n "$menu" ] || fail "a right click on the page never opened its menu"
  xdotool key Up Return
  wait_window "$1" 30
}

# The inspector of the page named `$1`: opened from the menu, it draws its tools, and closes.
check_inspector() {
  local inspector blue=0
  inspector="$(inspect_from_menu "Ispeziona: $1")"
  [ -n "$inspector" ] || fail "the $1 page's menu opened no inspector"
  for _ in $(seq 1 120); do
    blue="$(tools_blue_in "$inspector")"
    [ "$blue" -gt 50 ] && break
    sleep 0.5
  done
  echo "$1 inspector: $blue pixels of its blue"
  if [ "$blue" -le 50 ]; then
    # What the screen showed, and where the inspector stood among the windows, for the reader.
    cp "$work/shot.png" /tmp/tarbik-pages-inspector-fail.png 2>/dev/null &&
      echo "screenshot: /tmp/tarbik-pages-inspector-fail.png"
    xdotool getwindowgeometry "$inspector" 2>/dev/null || true
    xwininfo -root -children 2>/dev/null | grep -E '^ +0x' | tail -n 8 || true
    fail "the $1 inspector does not draw its tools"
  fi
  # Closed as the user closes it: the window manager's close key.
  activate_window "$inspector" || fail "the $1 inspector never became the active window"
  xdotool key alt+F4
  for _ in $(seq 1 50); do [ -z "$(window_named "Ispeziona: $1")" ] && return; sleep 0.2; done
  fail "the $1 inspector did not close"
}

activate_window "$explorer" || fail "the brain explorer never became the active window"
xdotool key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab   # the galaxy tab
check_inspector galaxy
check_inspector galaxy   # closed, it opens again
activate_window "$explorer" || fail "the brain explorer never came back to the front"
xdotool key ctrl+Tab     # the timeline tab
check_inspector timeline
kill -0 "$app" 2>/dev/null || fail "the pet ended"
echo "ok"
