#!/usr/bin/env bash
# The mouse wheel over the settings window: every section is scrolled down with the pointer over
# the column where its pop-ups sit, as a user reads a long tab. The pop-ups
# that pass under the pointer keep their choice: defaults.json and llm.json hold the same values
# afterwards, and the page did scroll.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "Ollama.model": "llama3.2:1b"}'
mkdir -p "$XDG_DATA_HOME/Gorvantile"
printf '%s\n' '{"backend": "auto", "claudeCLIModel": "haiku"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
start_desktop

settings_values() {
  python3 - "$XDG_CONFIG_HOME/Tarbik/defaults.json" "$XDG_DATA_HOME/Gorvantile/llm.json" <<'PY'
import json, sys
# The settings a control of the window stores: everything but the pet's own bookkeeping, which moves
# while it lives (its place, clocks, counters).
volatile = ("space.", "stats.", "last", "Last", "window.", "pet.position", "bubble.", "chat.")
d = json.load(open(sys.argv[1])) if open(sys.argv[1]).read().strip() else {}
print(json.dumps({k: v for k, v in d.items() if not k.startswith(volatile)}, sort_keys=True))
try:
    print(json.dumps(json.load(open(sys.argv[2])), sort_keys=True))
except FileNotFoundError:
    print("no llm.json")
PY
}

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

win="$(open_settings)"
[ -n "$win" ] || fail "the settings window did not open"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
before="$(settings_values)"

eval "$(xdotool getwindowgeometry --shell "$win")"
# The pop-ups start 40 points into the content pane, which starts 210 points in: 380 points in
# crosses both the plain pop-ups and those after a label. Only downwards: a pop-up turned on the way
# down would be turned back on the way up.
px=$((X + 380)); py=$((Y + 260))
moved=0
for section in $(seq 0 8); do
  xdotool mousemove "$((X + 100))" "$((Y + 120))" click 1
  xdotool key Home
  for _ in $(seq 1 "$section"); do xdotool key Down; done
  sleep 0.4
  xdotool mousemove "$px" "$py"
  top="$(import -window "$win" png:- 2>/dev/null | md5sum)"
  xdotool click --repeat 30 --delay 20 5
  sleep 0.2
  [ "$(import -window "$win" png:- 2>/dev/null | md5sum)" != "$top" ] && moved=$((moved + 1))
done
[ "$moved" -ge 5 ] || fail "the wheel scrolled only $moved sections"
sleep 1.5  # the settings are written in the background

after="$(settings_values)"
[ "$before" = "$after" ] || fail "the wheel changed settings: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
echo "settings-wheel: $moved sections scrolled, every setting unchanged"
