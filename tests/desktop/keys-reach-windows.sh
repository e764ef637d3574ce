#!/usr/bin/env bash
# The chat window takes the keyboard whatever else of the pet is open. With the status panel open
# (Ctrl+Alt+P), Ctrl+Shift+P brings the chat window and a line typed next reaches the chat, whether
# the chat window was already open or not. With game mode on, the same holds: the typed letters go
# to the chat, not to the game ("c" would drop a carrot), also when the panel is open and the user
# clicks into the chat input; the game keeps its badge.
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"
dead="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop --compositor
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app

lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
panel_open() { [ -n "$(window_sized "$app" 300)" ]; }
badge_shown() { [ -n "$(window_sized "$app" 760 50)" ]; }
# How many game keys the game has taken (its event log names each).
game_keys() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | grep -c "action key=" || true; }

# Opens the status panel with its hot key, the pointer in the top right corner, away from the pet.
open_panel() {
  local toggles
  for _ in 1 2 3; do
    toggles="$(grep -c "AppDelegate: status panel" "$work/app.log" || true)"
    xdotool mousemove 1260 10 key ctrl+alt+p
    for _ in $(seq 1 40); do panel_open && return 0; sleep 0.25; done
    [ "$(grep -c "AppDelegate: status panel" "$work/app.log" || true)" -gt "$toggles" ] && break
  done
  panel_open || fail "Ctrl+Alt+P did not open the status panel ($1)"
}
# Types line `$1` and waits (20 s at most) for it in the chat memory; `$2` names the case.
type_line() {
  xdotool type --delay 50 "$1"
  xdotool key Return
  local end=$((SECONDS + 20))
  until lines | grep -qxF "$1"; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($2)"
    [ "$SECONDS" -lt "$end" ] || fail "\"$1\" typed after $2 never reached the chat"
    sleep 0.3
  done
  echo "$2: the typed line reached the chat"
}
# Ctrl+Shift+P with the panel open: the chat window (`chat`) comes and the panel goes.
chat_over_panel() {
  xdotool key ctrl+shift+p
  chat="$(wait_window "Chat con" 15)"
  [ -n "$chat" ] || fail "Ctrl+Shift+P did not bring the chat window ($1)"
  for _ in $(seq 1 40); do panel_open || break; sleep 0.25; done
  panel_open && fail "the status panel kept the keyboard after Ctrl+Shift+P ($1)"
  return 0
}
close_chat() {
  xdotool key Escape
  for _ in $(seq 1 40); do [ -z "$(window_named "Chat con")" ] && return 0; sleep 0.25; done
  fail "Escape did not close the chat window"
}

sleep 3
open_panel "no chat window"
chat_over_panel "no chat window"
type_line "ciao dal pannello" "the panel and Ctrl+Shift+P"
open_panel "chat window open"
chat_over_panel "chat window open"
type_line "ancora dal pannello" "the panel over the open chat and Ctrl+Shift+P"
close_chat

# Game mode on, from the ring's game button (the 14th of 15), pressed once the ring rests faded in
# and the button shows its colour there: a ring still fading in over a white balloon shows the drink
# button in almost the same light blue.
events() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null || true; }
seen="$(events | wc -l)"
printf 'open ring\n' >&3
press_ring_button "$app" 13 15 199 235 245 "modalità gioco"
end=$((SECONDS + 20))
until events | tail -n +$((seen + 1)) | grep -q "\[game\] ON"; do
  [ "$SECONDS" -lt "$end" ] ||
    fail "game mode did not go on; after the click the pet logged: $(events | tail -n +$((seen + 1)) | tail -n 5)"
  sleep 0.25
done
for _ in $(seq 1 40); do badge_shown && break; sleep 0.25; done
badge_shown || fail "game mode went on without its badge"
echo "game mode on"

before="$(game_keys)"
open_panel "game mode"
chat_over_panel "game mode"
type_line "ciao come va" "game mode, the panel and Ctrl+Shift+P"
# The panel open beside the chat window; a click into the chat input closes it and the input has
# the keyboard.
xdotool windowmove "$chat" 100 100
for _ in $(seq 1 40); do [ "$(frame_of "$chat" | awk '{ print ($1 < 400) }')" = 1 ] && break; sleep 0.25; done
open_panel "game mode, chat open"
read -r cx cy cw ch < <(frame_of "$chat")
xdotool mousemove $((cx + cw / 2)) $((cy + ch - 30)) click 1
for _ in $(seq 1 40); do panel_open || break; sleep 0.25; done
panel_open && fail "a click into the chat window did not close the panel"
type_line "cc vicino alla carota" "game mode, a click into the chat input"
[ "$(game_keys)" = "$before" ] || fail "letters typed into the chat reached the game: $(cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log | grep "action key=" | tail -n 3)"
badge_shown || fail "game mode ended while the user typed into the chat"
echo "PASS: the chat window takes the keyboard over the status panel and over the game"
