#!/usr/bin/env bash
# A conversation at a user's pace on a virtual desktop: lines typed in the chat window a few seconds
# apart and answered by a local model, the help card opened and closed among them, and a brain chip
# of the status panel pressed. Every answer shows in the bubble once, while it is new; the chip's
# confirmation shows at once; and when the user stops, the bubble goes quiet within the queue's time
# instead of replaying earlier answers. The program logs each line as it appears in the bubble.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && grep -a "Bubble:\|ChatEntry:" "$work/app.log" | tail -n 60; exit 1; }

mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
desktop_defaults "{\"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
 \"ollama.baseURL\": \"http://127.0.0.1:$port\"}"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
# Each answer names its question; a question with "lenta" takes four seconds.
"$fake" ollama "$port" "risposta a «{q}»" 4000 lenta >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

shows() { grep -a "Bubble: shows " "$work/app.log" | sed 's/.*Bubble: shows "//; s/"$//' || true; }
shown_count() { shows | grep -cxF "$1" || true; }
wait_shown() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do [ "$(shown_count "$1")" -gt 0 ] && return 0; sleep 0.2; done
  return 1
}

open_chat() {
  local win
  xdotool key ctrl+shift+p
  win="$(timeout 15 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
    fail "Ctrl+Shift+P did not open the chat window"
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 0.5
}
# Plain ASCII only: xdotool drops accented letters now and then under Xvfb.
say_line() { xdotool type --delay 15 "$1"; xdotool key Return; }

open_chat
lines=()
for n in 1 2 3 4 5 6; do
  line="parlami del numero $n"
  [ "$n" = 3 ] && line="parlami del numero $n con calma lenta"
  say_line "$line"; lines+=("$line")
  if [ "$n" = 4 ]; then
    # The card of examples, opened from the chat and closed with Escape.
    say_line "che cosa sai fare?"
    timeout 15 xdotool search --sync --onlyvisible --name "cosa puoi chiedermi" >/dev/null ||
      fail "the help card did not open"
    sleep 1; xdotool key Escape; sleep 0.5
    open_chat
  fi
  sleep 2.5
done

# The status panel's chip of the brain in use: its confirmation shows at once, over older answers.
toggles="$(grep -c "AppDelegate: status panel" "$work/app.log" || true)"
geo=""
for _ in 1 2 3 4 5; do
  xdotool key ctrl+alt+p
  for _ in $(seq 1 40); do geo="$(window_sized "$app" 300)"; [ -n "$geo" ] && break; sleep 0.25; done
  [ -n "$geo" ] && break
done
[ -n "$geo" ] || fail "Ctrl+Alt+P did not open the status panel"
read -r px py pw ph <<<"$geo"
row=""
for _ in $(seq 1 40); do
  sleep 0.3
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${pw}x${ph}+${px}+${py}" +repage "$work/panel.png"
  # The highlighted chip: the one blob of the accent colour as tall as a chip.
  chip="$(convert "$work/panel.png" -fuzz 8% -fill black +opaque 'srgb(48,140,198)' -fill white -opaque 'srgb(48,140,198)' \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (g[2] >= 20 && g[2] <= 32) { print g[3] + g[1] / 2, g[4] + g[2] / 2; exit } }')"
  [ -n "$chip" ] && break
done
[ -n "$chip" ] || fail "no highlighted brain chip in the status panel"
read -r cx cy <<<"$chip"
confirmation="ora penso in locale"
before="$(shown_count "$confirmation")"
xdotool mousemove $((px + ${cx%.*})) $((py + ${cy%.*})) click 1
deadline=$((SECONDS + 4)); seen=""
while [ "$SECONDS" -lt "$deadline" ]; do
  [ "$(shown_count "$confirmation")" -gt "$before" ] && { seen=1; break; }
  sleep 0.1
done
[ -n "$seen" ] || fail "the chip's confirmation \"$confirmation\" did not show at once"
xdotool key Escape 2>/dev/null || true

open_chat
for n in 7 8; do
  line="parlami del numero $n"; say_line "$line"; lines+=("$line"); sleep 2.5
done
last="risposta a «${lines[-1]}»"
wait_shown "$last" 30 || fail "the last answer never showed"
quiet_from=$SECONDS
shown_before="$(shows | wc -l)"

# The queue's time: at most three lines waiting behind the last answer, none longer than 8 s.
sleep 36
for l in "${lines[@]}"; do
  c="$(shown_count "risposta a «$l»")"
  [ "$c" -le 1 ] || fail "the answer to \"$l\" showed $c times"
done
for l in "${lines[@]}"; do
  grep -qF "risposta a «$l»" "$XDG_DATA_HOME/Gorvantile/memory.json" || fail "no answer to \"$l\" in the chat"
done
# Answers and confirmations after the user stopped: only ones not shown before, and none late. A
# thought of the pet's own may come now, and the fake model words it like an answer: it is no replay.
late="$(shows | tail -n +$((shown_before + 1)) | grep -E "^risposta a «parlami|^$confirmation" || true)"
[ -z "$late" ] || fail "the bubble went on with answers after the user stopped: $late"
echo "bubble lines: $(shows | wc -l), answers each shown at most once, quiet after $((SECONDS - quiet_from)) s"
echo "PASS"
