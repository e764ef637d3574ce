#!/usr/bin/env bash
# Right after the start, as a new user does it: the chat by its hot key, and 2.5 s later Ctrl+Alt+P
# opens the status panel, which stays open. Then ten times over: with the chat window focused,
# Ctrl+Alt+P opens the status panel and it stays open (Escape closes it again); and eight times: the
# panel's "Chat con Tarbik" row closes the panel and opens the chat window (Escape closes the chat
# again). Every single try must open what it should (a tester once saw one press in eleven and one
# click in seven open nothing; on a busy machine the panel opened and closed again at once).
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"
dead="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
keys=10 clicks=8

# The panel's window, found by its width and then looked at directly; found again when it is gone
# (closed by the desktop, the panel shows in a new native window the next time).
panel=""
panel_open() {
  [ -n "$panel" ] && ! xwininfo -id "$panel" >/dev/null 2>&1 && panel=""
  [ -n "$panel" ] && xwininfo -id "$panel" 2>/dev/null | grep -q IsViewable
}
panel_geometry() {
  xwininfo -id "$panel" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }'
}
wait_panel() { # $1: "open" or "closed"; false when it did not come to that within ten seconds
  for _ in $(seq 1 100); do
    if [ -z "$panel" ]; then
      local g; g="$(window_sized "$app" 300)"
      [ -n "$g" ] && panel="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | while read -r w; do
        xdotool getwindowgeometry --shell "$w" | grep -q '^WIDTH=300$' && echo "$w"; done | awk 'NR == 1')"
    fi
    if [ "$1" = open ]; then panel_open && return 0; else panel_open || return 0; fi
    sleep 0.1
  done
  return 1
}
# Open now and still open a second and a half later (a panel the desktop closes again at once is
# no panel to the user).
panel_stays() { wait_panel open || return 1; sleep 1.5; panel_open; }
wait_chat_closed() { for _ in $(seq 1 100); do [ -z "$(window_named "Chat con")" ] && return 0; sleep 0.1; done; return 1; }
close_chat() {
  local w; w="$(window_named "Chat con")"; [ -n "$w" ] || return 0
  activate_window "$w" || true
  xdotool key Escape
  wait_chat_closed || fail "Escape did not close the chat window"
}

# The chat window, by its own hot key (tried again while the program starts), and the panel 2.5 s
# later while the program is still starting.
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "the chat window did not open"
sleep 2.5
xdotool mousemove 1100 10
xdotool key ctrl+alt+p
panel_stays || fail "right after the start, Ctrl+Alt+P with the chat open showed no panel"
xdotool key Escape
wait_panel closed || fail "Escape did not close the status panel after the start"
echo "right after the start: the panel opened over the chat"

missed=0
for i in $(seq 1 "$keys"); do
  chat="$(window_named "Chat con")"
  [ -n "$chat" ] || fail "the chat window went away (try $i)"
  activate_window "$chat" || fail "the chat window did not take the focus (try $i)"
  xdotool mousemove 1100 10
  xdotool key ctrl+alt+p
  if panel_stays; then
    xdotool key Escape
    wait_panel closed || fail "Escape did not close the status panel (try $i)"
  else
    missed=$((missed + 1)); echo "try $i: Ctrl+Alt+P opened no panel"
  fi
done
[ "$missed" = 0 ] || fail "Ctrl+Alt+P with the chat focused opened no panel $missed times in $keys"
echo "Ctrl+Alt+P with the chat focused: the panel opened $keys times in $keys"

close_chat
# Where the row is: the highlighted brain chip is the one blob of the accent colour as tall as a
# chip; under it a separator, then the chat row (30 px).
xdotool mousemove 1100 10
xdotool key ctrl+alt+p
wait_panel open || fail "Ctrl+Alt+P did not open the status panel"
read -r px py pw ph <<<"$(panel_geometry)"
chips=""
for _ in $(seq 1 40); do
  import -window root "$work/shot.png"
  chips="$(convert "$work/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage -fuzz 8% -fill black +opaque 'srgb(48,140,198)' \
    -fill white -opaque 'srgb(48,140,198)' -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (!found && g[2] >= 20 && g[2] <= 32) { print g[4]; found = 1 } }')"
  [ -n "$chips" ] && break
  sleep 0.25
done
[ -n "$chips" ] || fail "no highlighted brain chip in the panel"
row=$((chips + 26 + 6 + 7 + 6 + 15))
xdotool key Escape
wait_panel closed || fail "Escape did not close the status panel"

missed=0
for i in $(seq 1 "$clicks"); do
  xdotool mousemove 1100 10
  xdotool key ctrl+alt+p
  wait_panel open || fail "Ctrl+Alt+P did not open the status panel (try $i)"
  read -r px py pw ph <<<"$(panel_geometry)"
  xdotool mousemove $((px + 150)) $((py + row)); sleep 0.2; xdotool click 1
  wait_panel closed || fail "the row did not close the panel (try $i)"
  if [ -n "$(wait_window "Chat con" 10)" ]; then
    close_chat
  else
    missed=$((missed + 1)); echo "try $i: the row opened no chat"
  fi
done
[ "$missed" = 0 ] || fail "\"Chat con Tarbik\" opened no chat $missed times in $clicks"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: the hot key opened the panel $keys times out of $keys, the \"Chat con Tarbik\" row the chat $clicks out of $clicks"
