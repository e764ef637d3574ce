#!/usr/bin/env bash
# A job for Antigravity while `agy` is not installed, typed in the chat window. The access panel
# ("Accesso Antigravity") opens on its install screen with the installer downloaded from a fake host
# on loopback and not run; Escape closes the panel and drops the job with a word in the chat that
# says the next try starts with the installer again, and nothing runs.
# The second time the user presses "Installa ▶️": the script installs a fake `agy`, its login takes
# the code typed into the panel, the panel closes by itself and the job runs, once.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# An agent installed in the system folders would be found before the fake: never run a real one.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  if [ -x "$d/agy" ]; then echo "skip: a real agy is installed in $d"; exit 0; fi
done
command -v agy >/dev/null 2>&1 && { echo "skip: a real agy is on PATH"; exit 0; }

src="$(cd "$(dirname "$0")/../.." && pwd)"
# The fake agent, outside every folder the pet looks in; the installer puts a launcher for it into
# ~/.local/bin (where `agy install` answers at once, as the real one does when all is set).
mkdir -p "$work/agent-bin" "$work/agent"
cp "$src/tests/support/agents/fake-agent.sh" "$work/agent-bin/agy"; chmod +x "$work/agent-bin/agy"
printf '#!/bin/sh\n[ "$1" = install ] && exit 0\nexec "%s" "$@"\n' "$work/agent-bin/agy" >"$work/agy-launcher"
cat >"$work/install.sh" <<EOF
#!/bin/bash
echo "installo Antigravity..."
touch "$work/installer-ran"
mkdir -p "\$HOME/.local/bin"
cp "$work/agy-launcher" "\$HOME/.local/bin/agy"
chmod +x "\$HOME/.local/bin/agy"
EOF
export FAKE_AGENT_LOG="$work/agent"
echo login >"$work/agent/mode"

port="$(free_port)"
python3 - "$port" "$work/install.sh" "$work/host.log" <<'PY' & track $!
import http.server, sys
port, script, log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
def say(line):
    with open(log, "a") as f: f.write(line + "\n")
class Host(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        say("request GET " + self.path)
        body = open(script, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "text/x-sh")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Host)
say("listening")
server.serve_forever()
PY
wait_listening "$work/host.log" "the fake installer host"

desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"worker.agyInstallURL\": \"http://127.0.0.1:$port/cli/install.sh\"}"
start_desktop

"$prog" >"$work/app.log" 2>&1 & track $!
app=$!

# The chat window, once the pet is up and holds its hot key.
chat=""
deadline=$((SECONDS + 30))
until [ -n "$chat" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Ctrl+Shift+P did not open the chat history window"
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  xdotool key ctrl+shift+p
  for _ in $(seq 1 8); do chat="$(window_named "Chat con")"; [ -n "$chat" ] && break; sleep 0.25; done
done
say_in_chat() {
  xdotool windowactivate --sync "$chat" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool type --delay 30 "$1"
  xdotool key Return
}

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
worker="$HOME/Documents/Tarbik/worker"
requests() { grep -c "request GET /cli/install.sh" "$work/host.log" || true; }
panel=""
wait_panel() {
  local deadline=$((SECONDS + 30))
  panel=""
  until [ -n "$panel" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no access panel opened for the job"
    panel="$(window_named "Accesso Antigravity")"; [ -n "$panel" ] || sleep 0.25
  done
}
wait_requests() {
  local deadline=$((SECONDS + 30))
  until [ "$(requests)" -ge "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the panel never downloaded the installer"
    sleep 0.25
  done
}

# 1. The panel opens on its install screen; Escape closes it and drops the job.
say_in_chat "lavora agy: scrivi un file ciao.txt"
wait_panel
wait_requests 1
deadline=$((SECONDS + 30))
while [ -n "$(window_named "Accesso Antigravity")" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Escape did not close the panel"
  xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true
  xdotool key Escape
  sleep 0.5
done
deadline=$((SECONDS + 30))
until [ -f "$memory" ] && grep -qF "mi serve l'accesso a Antigravity per lavorare" "$memory"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "closing the panel did not drop the job with a word"
  sleep 0.25
done
# The word says what the next try does: agy is still missing, so it starts with the installer.
grep -qF "prima ti mostro l'installer di Antigravity" "$memory" ||
  fail "the chat does not say the next try starts with the installer: $(grep -o "mi serve l'accesso[^\"]*" "$memory")"
grep -qF "ti riapro il browser" "$memory" && fail "the chat promises the browser although agy is not installed"
[ ! -e "$work/installer-ran" ] || fail "the installer ran although nobody pressed Installa"
[ ! -e "$work/agent/count" ] || fail "an agent ran for the dropped job"
[ -z "$(ls -A "$worker" 2>/dev/null)" ] || fail "the dropped job made a job folder"
grep -q "mi serve una cosa prima di lavorare\|non installato. Installa con" "$memory" &&
  fail "the job fell through to the readiness text"

# 2. Installed from the panel, logged in with the code: the job runs once.
say_in_chat "lavora agy: scrivi un file ciao.txt"
wait_panel
wait_requests 2
deadline=$((SECONDS + 30))
until [ -e "$work/installer-ran" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "\"Installa ▶️\" never ran the installer"
  # The install screen's button has the keyboard once the script is shown.
  xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true
  xdotool key space
  for _ in $(seq 1 8); do [ -e "$work/installer-ran" ] && break; sleep 0.25; done
done
# The login attempt runs agy in a terminal of its own: its first logged run.
deadline=$((SECONDS + 30))
until [ -f "$work/agent/args.1" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "no login started after the installation"
  sleep 0.25
done
[ -x "$HOME/.local/bin/agy" ] || fail "the installer did not put agy in ~/.local/bin"
echo ok >"$work/agent/mode"   # the job, next, does its work
xdotool windowactivate --sync "$panel" >/dev/null 2>&1 || true
sleep 0.3
xdotool type --delay 30 "4/CODICE-FINTO"
xdotool key Return
deadline=$((SECONDS + 60))
until grep -qF 'Ho salvato: ciao.txt.' "$memory"; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the job never ran after the login"
  sleep 0.3
done
grep -qF '4/CODICE-FINTO' "$HOME/.gemini/oauth_creds.json" || fail "the code never reached agy's login"
[ -z "$(window_named "Accesso Antigravity")" ] || fail "the panel did not close after the login"
job="$(ls -d "$worker"/*/ 2>/dev/null | head -n 1)"
[ -f "$job/ciao.txt" ] || fail "ciao.txt is not in the job folder"
[ "$(cat "$work/agent/count")" = 2 ] || fail "agy ran $(cat "$work/agent/count") times: the login and the job expected"
grep -qx -- '-p' "$work/agent/args.2" || fail "the second run is not the job"
grep -qF 'scrivi un file ciao.txt' "$work/agent/args.2" || fail "the job did not get the task"
echo "ok"
