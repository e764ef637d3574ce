#!/usr/bin/env bash
# A chat memory at its fullest, as the pet writes it after long pasted lines in Chinese: 300 lines
# of 16,000 characters, some 14 MB. The next start reads it all (nothing is set aside), and the
# line it then says about another record it had to set aside is added after the 300 others, of
# which only the oldest makes room.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
data="$XDG_DATA_HOME/Gorvantile"
memory="$data/memory.json"
mkdir -p "$data"
python3 - "$memory" <<'PY'
import json, sys
chat = [{"date": "2026-01-05T08:%02d:%02dZ" % (i // 60, i % 60), "isUser": i % 2 == 0,
         "text": "%04d" % i + "漢" * 15996, "id": "riga%d" % i} for i in range(300)]
json.dump({"chat": chat, "food": [], "milestones": []}, open(sys.argv[1], "w"), ensure_ascii=False, separators=(",", ":"))
PY
echo "memory.json: $(stat -c %s "$memory") bytes"
printf '{' >"$data/clipboard-history.json"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 120); do grep -q "🚀 Tarbik" "$work/app.log" && break; sleep 0.05; done
grep -q "🚀 Tarbik" "$work/app.log" || fail "the pet did not start"
started_ms=$(( $(date +%s%N) / 1000000 ))
# The memory is read before the pet's windows exist: wait for them, then for their answers.
for _ in $(seq 1 120); do "$(dirname "$prog")/tests/tarbik_wm_ping" "$app" 0.1 >/dev/null 2>&1 && break; sleep 0.25; done
echo "from the first line to windows that answer: $(( $(date +%s%N) / 1000000 - started_ms )) ms"
stall="$(gui_stall "$app" 3)"
[ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the pet's window does not answer (longest wait: ${stall:-none} ms)"
! ls "$data"/memory.json.* >/dev/null 2>&1 || fail "the memory was set aside: $(ls "$data")"
echo "peak memory of the pet after reading it: $(awk '/VmHWM/ {print $2, $3}' /proc/$app/status)"

verdict=""
for _ in $(seq 1 120); do
  verdict="$(python3 - "$memory" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1]))["chat"]
except Exception:
    sys.exit(0)
texts = [m["text"] for m in chat]
if not any(t.startswith("🩹 ho messo da parte clipboard-history.json") for t in texts):
    sys.exit(0)
kept = [int(t[:4]) for t in texts if len(t) == 16000]
# Only the oldest lines make room for the new ones, in order.
whole = len(chat) == 300 and kept == list(range(300 - len(kept), 300)) and len(kept) >= 290
print("%s: %d lines, %d of the 300 kept, from %s" % ("whole" if whole else "broken", len(chat), len(kept), kept[0] if kept else "-"))
PY
)"
  [ -n "$verdict" ] && break
  sleep 0.25
done
echo "after the line about the clipboard history: ${verdict:-no save}"
[ -n "$verdict" ] || fail "the line about the clipboard history never reached the memory"
case "$verdict" in whole:*) ;; *) fail "the memory did not keep the 300 lines it was given: $verdict" ;; esac
! ls "$data"/memory.json.* >/dev/null 2>&1 || fail "a memory file was set aside: $(ls "$data")"
echo "ok"
