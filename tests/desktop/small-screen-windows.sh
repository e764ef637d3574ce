#!/usr/bin/env bash
# On a 1280 × 800 screen at a scale of 3 (427 × 267 points) the chat window, the status panel
# (Ctrl+Alt+P) and the settings window each open inside the screen, title bar and all, and none
# insists on a least size larger than the screen.
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"
dead="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
# A window manager with a tall title bar (a large title font), taller than any guess made before a
# window is framed: the chat window must fit the frame that is really drawn.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed '/<font place="\(Active\|Inactive\)Window">/,/<\/font>/ s|<size>[0-9]*</size>|<size>'"${TITLE_FONT_SIZE:-20}"'</size>|' \
  /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
start_desktop --compositor
QT_SCALE_FACTOR=3 "$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The least size "w h" a window asks of the window manager (none: "0 0").
least_of() {
  xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | awk '/minimum size/ { w = $(NF - 2); h = $NF } END { print w + 0, h + 0 }'
}
# Fails unless window `$1` (named `$2`) lies on the screen and may be made as small as the screen.
check_fits() {
  local x y w h mw mh
  read -r x y w h <<<"$(frame_of "$1")"
  read -r mw mh <<<"$(least_of "$1")"
  echo "$2: frame $x,$y ${w}x$h, least size ${mw}x$mh"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 800 ] ||
    fail "$2 does not lie on the screen"
  [ "$mw" -le 1280 ] && [ "$mh" -le 800 ] || fail "$2 cannot be made as small as the screen"
}
# Waits for a window's frame to stop moving (the window manager places it after mapping).
settle() {
  local last="" now
  for _ in $(seq 1 20); do
    now="$(frame_of "$1")"; [ -n "$now" ] && [ "$now" = "$last" ] && return; last="$now"; sleep 0.25
  done
}

chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "the chat window did not open"
settle "$chat"
check_fits "$chat" "the chat window"
activate_window "$chat" && xdotool key Escape
for _ in $(seq 1 20); do [ -z "$(window_named "Chat con")" ] && break; sleep 0.25; done

# The status panel: a popup of the program that is not the overlay (which covers the whole screen).
panel_window() {
  local w g
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    g="$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END { print w, h }')"
    read -r pw ph <<<"$g"
    # The panel is about 900 pixels wide at this scale; the overlay is the screen's size.
    [ "${pw:-0}" -ge 850 ] && [ "${pw:-0}" -le 1000 ] && { echo "$w"; return 0; }
  done
  return 0
}
panel=""
for _ in 1 2 3; do
  before="$(grep -c "AppDelegate: status panel" "$work/app.log" || true)"
  xdotool key ctrl+alt+p
  for _ in $(seq 1 40); do panel="$(panel_window)"; [ -n "$panel" ] && break; sleep 0.25; done
  [ -n "$panel" ] && break
  [ "$(grep -c "AppDelegate: status panel" "$work/app.log" || true)" -gt "$before" ] && xdotool key Escape
done
[ -n "$panel" ] || fail "Ctrl+Alt+P did not open the status panel"
settle "$panel"
check_fits "$panel" "the status panel"

# Settings, by its key while the panel has the keyboard.
xdotool key ctrl+comma
settings="$(wait_window "Impostazioni · tarbik" 20)"
[ -n "$settings" ] || fail "the settings window did not open"
settle "$settings"
check_fits "$settings" "the settings window"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: chat, status panel and settings fit a 1280 × 800 screen at a scale of 3"
