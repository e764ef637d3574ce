#!/usr/bin/env bash
# The cloud model asks to read a named pipe of the workspace: the tool refuses it at once, the model's
# answer comes, and a later line is answered too. Asked to quit, the pet ends promptly, and the next
# start is a pet again (not told that one is already open).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile" "$HOME/Documents/Tarbik"
mkfifo "$HOME/Documents/Tarbik/tubo"
echo '{"backend": "gemini"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ambient.enabled\": false,
 \"worker.enabled\": false, \"gemini.baseURL\": \"http://127.0.0.1:$port\"}"

# Every line naming the pipe gets a call of the tool that reads it.
FAKE_GEMINI_TOOL='{"name": "readFile", "args": {"filename": "tubo"}}' FAKE_GEMINI_TOOL_WORD=tubo \
  "$fake" gemini "$port" test-key "fatto" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake cloud server"
start_desktop

"$prog" >"$work/app1.log" 2>&1 & app=$!; track $app
ln -sf "$work/app1.log" "$work/app.log"
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
say() { xdotool type --delay 30 "$1"; xdotool key Return; }

line="leggi il file tubo"
say "$line"
wait_line "$work/fake.log" "^tool-call: $line" 40 || fail "the model never asked for the tool: $(tail -n 5 "$work/fake.log")"
wait_line "$work/fake.log" "^after-tool: $line" 30 || fail "the tool never answered for the pipe"
wait_under "$line" 40
[ "$(under "$line")" = "cloud: fatto" ] || fail "under \"$line\": $(under "$line")"
after="raccontami del mare"
say "$after"
wait_under "$after" 40
[ -p "$HOME/Documents/Tarbik/tubo" ] || fail "the pipe is gone from the workspace"
echo "the pipe was refused and both lines were answered"

kill -TERM "$app"
end=$((SECONDS + 45))
while kill -0 "$app" 2>/dev/null; do
  [ "$SECONDS" -lt "$end" ] || { kill -KILL "$app"; fail "the pet was still running 45 s after SIGTERM"; }
  sleep 0.2
done
rc=0; wait "$app" || rc=$?
[ "$rc" = 0 ] || fail "the pet ended with status $rc when asked to quit"

"$prog" >"$work/app2.log" 2>&1 & app=$!; track $app
ln -sf "$work/app2.log" "$work/app.log"
wait_line "$work/app2.log" "🚀 Tarbik" 60 || fail "the next start did not start the pet: $(tail -n 5 "$work/app2.log")"
kill -0 "$app" 2>/dev/null || fail "the next start ended"
grep -q "già aperto" "$work/app2.log" && fail "the next start found the pet still open"
echo "ok"
