#!/usr/bin/env bash
# The pet as an installed copy for the update desktop tests, sourced after desktop-session.sh:
#
#   install_copy                      # $root/bin/tarbik, a copy of the program, version 1.2.0
#   update_host "$answer"             # a fake host on $port (log: $work/host.log), the pet's defaults
#                                     # pointing at it; $answer is Python defining answer(c, path)
#   start_installed "$work/app.log"   # starts it (its pid in $app) and waits for its first line
#   open_check_now                    # Settings → Avanzate, the focus on "⬆️ Controlla ora"
#   check_now                         # presses it once and waits for the host (log $work/host.log) to be asked

install_copy() {
  root="$work/opt/tarbik"
  mkdir -p "$root/bin" "$root/share/tarbik"
  ln "$prog" "$root/bin/tarbik" 2>/dev/null || cp "$prog" "$root/bin/tarbik"
  printf '{"identifier":"it.gorvantile.tarbik","version":"1.2.0","build":"1200","channel":"stable"}\n' >"$root/version.json"
}

update_host() {
  port="$(free_port)"
  python3 - "$port" "$work/host.log" "$1" <<'PY' & track $!
import json, socket, sys, threading, time
port, log = int(sys.argv[1]), sys.argv[2]
def say(line):
    with open(log, "a") as f: f.write(line + "\n")
exec(sys.argv[3])
def serve(c):
    try:
        req = b""
        while b"\r\n\r\n" not in req:
            d = c.recv(4096)
            if not d: return
            req += d
        path = req.split(b" ")[1].decode().split("?")[0]
        say("request GET " + path)
        answer(c, path)
    except OSError:
        say("the pet hung up")
    finally:
        c.close()
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", port)); s.listen(4); say("listening")
while True:
    c, _ = s.accept(); threading.Thread(target=serve, args=(c,), daemon=True).start()
PY
  wait_listening "$work/host.log" "the fake update host"
  desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"appMover.dontAsk\": true, \"update.autoCheck\": false,
 \"debugUnlock\": true, \"update.manifestURL\": \"http://127.0.0.1:$port/latest.json\"}"
}

start_installed() {
  "$root/bin/tarbik" >"$1" 2>&1 &
  app=$!; track $app; app_log="$1"
  for _ in $(seq 1 60); do grep -q "Tarbik 1.2.0 (build 1200)" "$1" && return 0; sleep 0.25; done
  fail "the pet did not start from its install folder"
}

focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1" >/dev/null 2>&1 || true; sleep 0.3; }

open_check_now() {
  sleep 1
  settings="$(open_settings)"
  [ -n "$settings" ] || fail "the settings window did not open"
  focus "$settings"
  for _ in $(seq 1 8); do xdotool key Down; sleep 0.08; done   # "Avanzate", the last section
  sleep 0.5
  xdotool key Tab Tab Tab   # onto "⬆️ Controlla ora", after the list and the daily-check box
  sleep 0.2
}

asked() { grep -c "request GET /latest.json" "$work/host.log" || true; }
# One press, and a long look for its request: pressing again while a slow pet or host is still on
# the first would make a second request that a later count sees.
check_now() {
  local before end; before="$(asked)"
  focus "$settings"
  xdotool key space
  end=$((SECONDS + 30))
  until [ "$(asked)" -gt "$before" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "\"Controlla ora\" asked the host nothing"
    sleep 0.1
  done
}
