#!/usr/bin/env bash
# Pasting into the chat window's input whatever the state of the clipboard: with no owner at all
# (Ctrl+V, and the middle button's selection), with an owner that has quit, with one that answers a
# single request (the pet's own clipboard watcher takes it), the pet lives on and the input keeps
# what was typed; with an owner that answers, Ctrl+V pastes its text.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
dead="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
                   \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

history="$XDG_DATA_HOME/Gorvantile/clipboard-history.json"
# The user's chat lines in memory.json, one a line.
lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
# Waits (40 s at most) for the user's line `$1` to be in memory, pressing Return again while it is not
# there: a paste from another program arrives a moment after the key, on a loaded machine after up to
# three questions to the owner, each allowed its own time-out.
sent() {
  local end=$((SECONDS + 40))
  until lines | grep -qxF "$1"; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($2)"
    [ "$SECONDS" -lt "$end" ] || fail "\"$1\" never reached the chat ($2); lines: $(lines | tail -n 3 | tr '\n' '|')"
    xdotool key Return
    sleep 0.5
  done
  echo "$2: the pet lives on and sent \"$1\""
}

chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
read -r cx cy cw ch < <(frame_of "$chat")

# Nobody has ever copied anything.
xdotool key ctrl+v
xdotool mousemove $((cx + cw / 2)) $((cy + ch - 30)) click 2
sleep 1
activate_window "$chat" || fail "the chat window lost the keyboard"
xdotool type --delay 40 "primo"
sent "primo" "no clipboard owner"

# The program that copied has quit.
printf 'sparito' | xclip -selection clipboard -quiet >/dev/null 2>&1 & owner=$!; track $owner
for _ in $(seq 1 80); do [ -f "$history" ] && grep -qF sparito "$history" && break; sleep 0.25; done
kill "$owner"; wait "$owner" 2>/dev/null || true
xdotool key ctrl+v
xdotool type --delay 40 "secondo"
sent "secondo" "an owner that has quit"

# An owner that answers once: the pet's watcher asks it first.
# In the foreground (-quiet): without it xclip serves from a child and the one watched ends at once.
printf 'una volta' | xclip -selection clipboard -loops 1 -quiet >/dev/null 2>&1 & owner=$!; track $owner
# The watcher may still be reading the last change first, each question allowed its time-out; on a
# machine too loaded for its questions to be answered in time it gives up, and the test takes the one
# answer itself, so that the paste still meets an owner that is gone.
end=$((SECONDS + 30))
while kill -0 "$owner" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.25; done
if kill -0 "$owner" 2>/dev/null; then
  echo "the pet's watcher did not take the one-time owner's answer in time: the test takes it"
  xclip -selection clipboard -o >/dev/null 2>&1 || true
  end=$((SECONDS + 30))
  while kill -0 "$owner" 2>/dev/null && [ "$SECONDS" -lt "$end" ]; do sleep 0.25; done
  kill -0 "$owner" 2>/dev/null && fail "the one-time owner never answered"
fi
xdotool key ctrl+v
xdotool type --delay 40 "terzo"
end=$((SECONDS + 40))
until lines | grep -qE '^(una volta)?terzo$'; do
  kill -0 "$app" 2>/dev/null || fail "the pet died (an owner that answers once)"
  [ "$SECONDS" -lt "$end" ] || fail "the line never reached the chat (an owner that answers once); lines: $(lines | tail -n 3 | tr '\n' '|')"
  xdotool key Return; sleep 0.5
done
echo "an owner that answers once: the pet lives on"

# An owner that answers: its text is pasted.
printf 'testo incollato' | xclip -selection clipboard -i
for _ in $(seq 1 80); do grep -qF "testo incollato" "$history" 2>/dev/null && break; sleep 0.25; done
xdotool key ctrl+v
sent "testo incollato" "an owner that answers"
echo "PASS: pastes with no owner, a gone owner and a one-time owner leave the pet alive; a real one pastes"
