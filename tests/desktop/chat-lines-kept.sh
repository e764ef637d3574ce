#!/usr/bin/env bash
# Every line typed in the chat history window is the user's line, with what the pet did under it:
# "che cosa sai fare?" opens the help card and stays in memory.json with the pet's word under it;
# then two job lines typed 0.4 s apart, the second while the first job runs (a stand-in claude
# that takes four seconds), wait their turn and each start their own job: the stand-in's own record
# shows both tasks, and neither line gets an answer from the no-model brain.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# Agents installed in the system folders are found before the fakes: never run real ones here.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  if [ -x "$d/claude" ]; then echo "skip: a real claude is installed in $d"; exit 0; fi
done

fakes="$work/fakes"; mkdir -p "$fakes"
src="$(cd "$(dirname "$0")/../.." && pwd)"
for n in claude node; do cp "$src/tests/support/agents/fake-agent.sh" "$fakes/$n"; chmod +x "$fakes/$n"; done
export PATH="$fakes:$PATH" FAKE_AGENT_LOG="$work/agent" FAKE_AGENT_DELAY=4
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "worker.cli": "claude"}'
start_desktop --compositor

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
memory="$XDG_DATA_HOME/Gorvantile/memory.json"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
activate_window "$win" || fail "the chat history window did not take the keyboard"
sleep 0.5


# (a) Asking what the pet can do: the card, and the line in the chat with the pet's word under it.
xdotool type --delay 20 "che cosa sai fare?"
xdotool key Return
card="$(wait_window "cosa puoi chiedermi" 15)"
[ -n "$card" ] || fail "asking what the pet can do did not open the help card"
wait_under "che cosa sai fare?" 15
echo "under the help line: $(under "che cosa sai fare?")"
under "che cosa sai fare?" | grep -q "chiedermi" || fail "the pet's word under the help line does not speak of the card"
xdotool key Escape
sleep 0.5
activate_window "$win" || fail "the chat history window did not take the keyboard back"
sleep 0.3

# (b) Two job lines 0.4 s apart: the second waits for the first job, then starts its own.
first="lavora claude: primo compito di prova"
second="lavora claude: secondo compito di prova"
xdotool type --delay 20 "$first"
xdotool key Return
sleep 0.4
xdotool type --delay 20 "$second"
xdotool key Return
wait_under "$first" 40
wait_under "$second" 40
grep -q "ChatEntry: line typed while thinking: waits its turn" "$work/app.log" ||
  fail "the second job line did not wait for the first job: $(grep ChatEntry "$work/app.log")"
for n in 1 2; do [ -f "$work/agent/args.$n" ] || fail "job $n never ran (the stand-in was run $(cat "$work/agent/count" 2>/dev/null || echo 0) times)"; done
grep -qF "primo compito di prova" "$work/agent/args.1" || fail "the first job did not get its task"
grep -qF "secondo compito di prova" "$work/agent/args.2" || fail "the second job did not get its task"
for line in "$first" "$second"; do
  answer="$(under "$line")"
  echo "under \"$line\": $answer"
  case "$answer" in worker:*) ;; *) fail "\"$line\" is not answered by its job: $answer" ;; esac
  ! grep -q "^zero:" <<<"$answer" || fail "the no-model brain answered \"$line\""
done
! grep -qF "sostanza non pervenuta" "$memory" || fail "the no-model brain answered a job line"
echo "ok"
