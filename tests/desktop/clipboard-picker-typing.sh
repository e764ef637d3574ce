#!/usr/bin/env bash
# The recent-clipboard picker asked for in the chat while the user goes on typing, the pet sharing
# two cores with two busy loops. (a) "mostrami gli appunti recenti" and Return, then at once the start
# of the next line, its end once the picker is there, and Return, twice over: the picker comes
# up, the chat stores every line whole and the chat window keeps the keyboard. (b) With the picker up and nothing typed since, Escape closes the
# picker and leaves the chat window open. (c) A click on the picker's close box closes it and the
# chat still has the keyboard for the next line.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
start_desktop --compositor
load_cores

"${on_busy_cores[@]}" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
win="$(open_chat_window 15)"
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$win" || fail "the chat window did not take the keyboard"

lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
wait_lines() {
  local end=$((SECONDS + 60))
  until [ "$(lines)" = "$expected" ]; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($1)"
    if [ "$SECONDS" -ge "$end" ]; then
      printf 'expected:\n%s\nstored:\n%s\n' "$expected" "$(lines)"
      fail "the chat does not hold the lines typed ($1)"
    fi
    sleep 0.3
  done
}
picker() { window_sized "$app" 380 240; }
wait_picker() {
  local end=$((SECONDS + 30))
  until [ -n "$(picker)" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the picker did not open ($1)"
    sleep 0.2
  done
}
wait_no_picker() {
  local end=$((SECONDS + 30))
  while [ -n "$(picker)" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "$1"
    sleep 0.2
  done
}
# How many of the user's lines `$1` have their answer in memory.json.
answered() { python3 - "$XDG_DATA_HOME/Gorvantile/memory.json" "$1" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1]))["chat"]
except Exception:
    chat = []
asked = {m.get("id") for m in chat if m["isUser"] and m["text"] == sys.argv[2]}
print(len({m.get("replyTo") for m in chat if not m["isUser"] and m.get("replyTo") in asked}))
PY
}
# Waits (a minute at most) until `$2` of the lines `$1` are answered.
wait_answered() {
  local end=$((SECONDS + 60))
  until [ "$(answered "$1")" -ge "$2" ]; do
    kill -0 "$app" 2>/dev/null || fail "the pet died"
    [ "$SECONDS" -lt "$end" ] || fail "\"$1\" got no answer"
    sleep 0.2
  done
}
ask="mostrami gli appunti recenti"

# (a) Typed at once after asking for the picker, and on while it comes up.
expected=""
round=0
for line in "che ore sono?" "dimmi la data"; do
  round=$((round + 1))
  xdotool type "$ask"
  xdotool key Return
  xdotool type "${line%% *}"
  wait_answered "$ask" "$round"
  xdotool type " ${line#* }"
  xdotool key Return
  expected="${expected:+$expected
}$ask
$line"
  wait_lines "after \"$line\""
  wait_picker "after \"$line\""
  [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] || fail "the chat window lost the keyboard (after \"$line\")"
done
echo "(a) two lines typed right after asking for the picker are stored whole"

# (b) Escape, with nothing typed since the picker came up, is the picker's.
xdotool type "$ask"
xdotool key Return
expected="$expected
$ask"
wait_lines "asking for the picker again"
wait_picker "asked for again"
xdotool key Escape
wait_no_picker "Escape did not close the picker"
[ -n "$(window_named "Chat con")" ] || fail "Escape for the picker closed the chat window"
echo "(b) Escape closes the picker, not the chat"

# (c) Its close box answers a click while the chat keeps the keyboard.
xdotool type "$ask"
xdotool key Return
expected="$expected
$ask"
wait_lines "asking for the picker a third time"
wait_picker "asked for a third time"
read -r px py _ <<<"$(picker)"
xdotool mousemove $((px + 351)) $((py + 29)) click 1
wait_no_picker "a click on the close box did not close the picker"
xdotool type "grazie"
xdotool key Return
expected="$expected
grazie"
wait_lines "after the close box"
[ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] || fail "the chat window lost the keyboard to the click on the picker"
echo "PASS: the picker leaves every typed key to the chat and answers Escape and its close box"
