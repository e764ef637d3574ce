#!/usr/bin/env bash
# The program's menu (the tray icon's), opened through the debug pipe as the tray would, and its
# window jump chosen with the keyboard as a user may. Sourced by a desktop test after
# desktop-session.sh; it needs `$app` (the pet's process) and fd 3 open on the pet's
# TARBIK_DEBUG_WINDOWS pipe.

# The menu's window: the program's window whose corner is at the pointer, where the menu opens.
app_menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2}
      END { exit !(x >= 296 && x <= 304 && y >= 196 && y <= 204 && w < 600) }' && return 0
  done
  return 1
}

# Opens the program's menu at the pointer and chooses its fourth entry with the keys (the chat, the
# status, the settings, then "🪟 Salta sulla finestra in focus").
choose_window_jump() {
  xdotool mousemove 300 200
  printf 'open appmenu\n' >&3
  for _ in $(seq 1 100); do app_menu_shown && break; sleep 0.1; done
  app_menu_shown || fail "the program's menu did not open"
  # The pointer leaves the menu, so no entry is picked by where it rests.
  xdotool mousemove 1000 20
  xdotool key Down Down Down Down Return
  for _ in $(seq 1 100); do app_menu_shown || return 0; sleep 0.1; done
  fail "the program's menu stayed open after the choice"
}
