#!/usr/bin/env bash
# The pet's brain on the local model server: with the brain set to the local model and a fake
# server speaking the server's wire format on its port, a line typed in the chat history window is
# answered with the server's reply, as memory.json shows; with the server gone, the zero brain
# answers the next line instead.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<JSON
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false,
 "ollama.baseURL": "http://127.0.0.1:$port"}
JSON
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
reply="Le lumache del server finto salutano."

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"; exit 1; }

"$fake" ollama "$port" "$reply" >"$work/fake.log" 2>&1 & server=$!; track $server
wait_listening "$work/fake.log" "the fake local server"

start_desktop

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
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
  xdotool key ctrl+shift+p
  local win
  win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
    fail "Ctrl+Shift+P did not open the chat history window"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
  # Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
  xdotool type --delay 30 "$1"
  xdotool key Return
  local got=""
  # A minute of patience: under a parallel test run the first model call can be slow to come back.
  for _ in $(seq 1 240); do
    got="$(answer_to "$1")"
    [ -n "$got" ] && break
    sleep 0.25
  done
  xdotool key Escape
  sleep 0.5
  printf '%s' "$got"
}

first="$(ask "spiegami come dormono le giraffe")"
echo "answer with the local server up: $first"
[ "$first" = "$reply" ] || fail "the answer is not the local server's reply"

kill "$server"; wait "$server" 2>/dev/null || true
second="$(ask "raccontami come nascono le nuvole a pecorelle")"
echo "answer with the local server gone: $second"
[ -n "$second" ] || fail "no answer once the local server was gone"
[ "$second" != "$reply" ] || fail "the answer still came from the gone server"
[ "$second" != "..." ] || fail "the pet answered nothing instead of falling back to the zero brain"
echo "ok"
