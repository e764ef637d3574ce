#!/usr/bin/env bash
# The brain asked for in the chat goes through the same switch as the status panel's chips: with no
# cloud key of the user's own, "usa gemini" typed in the chat history window is answered with the
# reason the cloud cannot be chosen, and llm.json still holds the zero brain; "usa il cervello
# automatico" then switches as before.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# Nothing listens on the services' addresses: nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
                   \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
echo '{"backend": "zero"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
stored_brain() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("backend", ""))' \
  "$XDG_DATA_HOME/Gorvantile/llm.json" 2>/dev/null || true; }
# The pet's line after the last user line holding the message, or nothing yet.
answer_to() {
  python3 - "$memory" "$1" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1])).get("chat", [])
except Exception:
    sys.exit(0)
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == sys.argv[2]]
if idx:
    after = [m for m in chat[idx[-1] + 1:] if not m.get("isUser")]
    if after:
        print(after[0].get("text", ""))
PY
}

ask() {
  local win got=""
  win="$(open_chat_window)"
  [ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat history window"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
  # Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
  xdotool type --delay 30 "$1"
  xdotool key Return
  for _ in $(seq 1 120); do
    got="$(answer_to "$1")"
    [ -n "$got" ] && break
    sleep 0.25
  done
  xdotool key Escape
  sleep 0.5
  printf '%s' "$got"
}

refused="$(ask "usa gemini")"
echo "answer to 'usa gemini': $refused"
case "$refused" in
  "No. Per pensare nel cloud mi serve la tua chiave"*) ;;
  *) fail "the cloud without a key was not refused with its reason" ;;
esac
[ "$(stored_brain)" = zero ] || fail "llm.json says '$(stored_brain)' after a refused switch"

switched="$(ask "usa il cervello automatico")"
echo "answer to 'usa il cervello automatico': $switched"
[ "$switched" = "Cervello in automatico. Decido io quale parte di me degnarti. Saggio." ] ||
  fail "the automatic brain was not confirmed"
for _ in $(seq 1 40); do [ "$(stored_brain)" = auto ] && break; sleep 0.25; done
[ "$(stored_brain)" = auto ] || fail "llm.json says '$(stored_brain)' after switching to the automatic brain"
echo "ok"
