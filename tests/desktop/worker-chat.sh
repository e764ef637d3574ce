#!/usr/bin/env bash
# Handing real work to the coding agent from the chat window: with a fake `claude` first on PATH,
# "lavora claude: scrivi un file ciao.txt" typed in the chat history window makes a job folder under
# ~/Documents/Tarbik/worker/ holding ciao.txt, the pet reports it in a bubble and in memory.json, and
# a follow-up message goes back to the same agent conversation (--resume) in the same folder.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# Agents installed in the system folders are found before the fakes: never run real ones here.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  for n in claude; do
    if [ -x "$d/$n" ]; then echo "skip: a real $n is installed in $d"; exit 0; fi
  done
done

fakes="$work/fakes"; mkdir -p "$fakes"
src="$(cd "$(dirname "$0")/../.." && pwd)"
for n in claude node; do cp "$src/tests/support/agents/fake-agent.sh" "$fakes/$n"; chmod +x "$fakes/$n"; done
export PATH="$fakes:$PATH" FAKE_AGENT_LOG="$work/agent"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "worker.cli": "claude"}'
start_desktop --compositor

# Near-white pixels (the balloon) in the part of the screen above the pet.
balloon_pixels() {
  convert "$1" -crop 600x320+0+420 +repage -fuzz 4% -fill white -opaque white \
    -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}

"$prog" >"$work/app.log" 2>&1 & track $!
app=$!
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 30 "lavora claude: scrivi un file ciao.txt"
xdotool key Return
import -window root "$work/before.png"

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
worker="$HOME/Documents/Tarbik/worker"
reported() { [ -f "$memory" ] && grep -qF "$1" "$memory"; }
most=0
deadline=$((SECONDS + 45))
until reported 'Ho salvato: ciao.txt.'; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the job's outcome never reached memory.json"
  import -window root "$work/now.png"
  n="$(balloon_pixels "$work/now.png")"; [ "$n" -gt "$most" ] && most=$n
  sleep 0.3
done
for _ in 1 2 3 4 5 6; do
  import -window root "$work/now.png"
  n="$(balloon_pixels "$work/now.png")"; [ "$n" -gt "$most" ] && most=$n
  sleep 0.3
done
job="$(ls -d "$worker"/*/ 2>/dev/null | head -n 1)"
[ -n "$job" ] || fail "no job folder under $worker"
[ -f "$job/ciao.txt" ] || fail "ciao.txt is not in the job folder $job"
ls "$HOME/Documents/Tarbik/.worker-log/"*_claude_*.log >/dev/null || fail "no live log for the job"
grep -q 'FILE PRODOTTI: ciao.txt' "$HOME/Documents/Tarbik/.worker-log/"*_claude_*.log || fail "the log does not name ciao.txt"
echo "job folder: $job; balloon pixels at most $most"
[ "$most" -gt 2000 ] || fail "no speech bubble over the pet while the job ran"
grep -q 'bypassPermissions' "$work/agent/args.1" || fail "a job the user typed should run unrestricted"

# The follow-up continues the same conversation, in the same folder.
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.3
xdotool type --delay 30 "rifallo in html, in pagina.html"
xdotool key Return
deadline=$((SECONDS + 45))
until [ -f "$work/agent/args.2" ] && reported 'Ho salvato: pagina.html.'; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the follow-up never reached the worker"
  sleep 0.3
done
sid="$(grep -A1 -x -- '--resume' "$work/agent/args.2" | tail -n 1)"
[ -n "$sid" ] || fail "the follow-up did not resume the agent's conversation"
[ "$(cat "$work/agent/cwd.2")/" = "$job" ] || fail "the follow-up ran in another folder"
[ -f "$job/pagina.html" ] || fail "pagina.html is not in the same job folder"
[ "$(ls -d "$worker"/*/ | wc -l)" = 1 ] || fail "the follow-up made a second job folder"
echo "ok"
