#!/usr/bin/env bash
# Lines still owed an answer when the pet is stopped: a slow local model holds the answer to the
# first line, four more lines typed meanwhile wait their turn (dimmed in the window), one of them a
# coin the pet tosses itself, and the pet gets SIGTERM. After the next start each of the five lines
# is answered once, in the order typed, right under itself in memory.json, and the lines the model
# answers are asked of it in that order.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
memory="$XDG_DATA_HOME/Gorvantile/memory.json"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
# The pet's settings with the fake local server on port `$1`.
settings() {
  desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$1\"}"
}

# First run: the server holds any message with "lenta" for a minute.
port="$(free_port)"
settings "$port"
"$fake" ollama "$port" "risposta a «{q}»" 60000 lenta >"$work/fake1.log" 2>&1 & track $!
wait_listening "$work/fake1.log" "the first fake local server"
start_desktop

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
activate_window "$win" || fail "the chat history window did not take the keyboard"
sleep 0.5

# Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
lines=("raccontami della barca lenta" "raccontami del mare" "lancia una moneta" "raccontami delle stelle"
       "raccontami del vento")
xdotool type --delay 20 "${lines[0]}"
xdotool key Return
for _ in $(seq 1 60); do grep -qF "chat: ${lines[0]}" "$work/fake1.log" && break; sleep 0.25; done
grep -qF "chat: ${lines[0]}" "$work/fake1.log" || fail "the first line never reached the model"
for l in "${lines[@]:1}"; do xdotool type --delay 20 "$l"; xdotool key Return; done
waiting=$((${#lines[@]} - 1))
for _ in $(seq 1 60); do
  [ "$(grep -c "waits its turn" "$work/app.log" || true)" -ge "$waiting" ] && break; sleep 0.25
done
[ "$(grep -c "waits its turn" "$work/app.log" || true)" -ge "$waiting" ] ||
  fail "the lines typed during the slow answer did not wait: $(grep ChatEntry "$work/app.log")"
sleep 0.5
kill -TERM "$app"
rc=0; wait "$app" || rc=$?
[ "$rc" = 0 ] || fail "the pet ended with status $rc when asked to quit"
for l in "${lines[@]:1}"; do
  ! grep -qxF "chat: $l" "$work/fake1.log" || fail "the waiting line \"$l\" was asked before the quit"
done

# Second run, on a server that answers at once.
port="$(free_port)"
settings "$port"
"$fake" ollama "$port" "risposta a «{q}»" >"$work/fake2.log" 2>&1 & track $!
wait_listening "$work/fake2.log" "the second fake local server"
"$prog" >"$work/app2.log" 2>&1 & app=$!; track $app

conversation() { python3 - "$memory" "$@" <<'PY'
import json, re, sys
try:
    chat = json.load(open(sys.argv[1]))["chat"]
except Exception:
    sys.exit(1)
ok = True
users = [m["text"] for m in chat if m["isUser"]]
if users != sys.argv[2:]:
    print("user lines:", users); ok = False
for i, m in enumerate(chat):
    if not m["isUser"]:
        continue
    answers = [a["text"] for a in chat if not a["isUser"] and a.get("replyTo") == m.get("id")]
    below = chat[i + 1] if i + 1 < len(chat) else None
    # The model's answer names its own line: the lines given back at start wait for the local
    # server to be found rather than getting the pet's own rules' answer.
    mine = len(answers) == 1 and answers[0] == "risposta a «%s»" % m["text"]
    # The coin is tossed by the pet itself, a moment after its turn comes.
    if m["text"] == "lancia una moneta":
        mine = len(answers) == 1 and re.fullmatch("🪙 ho deciso che è (testa|croce)!", answers[0]) is not None
    if not mine or not below or below.get("replyTo") != m.get("id"):
        print("%r: answered %r" % (m["text"], answers)); ok = False
    elif answers[0].startswith("risposta a «"):
        print("model: " + m["text"])
sys.exit(0 if ok else 1)
PY
}
deadline=$((SECONDS + 45))
until conversation "${lines[@]}" >"$work/check.txt"; do
  kill -0 "$app" 2>/dev/null || fail "the pet died after the restart"
  [ "$SECONDS" -lt "$deadline" ] || fail "the lines owed an answer were not answered after the restart: $(cat "$work/check.txt")"
  sleep 0.5
done
cat "$work/check.txt"
asked="$(sed -n 's/^chat: //p' "$work/fake2.log")"
expected="$(sed -n 's/^model: //p' "$work/check.txt")"
[ -n "$asked" ] || fail "after the restart the model answered none of the lines"
[ "$asked" = "$expected" ] || fail "after the restart the model was asked, in this order: $asked"
grep -q "lines left unanswered at the last quit wait their turn" "$work/app2.log" || fail "the restart did not take the waiting lines back"
echo "ok"
