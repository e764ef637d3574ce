#!/usr/bin/env bash
# Asked the time on a desktop in Rome, the pet answers with the clock on the user's wall, not UTC's.
set -euo pipefail
export TZ=Europe/Rome
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "che ore sono?"
xdotool key Return

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
answer=""
deadline=$((SECONDS + 40))
while [ "$SECONDS" -lt "$deadline" ]; do
  if [ -f "$memory" ]; then
    answer="$(python3 - "$memory" <<'PY' || true
import json, sys
chat = json.load(open(sys.argv[1])).get("chat", [])
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == "che ore sono?"]
after = [m.get("text", "") for m in chat[idx[-1] + 1:] if not m.get("isUser")] if idx else []
print(after[0] if after else "")
PY
)"
    [ -n "$answer" ] && break
  fi
  sleep 0.5
done
echo "answer: ${answer:-none}"
[ -n "$answer" ] || fail "no answer to \"che ore sono?\" in the chat memory"
said="$(printf '%s' "$answer" | grep -oE '[0-9]{2}:[0-9]{2}' | head -n 1)"
[ -n "$said" ] || fail "the answer names no time: $answer"
# The minute may turn between the answer and this check.
ok=""
for back in 0 60 120; do
  [ "$(date -d "@$(( $(date +%s) - back ))" +%H:%M)" = "$said" ] && ok=1
done
echo "local time in Rome: $(date +%H:%M) (UTC $(TZ=UTC date +%H:%M)); the pet said $said"
[ -n "$ok" ] || fail "the pet said $said, the clock in Rome says $(date +%H:%M)"
echo "ok"
