#!/usr/bin/env bash
# Lines typed while the pet lies knocked out by a CPU at its limit are never lost: each is in the
# chat memory at once, the pet says it is out of action, and once the load drops and it gets up it
# answers both lines, in the order they were typed.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true}'
start_desktop

# A /proc of our own: the pet reads the CPU load from proc/stat under TARBIK_SYSTEM_ROOT.
fake="$work/fakeroot"
mkdir -p "$fake/proc"
load_file="$work/load"
echo busy >"$load_file"
(
  user=1000 idle=1000
  while :; do
    if [ "$(cat "$load_file")" = busy ]; then user=$((user + 400)); else idle=$((idle + 400)); fi
    printf 'cpu  %d 0 0 %d 0 0 0 0 0 0\n' "$user" "$idle" >"$fake/proc/stat.new"
    mv "$fake/proc/stat.new" "$fake/proc/stat"
    sleep 0.5
  done
) & track $!
sleep 1

TARBIK_SYSTEM_ROOT="$fake" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

# The hardware reaction: about ten seconds to feel the full load, twelve more at the limit.
collapsed=""
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  if grep -rqs "collapsed: CPU al limite" "$XDG_DATA_HOME"; then collapsed=1; break; fi
  sleep 1
done
[ -n "$collapsed" ] || fail "the pet never collapsed under a CPU at its limit"

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
first="che ore sono?"
second="quanto fa 6*7"
xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "$first"; xdotool key Return
sleep 1
xdotool type --delay 40 "$second"; xdotool key Return
sleep 2

chat_state() {
  python3 - "$memory" "$first" "$second" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1])).get("chat", [])
except Exception:
    print("none"); sys.exit(0)
users = [m.get("text") for m in chat if m.get("isUser")]
lines = sys.argv[2:]
stored = all(l in users for l in lines)
# Answered: each line followed by a line of the pet's before the next line of the user's.
answered = []
for i, m in enumerate(chat):
    if m.get("isUser") and m.get("text") in lines:
        rest = chat[i + 1:]
        nxt = next((r for r in rest), None)
        if nxt is not None and not nxt.get("isUser"):
            answered.append(m.get("text"))
order = [t for t in users if t in lines]
print("stored" if stored else "missing", "answered=%d" % len(set(answered)), "order=" + "|".join(order))
PY
}

state="$(chat_state)"
echo "while knocked out: $state"
case "$state" in stored*) ;; *) fail "the typed lines are not in the chat memory at once: $state" ;; esac
case "$state" in *"answered=2"*) fail "the pet answered while knocked out (no collapse happened?)" ;; esac

# The load drops: the pet gets up and answers both lines in order.
echo idle >"$load_file"
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  state="$(chat_state)"
  case "$state" in *"answered=2"*) break ;; esac
  sleep 1
done
echo "after recovery: $state"
case "$state" in *"answered=2"*) ;; *) fail "both lines were not answered after the pet recovered: $state" ;; esac
case "$state" in *"order=$first|$second") ;; *) fail "the lines are not kept in the order typed: $state" ;; esac
echo "ok"
