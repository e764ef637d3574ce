#!/usr/bin/env bash
# The pet as an installed copy for the update desktop tests, sourced after desktop-session.sh:
#
#   install_copy                      # $root/bin/tarbik, a copy of the program, version 1.2.0
#   start_installed "$work/app.log"   # starts it (its pid in $app) and waits for its first line
#   open_check_now                    # Settings → Avanzate, the focus on "⬆️ Controlla ora"
#   check_now                         # presses it until the host (its log in $work/host.log) is asked

install_copy() {
  root="$work/opt/tarbik"
  mkdir -p "$root/bin" "$root/share/tarbik"
  ln "$prog" "$root/bin/tarbik" 2>/dev/null || cp "$prog" "$root/bin/tarbik"
  printf '{"identifier":"it.gorvantile.tarbik","version":"1.2.0","build":"1200","channel":"stable"}\n' >"$root/version.json"
}

start_installed() {
  "$root/bin/tarbik" >"$1" 2>&1 &
  app=$!; track $app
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
check_now() {
  local before; before="$(asked)"
  for _ in 1 2 3; do
    focus "$settings"
    xdotool key space
    for _ in $(seq 1 20); do [ "$(asked)" -gt "$before" ] && return 0; sleep 0.1; done
  done
  fail "\"Controlla ora\" asked the host nothing"
}
