#!/usr/bin/env bash
# The pet's words are the user's to copy: a line from a local model shows in the bubble, which
# appears without taking the keyboard; the user drags across the text with the mouse and presses
# Ctrl+C, and the clipboard then holds the line. Until the press in the bubble the keyboard stays
# where it was, so showing a line never takes a user's typing.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
# Pinned, the chase off: the bubble stays where the pointer finds it.
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 300, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\"}"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
"$fake" ollama "$port" "il gatto dice: {q}" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop --compositor
xdotool mousemove 1000 20
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 100); do grep -q "DebugWindowCommands: listening" "$work/app.log" && break; sleep 0.2; done
grep -q "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not start"

# "id x y w h" of the bubble's text panel: of the program's windows on screen, the one much wider
# than high (the overlay covers the screen, the pet's own area is square); nothing while none shows.
bubble_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null |
      awk -F= -v id="$w" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2}
        END { if (w > 2 * h && h >= 20) print id, x, y, w, h }'
  done | head -n 1
}
# The window that has the keyboard, or nothing when none does.
focused() { xdotool getwindowfocus 2>/dev/null || true; }
# What X selection `$1` holds, or nothing.
selection() { timeout 5 xclip -o -selection "$1" 2>/dev/null || true; }

expected="il gatto dice: copia questa frase"
# The pointer resting on the words holds the line open, but on a busy machine a line may end before
# the pointer reaches it: then the pet is asked again.
selected=""
for attempt in 1 2 3; do
  kill -0 "$app" 2>/dev/null || fail "the program ended"
  xdotool mousemove 1000 20
  before="$(grep -caF "Bubble: shows \"$expected\"" "$work/app.log" || true)"
  printf 'say copia questa frase\n' >&3
  for _ in $(seq 1 150); do
    [ "$(grep -caF "Bubble: shows \"$expected\"" "$work/app.log" || true)" -gt "$before" ] && break; sleep 0.2
  done
  # The panel takes the line's size a frame after the line starts: wait for two equal looks.
  last=""; geo=""
  for _ in $(seq 1 50); do
    geo="$(bubble_window)"
    [ -n "$geo" ] && [ "$geo" = "$last" ] && break
    last="$geo"; sleep 0.1
  done
  [ -n "$geo" ] || continue
  read -r id bx by bw bh <<<"$geo"
  echo "bubble $id at $bx,$by ${bw}x$bh (attempt $attempt)"
  [ "$(focused)" != "$id" ] || fail "the bubble took the keyboard as it appeared"
  # A drag across the one line, from just inside its first letter to just inside its last.
  my=$((by + bh / 2))
  xdotool mousemove $((bx + 12)) "$my" mousedown 1
  for i in $(seq 1 10); do xdotool mousemove $((bx + 12 + (bw - 24) * i / 10)) "$my"; sleep 0.03; done
  xdotool mouseup 1
  got=""
  for _ in $(seq 1 50); do got="$(selection primary)"; [ "$got" = "$expected" ] && break; sleep 0.2; done
  [ "$got" = "$expected" ] && { selected=1; break; }
  [ -n "$(bubble_window)" ] && fail "the drag selected \"$got\", not the whole line"
done
[ -n "$selected" ] || fail "no bubble with \"$expected\" stayed on screen for the drag"
for _ in $(seq 1 50); do [ "$(focused)" = "$id" ] && break; sleep 0.2; done
[ "$(focused)" = "$id" ] || fail "the bubble did not take the keyboard after the press in it (focus: $(focused))"

xdotool key ctrl+c
got=""
for _ in $(seq 1 50); do got="$(selection clipboard)"; [ "$got" = "$expected" ] && break; sleep 0.2; done
[ "$got" = "$expected" ] || fail "Ctrl+C left \"$got\" on the clipboard"
echo "PASS: Ctrl+C copied \"$got\" from the bubble"
