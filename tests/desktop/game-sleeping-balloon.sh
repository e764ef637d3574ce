#!/usr/bin/env bash
# Game mode turned on while the pet sleeps: the pet stays asleep (nothing in game mode wakes it) and
# says the game's line; the balloon above it must show the line's words, not only its frame. The
# sleeping frames are drawn in a colour of their own, so a screenshot tells when the pet sleeps; the
# pointer stays far from it all the while, or it would wake.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-game-sleeping-balloon-fail.png &&
    echo "last screen: /tmp/tarbik-game-sleeping-balloon-fail.png"
  exit 1
}

skin="$XDG_DATA_HOME/Tarbik/skins/sonnotest"
for action in idle walk running alert scratch sleep fall climb_up climb_down; do
  mkdir -p "$skin/actions/$action"
  colour='#ff00ff'; [ "$action" = sleep ] && colour='#00ffff'
  convert -size 138x153 xc:none -fill "$colour" -draw 'rectangle 30,40 108,153' "$skin/actions/$action/${action}_00.png"
done
echo '{}' >"$skin/manifest.json"
# Hardware reactions off: a busy machine keeps the pet from falling asleep. Playful moves off: a pet
# that hides behind its door stays there ten minutes unless found, and sleeps only after. Nothing
# listens on the services' addresses: nothing leaves the machine.
dead="$(free_port)"
desktop_defaults "{\"skin.active\": \"sonnotest\", \"onboarding.completed\": true, \"HardwareReactions.enabled\": false,
                   \"PlayfulMoves.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"

start_desktop --compositor
xdotool mousemove 1020 4
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
send() { printf '%s\n' "$*" >&3; }

# The box "x0 y0 x1 y1" (y down) of the largest blob of colour `$1` (fuzz `$2`) on a new screenshot,
# or nothing.
colour_box() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz "$2" -fill black +opaque "$1" -fill white -opaque "$1" \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}
# The box of the sleeping pet, or nothing while it is awake.
asleep() { colour_box '#00ffff' 10%; }
# How many text pixels (dark, or strongly coloured like an emoji) lie inside the box "x0 y0 x1 y1",
# 5 px in from its edges, so the balloon's outline is not counted.
ink_in() {
  local x0 y0 x1 y1; read -r x0 y0 x1 y1 <<<"$1"
  convert "$work/shot.png" -crop "$((x1 - x0 - 10))x$((y1 - y0 - 10))+$((x0 + 5))+$((y0 + 5))" +repage \
    -colorspace gray -threshold 60% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}

deadline=$((SECONDS + 180))
box=""
# A sleep lasts 14 s of the pet's time at least, which never runs ahead of the wall clock: it began
# after the last look that saw the pet awake, so before 14 s from that look it cannot have ended on
# its own. Later, on a slow machine, a pet found awake may just have slept its fill.
awake_seen=$SECONDS
while [ -z "$box" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  look=$SECONDS
  box="$(asleep)"
  [ -n "$box" ] || { awake_seen=$look; sleep 0.5; }
done
[ -n "$box" ] || fail "the pet never fell asleep"
echo "asleep at $box"

# The ring, opened without the pointer coming near; its game-mode button is the only one of its colour.
before="$(grep -c "showPetActionMenu" "$work/app.log" || true)"
send open ring
for _ in $(seq 1 40); do
  [ "$(grep -c "showPetActionMenu" "$work/app.log" || true)" -gt "$before" ] && break; sleep 0.25
done
button=""
for _ in $(seq 1 20); do button="$(colour_box 'srgb(199,235,245)' 2%)"; [ -n "$button" ] && break; sleep 0.25; done
[ -n "$button" ] || fail "no game-mode button in the ring"
read -r bx0 by0 bx1 by1 <<<"$button"
xdotool mousemove $(((bx0 + bx1) / 2)) $(((by0 + by1) / 2)) click 1
sleep 0.3
xdotool mousemove 1020 4

# The box of the largest near-white blob above the pet on the last screenshot (the balloon), or
# nothing.
balloon_box() {
  local py0; read -r _ py0 _ _ <<<"$box"
  convert "$work/shot.png" -crop "1024x${py0}+0+0" +repage -fuzz 4% -fill white -opaque white -fill black +opaque white \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 300) print box }'
}

# Checks that the game's line `$1` ("on", "off") above the sleeping pet shows its words. A line
# fades in and out, and a busy machine brings it late: look a few times while it is up and keep the
# look with the most words. An empty balloon has no words on any look.
words_shown() {
  local balloon="" ink=-1 seen words
  for _ in $(seq 1 12); do
    sleep 0.4
    if [ -z "$(asleep)" ]; then
      [ $((SECONDS - awake_seen)) -ge 13 ] || fail "turning game mode $1 woke the pet"
      echo "the pet's sleep may have run its course ($((SECONDS - awake_seen)) s): its waking says nothing of the game"
      awake_seen=-1000
    fi
    seen="$(balloon_box)"
    [ -n "$seen" ] || continue
    words="$(ink_in "$seen")"
    [ "$words" -gt "$ink" ] && { balloon="$seen"; ink="$words"; }
    [ "$ink" -gt 40 ] && break
  done
  [ -n "$balloon" ] || fail "no balloon above the sleeping pet after game mode $1"
  echo "game mode $1: balloon at $balloon, $ink text pixels"
  [ "$ink" -gt 40 ] || fail "the balloon above the sleeping pet is empty after game mode $1"
}

# The line is looked at while it is up (4.5 s); the badge after, with time to spare.
words_shown on
shown=""
for _ in $(seq 1 40); do
  [ -n "$(window_sized "$app" 760 50)" ] && { shown=1; break; }
  sleep 0.25
done
[ -n "$shown" ] || fail "game mode did not turn on"

# Off again with Escape, which the badge takes while the mode is on, once the first line (4.5 s)
# has gone, so the balloon then holds the second line alone (3 s), looked at before the badge.
sleep 4.5
xdotool key Escape
words_shown off
gone=""
for _ in $(seq 1 40); do
  [ -z "$(window_sized "$app" 760 50)" ] && { gone=1; break; }
  sleep 0.25
done
[ -n "$gone" ] || fail "Escape did not take the game-mode badge away"
echo "PASS: the sleeping pet's game lines show their words"
