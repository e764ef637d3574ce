#!/usr/bin/env bash
# Talking to the real program on a virtual desktop (openbox + xcompmgr): the chat hot key
# (Ctrl+Shift+P) opens the chat history window, a line typed there with the keyboard reaches the
# pet, which speaks in a bubble over its head (its answer, or its promise to answer once it is free),
# and the history window shows the exchange; Escape hides the window again. When the pet answers,
# the chat memory on disk holds the typed line followed by the pet's.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Pinned on the ground at the left, so its bubble is looked for in a known place.
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}
JSON

start_desktop --compositor

# Near-white pixels (the balloon) in the part of the screen above the pet.
balloon_pixels() {
  convert "$1" -crop 600x320+0+420 +repage -fuzz 4% -fill white -opaque white \
    -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
import -window root "$work/before.png"

# The hot key grabbed on the root window opens the history, whoever has the keyboard.
xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
import -window "$win" "$work/history-empty.png"
message="ciao tarbik, come stai?"
xdotool type --delay 40 "$message"
xdotool key Return

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
got_user=""; got_reply=""; most=0
# Up to a minute: under a parallel test run each round of screenshots alone can take a second.
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  if [ -z "$got_user" ] && [ -f "$memory" ] && grep -qF "$message" "$memory"; then got_user=1; fi
  if [ -n "$got_user" ] && [ -z "$got_reply" ]; then
    # The pet's answer: a line of the pet's after the user's.
    if python3 - "$memory" "$message" <<'PY'
import json, sys
chat = json.load(open(sys.argv[1])).get("chat", [])
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == sys.argv[2]]
sys.exit(0 if idx and any(not m.get("isUser") for m in chat[idx[-1] + 1:]) else 1)
PY
    then got_reply=1; fi
  fi
  import -window root "$work/now.png"
  n="$(balloon_pixels "$work/now.png")"
  [ "$n" -gt "$most" ] && { most=$n; cp "$work/now.png" "$work/bubble.png"; }
  [ -n "$got_reply" ] && [ "$most" -gt 2000 ] && break
  sleep 0.25
done
before="$(balloon_pixels "$work/before.png")"
echo "typed line in the chat memory: ${got_user:-no}; answer after it: ${got_reply:-no}"
echo "balloon pixels above the pet: $before before, $most at most after sending"
[ -n "$got_user" ] || fail "the typed line never reached the world's chat memory"
[ -n "$got_reply" ] || fail "the typed line is in the chat memory but no answer follows it"
[ "$most" -gt $((before + 2000)) ] || fail "no speech bubble over the pet after the message"

# The window shows the conversation: rows in place of the empty-history message.
sleep 0.5
import -window "$win" "$work/history-after.png"
changed="$(compare -metric AE "$work/history-empty.png" "$work/history-after.png" null: 2>&1 || true)"
echo "chat history pixels changed by the exchange: $changed"
[ "${changed%%.*}" -gt 500 ] 2>/dev/null || fail "the chat history window does not show the conversation"

xdotool key Escape
for _ in $(seq 1 40); do [ -z "$(window_named "Chat con")" ] && break; sleep 0.25; done
[ -z "$(window_named "Chat con")" ] || fail "Escape did not hide the chat history"
echo "ok"
