#!/usr/bin/env bash
# A pet on the zero brain leaves the local model server alone: with a fake server listening on the
# local server's address, two idle minutes of the running pet bring it no request at all.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"ollama.baseURL\": \"http://127.0.0.1:$port\", \"Ollama.model\": \"gemma4\"}"
echo '{"backend": "zero"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"

"$fake" ollama "$port" "ciao" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 125
kill -0 "$app" 2>/dev/null || fail "the program ended early"
asked="$(grep -c '^request' "$work/fake.log" || true)"
[ "$asked" = 0 ] || { grep '^request' "$work/fake.log" | sort | uniq -c; fail "the zero brain asked the local server $asked times"; }
echo "PASS: no request to the local server in two idle minutes on the zero brain"
