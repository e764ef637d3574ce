#!/usr/bin/env bash
# Another program holds the pet's memory database in a write transaction from before the pet
# starts, with the chat history still to be indexed: the pet's window keeps answering the window
# manager, the chat history window opens on its hot key, a typed line is answered, and the rows the
# lock kept out are written once it ends.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<JSON
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false,
 "ollama.baseURL": "http://127.0.0.1:$port", "f4.localEnabled": true}
JSON
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
memory="$XDG_DATA_HOME/Gorvantile/memory.json"
db="$XDG_DATA_HOME/Gorvantile/vector-memory.sqlite"
python3 - "$memory" <<'PY'
import json, sys
chat = [{"date": "2026-01-05T08:%02d:00Z" % i, "isUser": i % 2 == 0, "text": "una riga di chat da ricordare numero %d" % i}
        for i in range(20)]
json.dump({"chat": chat, "food": [], "milestones": []}, open(sys.argv[1], "w"))
PY

FAKE_OLLAMA_INSTALLED="gemma4:latest,nomic-embed-text:latest" "$fake" ollama "$port" "Le api volano a zig zag." \
  >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

# The other program: the pet's schema, then a write transaction held until told to stop.
python3 - "$db" "$work/release" >"$work/lock.log" 2>&1 <<'PY' & locker=$!; track $locker
import os, sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("PRAGMA journal_mode=WAL")
c.execute("CREATE TABLE IF NOT EXISTS memories (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, text TEXT NOT NULL,"
          " ts REAL NOT NULL, embedding BLOB NOT NULL, embedding_model TEXT NOT NULL, source TEXT)")
c.execute("BEGIN IMMEDIATE")
print("locked", flush=True)
while not os.path.exists(sys.argv[2]):
    time.sleep(0.1)
c.execute("ROLLBACK")
c.close()
print("released", flush=True)
time.sleep(60)
PY
wait_line "$work/lock.log" "^locked" 60 || fail "the locking program did not start: $(tail -n 3 "$work/lock.log")"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 1.5
kill -0 "$app" 2>/dev/null || fail "the program ended early"
# The indexing of the chat history starts five seconds after start-up, into the locked file.
stall="$(gui_stall "$app" 8)"
echo "longest wait of the GUI thread while indexing into the locked file: ${stall:-?} ms"
# A liveness bound, not a timing: the window used to stop answering for half a minute.
[ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the pet's window stopped answering (${stall:-no answer} ms)"
grep -q "rows wait to be written" "$work/app.log" || fail "the indexing never met the lock"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 30 "raccontami come volano le api"
xdotool key Return
answer=""
for _ in $(seq 1 80); do
  answer="$(python3 - "$memory" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1])).get("chat", [])
except Exception:
    sys.exit(0)
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == "raccontami come volano le api"]
after = [m for m in chat[idx[-1] + 1:] if not m.get("isUser")] if idx else []
print(after[0].get("text", "") if after else "")
PY
)"
  [ -n "$answer" ] && break
  sleep 0.25
done
echo "answer: $answer"
[ "$answer" = "Le api volano a zig zag." ] || fail "no answer while the memory was locked"

touch "$work/release"
for _ in $(seq 1 100); do grep -q "waiting rows written" "$work/app.log" && break; sleep 0.2; done
grep -q "waiting rows written" "$work/app.log" || fail "the rows kept out by the lock were never written"
rows="$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM memories").fetchone()[0])' "$db")"
echo "rows in the memory file after the lock: $rows"
[ "$rows" -ge 20 ] || fail "only $rows rows reached the memory file"
echo "ok"
