#!/usr/bin/env bash
# The chat history at its heaviest opens without freezing the pet: a memory of 300 lines, eighty of
# them Chinese at the length a chat line is capped at and one of letters with combining accents,
# as much as the memory file may hold. Opening the window, scrolling it with the wheel and resizing
# it each keep the window manager's pings answered (laying out every line in full would hold the
# main thread for seconds each time), and the window opens on its last line (a bubble of solid
# blocks, the only ones on screen). The strict figures (a tenth of a second) are
# bench/desktop-stalls.sh's to report.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
python3 - "$memory" <<'PY'
import json, sys
cap = 16000
cjk = "".join(chr(0x4E00 + (i * 7) % 2000) for i in range(cap))
accents = "e\u0301" * (cap // 2)
chat = []
def line(user, text):
    m = {"date": "2024-05-01T10:%02d:%02dZ" % (len(chat) // 60, len(chat) % 60), "isUser": user, "text": text,
         "id": "riga-%d" % len(chat)}
    if not user:
        m["source"] = "zero"
    chat.append(m)
for i in range(218):
    line(i % 2 == 0, "riga breve numero %d" % i)
for i in range(80):
    line(i % 2 == 0, cjk)
line(False, accents)
line(True, "\u2588" * 12)
json.dump({"chat": chat, "food": [], "milestones": []}, open(sys.argv[1], "w"), ensure_ascii=False)
PY
size=$(stat -c %s "$memory")
echo "memory.json: $size bytes"
[ "$size" -lt $((4 * 1024 * 1024)) ] || fail "the seeded memory is past the size the pet reads"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
ping="$(dirname "$prog")/tests/tarbik_wm_ping"
# Up once a window answers pings, and quiet once a second of them all came back well within what a
# user would notice (a busy machine slows a program that is idle only so much).
quiet=""
deadline=$((SECONDS + 90))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  ms="$("$ping" "$app" 1 2>/dev/null | awk '/^max_stall_ms/ { print $2 }')" || true
  [ -n "$ms" ] && [ "$ms" -lt 250 ] && { quiet=1; break; }
  sleep 0.2
done
[ -n "$quiet" ] || fail "the program never settled after starting"

# The longest wait of the window manager while `$1` runs, in `$2` seconds of pings.
stall_during() {
  local file="$work/stall.$RANDOM" ms=""
  ( gui_stall "$app" "$2" >"$file" ) & local pinger=$!
  sleep 0.3  # the probe finds the window first
  eval "$1"
  wait "$pinger" || true
  ms="$(cat "$file")"
  echo "${ms:-99999}"
}
# The shortest of up to three such waits (`$3` runs before each try but the first): a busy machine
# may hold up any program for a moment, while a stall of the program's own comes back every time.
# A try under the strict figure ends the tries early.
best_stall() {
  local best=99999 ms
  for try in 1 2 3; do
    [ "$try" -gt 1 ] && eval "$3"
    ms="$(stall_during "$1" "$2")"
    [ "$ms" -lt "$best" ] && best=$ms
    [ "$best" -lt 100 ] && break
  done
  echo "$best"
}
# A pause a user feels: only the program's own work on the main thread reaches it in every try.
felt=1000

open_chat='xdotool key ctrl+shift+p; timeout 20 xdotool search --sync --onlyvisible --name "Chat con" >/dev/null || true'
close_chat='xdotool key Escape; for _ in $(seq 1 40); do [ -z "$(window_named "Chat con")" ] && break; sleep 0.1; done'
opened="$(best_stall "$open_chat" 3 "$close_chat")"
echo "opening: longest wait ${opened} ms"
win="$(window_named "Chat con")"
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat history window"
echo "figure chat-history-heavy.opening ${opened} ms (strict < 100)"
[ "$opened" -lt "$felt" ] || fail "opening the heavy history stalled the pet ${opened} ms"

# The last line shows: its solid blocks survive an erosion that wipes out every stroke of text.
solid=0
for _ in $(seq 1 40); do
  import -window "$win" "$work/win.png" 2>/dev/null || true
  solid="$(convert "$work/win.png" -colorspace gray -threshold 35% -negate -morphology Erode Square:3 \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0)"
  [ "${solid:-0}" -gt 200 ] && break
  sleep 0.25
done
echo "solid block pixels in the window: $solid"
[ "${solid:-0}" -gt 200 ] || fail "the window did not open on the last line"

read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$win" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END { print x, y, w, h }')
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 3))
scrolled="$(best_stall 'for _ in $(seq 1 30); do xdotool click 4; done' 3 :)"
echo "scrolling: longest wait ${scrolled} ms"
echo "figure chat-history-heavy.scrolling ${scrolled} ms (strict < 100)"
[ "$scrolled" -lt "$felt" ] || fail "scrolling the heavy history stalled the pet ${scrolled} ms"

resized="$(best_stall "xdotool windowsize $win 560 700; xdotool windowsize $win 330 400" 3 :)"
echo "resizing: longest wait ${resized} ms"
echo "figure chat-history-heavy.resizing ${resized} ms (strict < 100)"
[ "$resized" -lt "$felt" ] || fail "resizing the heavy history stalled the pet ${resized} ms"
echo "ok"
