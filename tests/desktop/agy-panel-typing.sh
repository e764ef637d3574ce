#!/usr/bin/env bash
# The access panel of an Antigravity job asked for in the chat while the user goes on typing, the
# pet sharing two cores with two busy loops and `agy` not installed. "lavora agy: …" and Return,
# then at once "basta", " lavoro" once the panel is up and Return, and another line later: the chat
# stores every line whole, the chat window keeps the keyboard, and nothing typed reached the panel
# (its install button, which a space would press, ran nothing). A click on the panel then gives it
# the keyboard, and Escape there closes it.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
# An agent installed in the system folders would be found: never run a real one.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  if [ -x "$d/agy" ]; then echo "skip: a real agy is installed in $d"; exit 0; fi
done
command -v agy >/dev/null 2>&1 && { echo "skip: a real agy is on PATH"; exit 0; }

# The installer the panel downloads from a host on loopback; it only says that it ran.
printf '#!/bin/bash\ntouch "%s"\n' "$work/installer-ran" >"$work/install.sh"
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
load_cores

"${on_busy_cores[@]}" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
win="$(open_chat_window 15)"
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$win" || fail "the chat window did not take the keyboard"

lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
# Waits (a minute at most) until every line of `$expected` stands among the user's lines, in order.
wait_lines() {
  local end=$((SECONDS + 60))
  until lines | python3 -c 'import sys
stored = sys.stdin.read().splitlines(); want = sys.argv[1].splitlines(); i = 0
for s in stored:
    if i < len(want) and s == want[i]: i += 1
sys.exit(0 if i == len(want) else 1)' "$expected"; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($1)"
    if [ "$SECONDS" -ge "$end" ]; then
      printf 'expected:\n%s\nstored:\n%s\n' "$expected" "$(lines)"
      fail "the chat does not hold the lines typed ($1)"
    fi
    sleep 0.3
  done
}

xdotool type "lavora agy: scrivi un file ciao.txt"
xdotool key Return
xdotool type "basta"
panel="$(wait_window "Accesso Antigravity" 60)"
[ -n "$panel" ] || fail "no access panel opened for the job"
xdotool type " lavoro"
xdotool key Return
expected="lavora agy: scrivi un file ciao.txt
basta lavoro"
# The installer downloaded and shown: its install button is the one a typed space would press.
for _ in $(seq 1 120); do grep -q "request GET" "$work/host.log" && break; sleep 0.25; done
grep -q "request GET" "$work/host.log" || fail "the panel never downloaded the installer"
sleep 1
xdotool type "sei ancora qui?"
xdotool key Return
expected="$expected
sei ancora qui?"
wait_lines "with the access panel up"
[ -n "$(window_named "Accesso Antigravity")" ] || fail "the access panel went away although nobody closed it"
[ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] || fail "the access panel took the keyboard from the chat"
[ ! -e "$work/installer-ran" ] || fail "keys typed in the chat ran the installer in the panel"
# Every user line is one of those typed: none arrived cut.
extra="$(lines | grep -vxF -e "lavora agy: scrivi un file ciao.txt" -e "basta lavoro" -e "sei ancora qui?" || true)"
[ -z "$extra" ] || fail "the chat holds lines nobody typed: $extra"
echo "lines typed while the access panel came up are stored whole"

# The user turns to the panel: a click gives it the keyboard, Escape there closes it.
# On the panel's emoji at its top, away from its buttons.
read -r x y w <<<"$(xwininfo -id "$panel" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /^ *Width/ { w = $NF } END { print x, y, w }')"
xdotool mousemove $((x + w / 2)) $((y + 40)) click 1
for _ in $(seq 1 80); do [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$panel" ] && break; sleep 0.25; done
[ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$panel" ] || fail "a click on the access panel did not give it the keyboard"
xdotool key Escape
for _ in $(seq 1 80); do [ -z "$(window_named "Accesso Antigravity")" ] && break; sleep 0.25; done
[ -z "$(window_named "Accesso Antigravity")" ] || fail "Escape in the access panel did not close it"
[ ! -e "$work/installer-ran" ] || fail "the installer ran although nobody pressed Installa"
echo "PASS: the access panel leaves the keys typed in the chat to the chat, and takes them once clicked"
