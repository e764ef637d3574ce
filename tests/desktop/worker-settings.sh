#!/usr/bin/env bash
# The settings' worker tab by keyboard reaches the worker's own commands: choosing "Automatico" for
# Claude keeps an empty model in defaults.json (the account's own model, not "sonnet"), and choosing
# gemma4, offered for download while the local server holds no model, makes the pet download it
# from the (fake) local server.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
servers="$(dirname "$prog")/tests/tarbik_fake_servers"
[ -x "$servers" ] || fail "fake servers not built: $servers"
port="$(free_port)"
FAKE_OLLAMA_INSTALLED="" "$servers" ollama "$port" >"$work/ollama.log" 2>&1 & track $!
wait_listening "$work/ollama.log" "the fake local server"

desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\"}"
start_desktop

"$prog" >"$work/app.log" 2>&1 & track $!
app=$!
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

win="$(open_settings)"
[ -n "$win" ] || fail "the settings window did not open"
# The keys below find their controls by order alone: they must all reach this window.
activate_window "$win" || fail "the settings window never got the keyboard"
# "Worker" is two rows down the sidebar; its Claude pop-up is the fifth stop, the local one the sixth.
xdotool key Down; sleep 0.1; xdotool key Down; sleep 0.8
for _ in 1 2 3 4 5; do xdotool key Tab; sleep 0.1; done
xdotool key End
defaults="$XDG_CONFIG_HOME/Tarbik/defaults.json"
for _ in $(seq 1 30); do grep -q '"worker.model.claude": *""' "$defaults" 2>/dev/null && break; sleep 0.2; done
grep -q '"worker.model.claude": *""' "$defaults" || fail "automatic Claude was not kept: $(grep -o '"worker.model[^,]*' "$defaults" || true)"

xdotool key Tab; sleep 0.2
xdotool key space; sleep 0.6
xdotool key Return
for _ in $(seq 1 40); do grep -q "request POST /api/pull" "$work/ollama.log" && break; sleep 0.25; done
grep -q "request POST /api/pull" "$work/ollama.log" || fail "choosing gemma4 did not download it: $(tail -5 "$work/ollama.log")"
for _ in $(seq 1 30); do grep -q '"worker.model.ollama": *"gemma4"' "$defaults" && break; sleep 0.2; done
grep -q '"worker.model.ollama": *"gemma4"' "$defaults" || fail "the local model was not stored: $(grep -o '"worker.model[^,]*' "$defaults" || true)"
echo "worker tab: automatic Claude kept empty, gemma4 downloaded when chosen"
