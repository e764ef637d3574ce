#!/usr/bin/env bash
# The coding-agent brain is still writing a reply when the pet is asked to quit: the pet ends
# promptly and takes the program it started (and that one's own child) with it. A start made while
# it is still ending waits for it and becomes the pet on the screen.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

mkdir -p "$XDG_DATA_HOME/Gorvantile" "$HOME/.local/bin" "$work/claude"
echo '{"backend": "claudeCLI"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "ambient.enabled": false, "worker.enabled": false}'
# A reply that takes two minutes, written by a child of the program, as a real one's helpers are.
cat >"$HOME/.local/bin/claude" <<FAKE
#!/bin/sh
case "\$1" in -p) ;; *) echo "2.1.0 (Claude Code)"; exit 0 ;; esac
cat >/dev/null
echo \$\$ >"$work/claude/pid"
sleep 120 &
echo \$! >"$work/claude/child"
wait
FAKE
chmod +x "$HOME/.local/bin/claude"
start_desktop

# Running and not a zombie.
alive() { [ -r "/proc/$1/stat" ] && ! awk '{ sub(/.*\) /, ""); exit $1 == "Z" ? 0 : 1 }' "/proc/$1/stat"; }

"$prog" >"$work/app1.log" 2>&1 & app=$!; track $app
first=$app
ln -sf "$work/app1.log" "$work/app.log"
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
xdotool type --delay 30 "raccontami del mare"; xdotool key Return
end=$((SECONDS + 40))
until [ -s "$work/claude/child" ]; do
  [ "$SECONDS" -lt "$end" ] || fail "the coding agent was never asked for the reply"
  sleep 0.2
done
agent="$(cat "$work/claude/pid")"; helper="$(cat "$work/claude/child")"
alive "$agent" || fail "the coding agent ended before the quit"

kill -TERM "$first"
# The second start comes while the first is ending (it has begun quitting and answers no more).
wait_line "$work/app1.log" "Quit: " 20 || fail "the pet never began to quit"
"$prog" >"$work/app2.log" 2>&1 & app=$!; track $app
# Held by the reply, the quit would last until the reply's own time-out (90 s).
end=$((SECONDS + 45))
while kill -0 "$first" 2>/dev/null; do
  [ "$SECONDS" -lt "$end" ] || fail "the pet was still running 45 s after SIGTERM"
  sleep 0.2
done
rc=0; wait "$first" || rc=$?
[ "$rc" = 0 ] || fail "the pet ended with status $rc when asked to quit"
end=$((SECONDS + 10))
while alive "$agent" || alive "$helper"; do
  [ "$SECONDS" -lt "$end" ] || fail "the coding agent (or its child) outlived the pet"
  sleep 0.2
done
echo "the pet ended with its coding agent"

ln -sf "$work/app2.log" "$work/app.log"
wait_line "$work/app2.log" "🚀 Tarbik" 60 || fail "the start made while the pet was ending did not become the pet"
end=$((SECONDS + 30))
until [ -n "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true)" ]; do
  kill -0 "$app" 2>/dev/null || fail "the second start ended: $(cat "$work/app2.log" | tail -n 3)"
  [ "$SECONDS" -lt "$end" ] || fail "the second start shows nothing on the screen"
  sleep 0.2
done
grep -q "già aperto" "$work/app2.log" && fail "the second start said the pet was open"
echo "ok"
