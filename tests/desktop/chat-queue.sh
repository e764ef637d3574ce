#!/usr/bin/env bash
# Lines typed in the chat history window while the pet idles and while a slow local model is still
# answering: each line is stored once, asked once at the model server, answered once, the lines in
# the order typed and each answer right under its own line, in memory.json.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
# A pinned pet stands still and pauses for idle animations every few seconds.
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\"}"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"

# The server echoes the question in its answer; a message with "lenta" takes six seconds.
"$fake" ollama "$port" "risposta a «{q}»" 6000 lenta >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
memory="$XDG_DATA_HOME/Gorvantile/memory.json"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

typed=()
# Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
type_line() {
  xdotool type --delay 20 "$1"
  xdotool key Return
  typed+=("$1")
}
answered() { python3 - "$memory" "$1" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1])).get("chat", [])
except Exception:
    sys.exit(1)
sys.exit(0 if any(not m.get("isUser") and m.get("text") == "risposta a «%s»" % sys.argv[2] for m in chat) else 1)
PY
}
wait_answered() {
  for _ in $(seq 1 120); do answered "$1" && return 0; sleep 0.25; done
  fail "no answer to \"$1\""
}
typed_while() { grep -c "ChatEntry: line typed while $1" "$work/app.log" || true; }

# While the pet idles: a line now and then until one was typed during an idle animation.
for n in 1 2 3 4 5 6 7 8; do
  line="raccontami della mela numero $n"
  before="$(typed_while idle)"
  type_line "$line"
  wait_answered "$line"
  [ "$(typed_while idle)" -gt "$before" ] && break
  sleep 1.5
done
[ "$(typed_while idle)" -gt 0 ] || fail "no line was typed while the pet played an idle animation"

# A slow answer, and two lines typed while the pet still waits for it.
type_line "raccontami una storia lenta"
sleep 1
type_line "raccontami del mare"
sleep 0.5
type_line "raccontami delle stelle"
for l in "raccontami una storia lenta" "raccontami del mare" "raccontami delle stelle"; do wait_answered "$l"; done
[ "$(grep -c "ChatEntry: line typed while thinking: waits its turn" "$work/app.log")" -ge 2 ] ||
  fail "the lines typed during the slow answer did not wait for it: $(grep ChatEntry "$work/app.log")"
sleep 2  # nothing more may come

python3 - "$memory" "$work/fake.log" "${typed[@]}" <<'PY' || fail "the conversation is not one answer per line, in order"
import json, sys
chat = json.load(open(sys.argv[1]))["chat"]
asked = [l[len("chat: "):].rstrip("\n") for l in open(sys.argv[2]) if l.startswith("chat: ")]
lines = sys.argv[3:]
ok = True
users = [m["text"] for m in chat if m["isUser"]]
if users != lines:
    print("user lines:", users, "typed:", lines); ok = False
for i, m in enumerate(chat):
    if not m["isUser"]:
        continue
    below = chat[i + 1] if i + 1 < len(chat) else None
    if not below or below["isUser"] or below.get("replyTo") != m.get("id") or below["text"] != "risposta a «%s»" % m["text"]:
        print("not answered right under its line:", m["text"], "->", below); ok = False
for l in lines:
    n = sum(1 for m in chat if not m["isUser"] and m["text"] == "risposta a «%s»" % l)
    if n != 1 or asked.count(l) != 1:
        print("line %r: answered %d times, asked %d times" % (l, n, asked.count(l))); ok = False
print("lines:", len(lines), "asked:", len(asked))
sys.exit(0 if ok else 1)
PY
echo "ok"
