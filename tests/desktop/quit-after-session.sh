#!/usr/bin/env bash
# Quitting after a busy session: the windows opened and closed a few times, lines of chat, and a
# question to the system still under way (a ping that would take its full time-out). SIGTERM, sent
# by the ping itself as it starts, ends it at once rather than at the pet's time-out for it (four
# seconds), and the program ends with the chat it had on disk. How long the quit took (from the
# signal, and by the program's own clock) is bench/desktop-stalls.sh's to report.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
mkdir -p "$XDG_DATA_HOME/Tarbik/calendar" "$work/bin"
# A ping that hangs, as one does with no network: only the pet's own time-out would end it. It asks
# the pet (its parent) to quit as it starts, so no busy machine comes between the two, and holds a
# pipe open while it lives: a watcher reading the pipe sees it start and end to the moment, and
# notes how long it lived in milliseconds.
mkfifo "$work/ping.life"
python3 - "$work/ping.life" "$work/ping.lived" <<'PY' & track $!
import sys, time
with open(sys.argv[1], "rb") as life:
    born = time.monotonic()
    life.read()
open(sys.argv[2], "w").write("%d\n" % ((time.monotonic() - born) * 1000))
PY
cat >"$work/bin/ping" <<EOF
#!/bin/sh
exec 9>"$work/ping.life"
echo started >"$work/ping.started"
kill -TERM \$PPID
exec sleep 60
EOF
chmod +x "$work/bin/ping"
export PATH="$work/bin:$PATH"

start_desktop
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
send() { printf '%s\n' "$*" >&3; }
# Waits up to `$2` seconds for `$1` to be in the program's log.
logged() {
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do grep -qa -- "$1" "$work/app.log" && return 0; sleep 0.1; done
  return 1
}
logged "Tarbik" 30 || fail "the program did not start"
sleep 2
kill -0 "$app" 2>/dev/null || fail "the program ended early"

for round in 1 2 3; do
  for w in chat "settings 0" "settings 1" petstatus dna diary memory panel help; do
    send "open $w"; sleep 0.3; send close
  done
  send "say ciao tarbik, giro numero $round"
done
send "say ping"
# The session's commands wait in the pipe until the program gets to them, a busy machine makes
# that as long as it likes: the ping is waited for from the moment the program took the line.
logged "DebugWindowCommands: say ping" 180 || fail "the program never took the line \"ping\""
deadline=$((SECONDS + 30))
until [ -f "$work/ping.started" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
[ -f "$work/ping.started" ] || fail "the ping never started"

deadline=$((SECONDS + 20))
while kill -0 "$app" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.02; done
kill -0 "$app" 2>/dev/null && fail "the program was still running 20 s after SIGTERM"
# The signal went as the ping's file was written, to the millisecond.
took=$(( $(date +%s%3N) - $(stat -c %.3Y "$work/ping.started" | tr -d .) ))
for _ in $(seq 1 50); do [ -s "$work/ping.lived" ] && break; sleep 0.1; done
lived="$(cat "$work/ping.lived" 2>/dev/null || true)"
echo "quit took $took ms; the ping lived $lived ms"
grep -a "Quit:" "$work/app.log" || true
clock="$(grep -a "Quit: the static objects are gone after" "$work/app.log" | awk '{ print $(NF - 1) }' | tail -n 1)"
echo "figure quit-after-session.quit $took ms (strict < 2000)"
echo "figure quit-after-session.quit-clock ${clock:-?} ms (strict < 2000)"
echo "figure quit-after-session.ping-lived ${lived:-?} ms"
[ -n "$lived" ] || fail "the ping's end was not seen"
# A quit that waits for the question lets the ping run its four seconds.
[ "$lived" -lt 3000 ] || fail "quitting waited for the question under way (the ping lived $lived ms)"

python3 - "$XDG_DATA_HOME/Gorvantile/memory.json" <<'PY' || fail "the chat of the session is not saved"
import json, sys
chat = json.load(open(sys.argv[1])).get("chat", [])
said = [m.get("text") for m in chat if m.get("isUser")]
missing = [t for t in ["ciao tarbik, giro numero %d" % i for i in (1, 2, 3)] + ["ping"] if t not in said]
if missing:
    print("missing:", missing)
    sys.exit(1)
PY
echo "quit after session: OK"
