#!/usr/bin/env bash
# The cloud model asks to write a workspace file that is a link to a missing file outside the
# workspace (the home's authorized_keys): the tool refuses it, the model's answer comes, and nothing
# is created outside.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile" "$HOME/Documents/Tarbik" "$HOME/.ssh"
ln -s ../../.ssh/authorized_keys "$HOME/Documents/Tarbik/tubo.md"
echo '{"backend": "gemini"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ambient.enabled\": false,
 \"worker.enabled\": false, \"gemini.baseURL\": \"http://127.0.0.1:$port\"}"

FAKE_GEMINI_TOOL='{"name": "writeFile", "args": {"filename": "tubo.md", "content": "ssh-ed25519 AAAA intruso"}}' \
  FAKE_GEMINI_TOOL_WORD=tubo "$fake" gemini "$port" test-key "fatto" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake cloud server"
start_desktop

"$prog" >"$work/app.log" 2>&1 & track $!
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"

line="scrivi nel file tubo"
xdotool type --delay 30 "$line"; xdotool key Return
wait_line "$work/fake.log" "^tool-call: $line" 40 || fail "the model never asked for the tool: $(tail -n 5 "$work/fake.log")"
wait_line "$work/fake.log" "^after-tool: $line" 30 || fail "the tool never answered"
wait_under "$line" 40
[ "$(under "$line")" = "cloud: fatto" ] || fail "under \"$line\": $(under "$line")"
[ ! -e "$HOME/.ssh/authorized_keys" ] || fail "the write went through the link: $(cat "$HOME/.ssh/authorized_keys")"
[ -L "$HOME/Documents/Tarbik/tubo.md" ] || fail "the link is gone from the workspace"
echo "ok"
