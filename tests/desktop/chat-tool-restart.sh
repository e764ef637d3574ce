#!/usr/bin/env bash
# A line the cloud model answers with a tool: the tool appends the line to a file of the workspace,
# and before the model's answer comes the pet is killed (then, for a second line, asked to quit).
# After each start the line is not asked again: the file holds it once, the model was asked for it
# once, and under the line the pet says it did not finish; a line typed after the start is answered.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
echo '{"backend": "gemini"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ambient.enabled\": false,
 \"gemini.baseURL\": \"http://127.0.0.1:$port\"}"
list="$HOME/Documents/Tarbik/spesa.md"

# The model has every line naming spesa.md appended to it, and answers a minute after the tool ran.
FAKE_GEMINI_TOOL='{"name": "appendFile", "args": {"filename": "spesa.md", "content": "{q}\n"}}' \
FAKE_GEMINI_TOOL_WORD=spesa.md FAKE_GEMINI_AFTER_TOOL_MS=60000 \
  "$fake" gemini "$port" test-key "fatto" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake cloud server"
start_desktop

note="zero: ⚠️ a questo non ho finito di rispondere: mi sono fermato mentre ci lavoravo. Se ti serve ancora, chiedimelo di nuovo"
n=0
start_pet() {
  n=$((n + 1))
  "$prog" >"$work/app$n.log" 2>&1 & app=$!; track $app
  ln -sf "$work/app$n.log" "$work/app.log"
  chat="$(open_chat_window 15)"
  [ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
  activate_window "$chat" || fail "the chat window did not take the keyboard"
}
say() { xdotool type --delay 30 "$1"; xdotool key Return; }
times_in() { grep -cxF -- "$1" "$2" 2>/dev/null || true; }

start_pet
for round in kill quit; do
  # Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
  if [ "$round" = kill ]; then line="aggiungi il pane a spesa.md"; else line="aggiungi il latte a spesa.md"; fi
  say "$line"
  end=$((SECONDS + 40))
  until grep -qxF "after-tool: $line" "$work/fake.log"; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($round)"
    [ "$SECONDS" -lt "$end" ] || fail "the tool never ran for \"$line\": $(cat "$work/fake.log" | tail -n 5)"
    sleep 0.2
  done
  [ "$(times_in "$line" "$list")" = 1 ] || fail "the tool did not append \"$line\" once: $(cat "$list" 2>/dev/null)"
  if [ "$round" = kill ]; then
    kill -KILL "$app"; wait "$app" 2>/dev/null || true
  else
    kill -TERM "$app"
    rc=0; wait "$app" || rc=$?
    [ "$rc" = 0 ] || fail "the pet ended with status $rc when asked to quit"
  fi

  start_pet
  wait_under "$line" 20
  [ "$(under "$line")" = "$note" ] || fail "after the $round, under \"$line\": $(under "$line")"
  # Lines given back at start go first: once this one is answered, any of them would have been asked.
  after="raccontami del mare dopo $round"
  say "$after"
  wait_under "$after" 40
  [ "$(times_in "tool-call: $line" "$work/fake.log")" = 1 ] || fail "after the $round the model was asked for \"$line\" again"
  [ "$(times_in "$line" "$list")" = 1 ] || fail "after the $round the file has \"$line\" $(times_in "$line" "$list") times"
  [ "$(under "$line")" = "$note" ] || fail "after the $round, under \"$line\": $(under "$line")"
  echo "$round: \"$line\" not asked again, the line says so"
done
echo "ok"
