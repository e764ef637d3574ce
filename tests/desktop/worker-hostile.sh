#!/usr/bin/env bash
# A coding agent that misbehaves, driven from the chat window with a fake `claude` first on PATH:
# one 100 MB line of output leaves the pet answering and the job's log small, with the job's answer
# at its end; then a job whose agent starts a helper in a session of its own (setsid) is still at
# work when the pet quits, and the helper ends with the pet.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  if [ -x "$d/claude" ]; then echo "skip: a real claude is installed in $d"; exit 0; fi
done

fakes="$work/fakes"; mkdir -p "$fakes" "$work/agent"
src="$(cd "$(dirname "$0")/../.." && pwd)"
for n in claude node; do cp "$src/tests/support/agents/fake-agent.sh" "$fakes/$n"; chmod +x "$fakes/$n"; done
export PATH="$fakes:$PATH" FAKE_AGENT_LOG="$work/agent"
echo hugeline > "$work/agent/mode"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "worker.cli": "claude"}'
start_desktop

"$prog" >"$work/app.log" 2>&1 & track $!
app=$!
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
ask() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# Running and not a zombie (nothing may reap an orphan here).
alive() { local s; s="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" && [ -n "$s" ] && [ "$s" != Z ]; }
memory="$XDG_DATA_HOME/Gorvantile/memory.json"
logs="$HOME/Documents/Tarbik/.worker-log"
ask "lavora claude: scrivi un file ciao.txt"
gui_stall "$app" 12 >"$work/stall" &
stall_probe=$!
deadline=$((SECONDS + 60))
until [ -f "$memory" ] && grep -qF 'Fatto: ho scritto ciao.txt.' "$memory"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the job's outcome never reached memory.json"
  sleep 0.3
done
wait "$stall_probe" || true
stall="$(cat "$work/stall")"
echo "longest GUI stall during the job: ${stall:-?} ms"
# Liveness, not speed: the window kept answering the window manager.
[ -n "$stall" ] && [ "$stall" -lt 5000 ] || fail "the pet stopped answering while the agent wrote (${stall:-no answer})"
log="$(ls "$logs"/*_claude_*.log | head -n 1)"
size="$(stat -c %s "$log")"
echo "job log: $size bytes"
[ "$size" -lt 10000000 ] || fail "the job's log kept the whole 100 MB line ($size bytes)"
grep -q 'riga troppo lunga: tagliati' "$log" || fail "the cut line has no marker"
grep -q 'FINAL: Fatto: ho scritto ciao.txt.' "$log" || fail "the log lost the job's end"

echo escape-stay > "$work/agent/mode"
ask "lavora claude: avvia un aiutante"
deadline=$((SECONDS + 20))
until [ -s "$work/agent/grandchild" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the second job never started its helper"
  sleep 0.2
done
helper="$(cat "$work/agent/grandchild")"
alive "$helper" || fail "the helper is not running while its job is"
kill -TERM "$app"
deadline=$((SECONDS + 10))
while alive "$helper"; do
  [ "$SECONDS" -lt "$deadline" ] || { kill "$helper" 2>/dev/null; fail "the agent's setsid helper outlived the pet"; }
  sleep 0.2
done
echo "ok"
