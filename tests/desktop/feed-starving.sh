#!/usr/bin/env bash
# A starving pet (hunger 100) told to rest from its ring of actions still eats a file the moment it
# is given one: a text file dropped on it, "Mangialo" chosen from the dropped-files menu, the pet
# leaves its rest, a fake local model describes the file, the yes/no overlay asks at once (the rest
# alone would last half a minute or more), a click on yes eats it: the file is in the Trash, in the
# food history, and the pet speaks its meal in a bubble.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
dir="$(dirname "$prog")"
fake="$dir/tests/tarbik_fake_servers"
dragsource="$dir/tests/tarbik_dragsource"

export QT_LOGGING_RULES="tarbik.*.debug=true"
mkdir -p "$XDG_DATA_HOME/Gorvantile" "$work/docs"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\"}"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
echo '{"hunger": 100, "energy": 15, "happiness": 20}' >"$XDG_DATA_HOME/Gorvantile/state.json"
food="$work/docs/appunti.txt"
printf 'Appunti della riunione: comprare il pane.\n' >"$food"

"$fake" ollama "$port" "Appunti di una riunione, che fame." >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The pinned pet stands at x = 200 on the bottom of the 1024 × 768 screen; its ring of actions
# holds 15 buttons, the first at the top: "riposati" is the 11th.
wait_drawn 200 752 || fail "no pet on the screen"
open_ring "$app" 200 752 "riposati"
press_ring_button "$app" 10 15 214 199 242 "riposati"
events="$XDG_DATA_HOME/Gorvantile/zero-logs"
for _ in $(seq 1 80); do grep -qs "force=true" "$events"/*.log && break; sleep 0.25; done
grep -qs "force=true" "$events"/*.log || fail "the pet did not start resting: $(cat "$events"/*.log 2>/dev/null | tail -n 3)"
rested=$SECONDS
echo "resting, starving"

xdotool mousemove 600 200
drop_on_pet "$dragsource" "$food" 200 745
xdotool key Down Return

at="$(wait_yesno "$app" 40)"
[ -n "$at" ] || fail "no question about the file while the pet was resting"
echo "asked $((SECONDS - rested)) s after the rest began"
read -r wx wy <<<"$at"
xdotool mousemove $((wx + 48)) $((wy + 19)) sleep 0.3 click 1
xdotool mousemove 900 100

# Near-white pixels (a speech balloon) above the pet, as the compositor shows them (x:root reads the
# windows one by one and can lack a balloon that is on the screen). A small crop each look, so that
# even a busy machine looks several times within the meal line's 2.6 s.
balloon_pixels() {
  import -window root -crop 600x360+0+380 +repage miff:- 2>/dev/null |
    convert miff:- -fuzz 4% -fill white -opaque white -fill black +opaque white -format "%[fx:round(mean*w*h)]" info: 2>/dev/null ||
    echo 0
}
trash="$XDG_DATA_HOME/Trash/files/appunti.txt"
for _ in $(seq 1 100); do [ -f "$trash" ] && [ ! -e "$food" ] && break; sleep 0.1; done
[ ! -e "$food" ] || fail "the file was not eaten"
[ -f "$trash" ] || fail "the eaten file is not in the Trash"
# The meal's line comes 1.6 s after the file is gone and shows for 2.6 s; a busy machine can bring
# it late: look without pause for up to half a minute.
most=0
until=$((SECONDS + 30))
while [ "$SECONDS" -lt "$until" ]; do
  n="$(balloon_pixels)"
  [ "$n" -gt "$most" ] && most=$n
  [ "$most" -gt 1500 ] && break
done
echo "balloon pixels after the meal: $most"
[ "$most" -gt 1500 ] || fail "no bubble after the meal"
grep -q "appunti.txt" "$XDG_DATA_HOME/Gorvantile/memory.json" || fail "no food-history entry for the eaten file"

kill -TERM "$app"
wait "$app" || true
echo "ok"
