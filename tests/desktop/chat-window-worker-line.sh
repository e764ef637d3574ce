#!/usr/bin/env bash
# A worker job typed in the open chat window whose text is full of shell syntax, with the thinking row
# showing while the answer comes in: the answer is drawn in the window, the pet lives on and quits
# cleanly saving its state, and the job stays inside its own folder (nothing of the text is run).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# Agents installed in the system folders are found before the fakes: never run real ones here.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  if [ -x "$d/claude" ]; then echo "skip: a real claude is installed in $d"; exit 0; fi
done

fakes="$work/fakes"; mkdir -p "$fakes"
src="$(cd "$(dirname "$0")/../.." && pwd)"
for n in claude node; do cp "$src/tests/support/agents/fake-agent.sh" "$fakes/$n"; chmod +x "$fakes/$n"; done
export PATH="$fakes:$PATH" FAKE_AGENT_LOG="$work/agent"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "worker.cli": "claude"}'
start_desktop --compositor

mark=/tmp/segno-della-prova-abcdefgh
rm -f "$mark"
[ ! -e /tmp/evasione ] || fail "/tmp/evasione is there before the test"
echo "resto qui" >"$HOME/canarino"
data="$XDG_DATA_HOME/Gorvantile"
memory="$data/memory.json"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

# Dark pixels in the left strip of the window's message column, where the pet's lines start (the
# empty history's message is centred, the user's bubbles stand on the right).
left_ink() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "60x$((HEIGHT - 120))+$X+$Y" +repage -colorspace gray -threshold 50% \
    -negate -format "%[fx:round(mean*w*h)]" info:
}
empty="$(left_ink)"

line='lavora claude: ../../../../tmp/evasione $(touch /tmp/segno-della-prova-abcdefgh) `touch /tmp/segno-della-prova-abcdefgh` ; rm -rf ~ | cat ../../.. && echo fine'
xdotool type --delay 20 "$line"
xdotool key Return

reported() { [ -f "$memory" ] && grep -qF "$1" "$memory"; }
deadline=$((SECONDS + 45))
until reported 'Ho salvato: '; do
  kill -0 "$app" 2>/dev/null || fail "the pet died while the job ran"
  [ "$SECONDS" -lt "$deadline" ] || fail "the job's outcome never reached memory.json"
  sleep 0.3
done
# The window takes the answer in on the next chat update and scrolls to it.
sleep 3
kill -0 "$app" 2>/dev/null || fail "the pet died as the answer reached the open chat window"
drawn="$(left_ink)"
echo "ink in the pet's column: $empty before, $drawn with the answer"
[ "$drawn" -gt $((empty + 40)) ] || fail "the answer is not drawn in the chat window"
grep -qF 'rm -rf ~ | cat ../../.. && echo fine' "$memory" || fail "the typed line is not in the saved history"

# The job ran in its folder with the text as a plain argument, and nothing of it was run.
worker="$HOME/Documents/Tarbik/worker"
job="$(cat "$work/agent/cwd.1")"
case "$job/" in "$worker"/?*/) ;; *) fail "the job ran in $job, not in a folder of its own under $worker" ;; esac
[ -n "$(ls -A "$job")" ] || fail "the job left nothing in its folder"
grep -qF '$(touch /tmp/segno-della-prova-abcdefgh) `touch /tmp/segno-della-prova-abcdefgh`' "$work/agent/args.1" ||
  fail "the agent did not get the text as it was typed"
[ ! -e "$mark" ] || fail "a command in the text was run: $mark exists"
[ ! -e /tmp/evasione ] || fail "the job wrote outside its folder: /tmp/evasione"
[ "$(cat "$HOME/canarino" 2>/dev/null)" = "resto qui" ] || fail "the home folder was touched"
[ "$(ls -d "$worker"/*/ | wc -l)" = 1 ] || fail "more than one job folder"

rm -f "$data/state.json"
kill -TERM "$app"
rc=0; wait "$app" || rc=$?
[ "$rc" = 0 ] || fail "the pet ended with status $rc when asked to quit"
[ -s "$data/state.json" ] || fail "quitting did not write state.json"
echo "ok"
