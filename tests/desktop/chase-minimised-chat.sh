#!/usr/bin/env bash
# A minimised chat window is not open: a chase armed with "debug: caccia" waits while the chat window
# is in front of the user and starts once the user minimises it, the window still there.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

skin="$XDG_DATA_HOME/Tarbik/skins/gattotest"
mkdir -p "$skin"
echo '{"chases_mouse": true}' >"$skin/manifest.json"
for action in idle walk running alert scratch sleep fall climb_up climb_down; do
  mkdir -p "$skin/actions/$action"
  convert -size 138x153 xc:none -fill '#ff00ff' -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done
dead="$(free_port)"
desktop_defaults "{\"skin.active\": \"gattotest\", \"developer.mode\": true, \"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop
xdotool mousemove 500 600
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

chased() { grep -hsF '[mouse-chase] ON (debug)' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log >/dev/null; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }

chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
xdotool type --delay 40 "debug: caccia"
xdotool key Return
wait_under "debug: caccia" 20
under "debug: caccia" | grep -q "caccia armata" || fail "the chase was not armed: $(under "debug: caccia")"
echo "chase armed with the chat window open"
chased && fail "the chase started while the chat window was open"

xdotool windowminimize "$chat"
for _ in $(seq 1 50); do [ "$(wm_state "$chat")" = Iconic ] && break; sleep 0.2; done
[ "$(wm_state "$chat")" = Iconic ] || fail "the chat window did not minimise"
# The armed chase waits for a pet at rest to stand up, and on a loaded machine the pet's clock runs
# behind the wall's (a frame advances it 0.05 s at most): allow what a rest takes there.
deadline=$((SECONDS + 60))
until chased; do
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  [ "$SECONDS" -lt "$deadline" ] || fail "no chase in 60 s with the chat window minimised"
  sleep 0.3
done
xwininfo -id "$chat" >/dev/null 2>&1 || fail "the chat window was closed, not minimised"
echo "PASS: the chase starts once the chat window is minimised"
