#!/usr/bin/env bash
# The card of examples asked for in the chat while the user goes on typing, the pet sharing two cores
# with two busy loops. (a) "/help" and Return, then at once the start of the next line, its end once
# the card is there, and Return, three times over: the chat stores every line whole, in the order
# typed, and the chat window keeps the keyboard.
# (b) With the card up and nothing typed since, the card's own keys reach it through the chat: Down
# and Return open a category, Escape closes the card and leaves the chat window open; the next line
# still goes whole to the chat.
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

# The user's lines in memory.json, one a line.
lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
# Waits (a minute at most) until the user's lines are those of `$expected`; fails showing both.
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

# (a) Typed at once after asking for the card, and on while it comes up.
expected=""
round=0
for line in "che ore sono?" "quanta ram hai?" "dimmi la data"; do
  round=$((round + 1))
  xdotool type "/help"
  xdotool key Return
  xdotool type "${line%% *}"
  wait_answered "/help" "$round"
  xdotool type " ${line#* }"
  xdotool key Return
  expected="${expected:+$expected
}/help
$line"
  wait_lines "after \"$line\""
  [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$win" ] || fail "the chat window lost the keyboard (after \"$line\")"
done
echo "(a) three lines typed right after asking for the card are stored whole"

# (b) The card's own keys, with nothing typed since it came up.
xdotool type "/help"
xdotool key Return
expected="$expected
/help"
wait_lines "asking for the card again"
card="$(wait_window "cosa puoi chiedermi" 30)"
[ -n "$card" ] || fail "the card did not open"
shot() { import -window "$card" "$work/card.png" 2>/dev/null && convert "$work/card.png" -format '%#' info:; }
before="$(shot)"
xdotool key Down Return
end=$((SECONDS + 30))
until [ "$(shot)" != "$before" ]; do
  [ "$SECONDS" -lt "$end" ] || fail "Down and Return typed in the chat did not move the card"
  sleep 0.3
done
xdotool key Escape
for _ in $(seq 1 80); do [ -z "$(window_named "cosa puoi chiedermi")" ] && break; sleep 0.25; done
[ -z "$(window_named "cosa puoi chiedermi")" ] || fail "Escape did not close the card"
[ -n "$(window_named "Chat con")" ] || fail "Escape for the card closed the chat window"
xdotool type "che giorno e oggi?"
xdotool key Return
expected="$expected
che giorno e oggi?"
wait_lines "after the card closed"
echo "PASS: the card's keys reach it through the chat, and every other key stays in the chat"
