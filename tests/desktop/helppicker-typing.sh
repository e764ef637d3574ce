#!/usr/bin/env bash
# Asking the chat window what the pet can do opens the card of examples, which answers to its own keys.
# (a) A line typed two seconds later, as a new user would and without touching the mouse, still goes
# to the chat and is answered; the card gives way. (b) With the card open again, a click on the chat
# window's input takes back the keys the card answers to, and what is typed then goes straight to
# the chat while the card stays open; (c) Esc in the chat then closes the chat window and the card with it. The pet
# shares two cores with two busy loops throughout.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
start_desktop --compositor
load_cores

"${on_busy_cores[@]}" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"


win="$(open_chat_window 10)"
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$win" || fail "the chat window did not take the keyboard"
sleep 0.5

# (a) The card opens and takes the keyboard; the next line is typed where the user was typing.
xdotool type --delay 40 "che cosa sai fare?"
xdotool key Return
card="$(wait_window "cosa puoi chiedermi" 15)"
[ -n "$card" ] || fail "asking what the pet can do did not open the card"
sleep 2
xdotool type --delay 40 "che ore sono?"
xdotool key Return
wait_under "che ore sono?" 40
echo "under \"che ore sono?\": $(under "che ore sono?")"
for _ in $(seq 1 20); do [ -z "$(window_named "cosa puoi chiedermi")" ] && break; sleep 0.25; done
[ -z "$(window_named "cosa puoi chiedermi")" ] || fail "the card did not give way to the line typed in the chat"

# (b) The card again; this time the user clicks on the chat window's input before typing.
xdotool type --delay 40 "/help"
xdotool key Return
card="$(wait_window "cosa puoi chiedermi" 15)"
[ -n "$card" ] || fail "asking for help again did not open the card"
# The chat window where it rests: the same in two looks in a row.
geometry() { xwininfo -id "$win" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /^ *Width/ { w = $NF } /^ *Height/ { h = $NF } END { print x, y, w, h }'; }
last=""; end=$((SECONDS + 20))
while :; do
  now="$(geometry)"
  [ -n "$now" ] && [ "$now" = "$last" ] && break
  [ "$SECONDS" -lt "$end" ] || fail "the chat window never came to rest ($now)"
  last="$now"; sleep 0.3
done
read -r cx cy cw ch <<<"$now"
# The input stands at the foot of the window, above the work-mode switch.
xdotool mousemove $((cx + cw / 3)) $((cy + ch - 55)) click 1
for _ in $(seq 1 20); do [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$win" ] && break; sleep 0.25; done
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$win" ] || fail "a click on the chat window's input did not give it the keyboard"
sleep 0.5
xdotool type --delay 40 "dimmi la data"
xdotool key Return
wait_under "dimmi la data" 40
echo "under \"dimmi la data\": $(under "dimmi la data")"
# The keys went to the chat itself, not through the card: the card is still there to choose from.
[ -n "$(window_named "cosa puoi chiedermi")" ] || fail "the line after the click went through the card"

# (c) Esc in the chat closes the chat window, and the card it opened goes with it rather than stay
# alone on the desktop.
activate_window "$win" || fail "the chat window did not keep the keyboard"
xdotool key Escape
for _ in $(seq 1 40); do [ -z "$(window_named "Chat con")" ] && break; sleep 0.25; done
[ -z "$(window_named "Chat con")" ] || fail "Esc in the chat did not close the chat window"
for _ in $(seq 1 40); do [ -z "$(window_named "cosa puoi chiedermi")" ] && break; sleep 0.25; done
[ -z "$(window_named "cosa puoi chiedermi")" ] || fail "the card stayed on the desktop after its chat window closed"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: lines typed after the card opened reach the chat and are answered; the card goes with its chat"

