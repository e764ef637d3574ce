#!/usr/bin/env bash
# The mouse wheel over the settings' pop-ups, the way a user meets it: a value is picked with two
# clicks (open the list, choose an item), the pointer stays on the pop-up, which keeps the keyboard,
# and the wheel turns several notches. Nothing may change: defaults.json and llm.json hold what the
# pick left, the local model server is asked for no unload, load or download, and the page scrolls
# instead. Tried on the two pop-ups where a turn costs most: the cloud model and the local models
# of "Cervello", with the brain on the local server (the unit tests try every pop-up of every
# section).
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
servers="$(dirname "$prog")/tests/tarbik_fake_servers"
[ -x "$servers" ] || fail "fake servers not built: $servers"

oport="$(free_port)"
FAKE_OLLAMA_INSTALLED="llama3.2:1b,qwen2.5:0.5b,gemma3:270m" "$servers" ollama "$oport" "Ciao!" >"$work/ollama.log" 2>&1 & track $!
wait_listening "$work/ollama.log" "the fake local server"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"Ollama.model\": \"llama3.2:1b\", \"ollama.baseURL\": \"http://127.0.0.1:$oport\"}"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
printf '%s\n' '{"backend": "ollama", "claudeCLIModel": "haiku"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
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
log_lines() { wc -l <"$work/ollama.log"; }
# What the local model server was asked to do with models after its log's line `$1`, besides
# keeping `$2` loaded (the pet keeps its brain warm): unloads, loads of other models, downloads.
model_moves() {
  tail -n +"$(($1 + 1))" "$work/ollama.log" | awk -v keep="$2" '/^model: / && !($2 == keep && $3 == "keep_alive=-1")'
}
# The program's visible windows, one id a line.
windows_now() { visible_windows --pid "$app"; }
# The geometry "x y w h" of a pop-up list opened since `$1` (a windows_now listing) over the
# settings' content pane, or nothing.
list_since() {
  local id
  for id in $(comm -13 <(printf '%s\n' "$1") <(windows_now)); do
    xdotool getwindowgeometry --shell "$id" 2>/dev/null |
      awk -F= -v left="$((X + 210))" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2}
        END { if (x >= left && w > 100 && h > 20) print x, y, w, h }'
  done | head -n 1
}
# Waits for a pop-up list opened since `$1` and prints its geometry; nothing when none opened.
wait_list() {
  local at=""
  for _ in $(seq 1 100); do at="$(list_since "$1")"; [ -n "$at" ] && break; sleep 0.1; done
  echo "$at"
}
# The screen box "x0 y0 x1 y1" of the control with the keyboard: around its focus frame, the only
# lines of that colour in the content pane; nothing when there is none. From the whole screen, as
# the window manager's frame moves the window's content off the position it reports.
focused_box() {
  import -window root "$work/screen.png" 2>/dev/null || return 0
  local top=$((Y > 60 ? Y - 60 : 0))
  convert "$work/screen.png" -crop "$((WIDTH - 210))x$((HEIGHT + 60))+$((X + 210))+$top" +repage -fuzz 2% \
    -fill black +opaque 'rgb(38,112,158)' -fill white -opaque 'rgb(38,112,158)' -format '%@' info: 2>/dev/null |
    awk -F'[x+]' -v ox="$((X + 210))" -v oy="$top" '$1 >= 100 && $2 >= 16 && $2 < 60 { print ox + $3, oy + $4, ox + $3 + $1, oy + $4 + $2 }'
}
# Waits until the settings files have been the same for a second (the pick's own writes are over)
# and prints them.
settled_values() {
  local last="" now
  for _ in $(seq 1 40); do
    now="$(settings_values)"
    [ "$now" = "$last" ] && { echo "$now"; return; }
    last="$now"; sleep 1
  done
  echo "$now"
}

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"
win="$(open_settings)"
[ -n "$win" ] || fail "the settings window did not open"

# Picks item `$2` of the pop-up that `$1` Tab presses reach in the section `$3` rows down the
# sidebar, with two clicks (it opens, the item); leaves the pointer on the pop-up and writes where
# it is ("x y") to $work/at.
pick_with_clicks() {
  local tabs="$1" item="$2" section="$3" before at box x0 y0 x1 y1 cx cy lx ly lw lh step
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove "$((X + 100))" "$((Y + 60))" click 1
  xdotool key Home
  for _ in $(seq 1 "$section"); do xdotool key Down; done
  sleep 0.5
  for _ in $(seq 1 "$tabs"); do xdotool key Tab; sleep 0.03; done
  # The keyboard only shows the way: the page scrolls to the pop-up and its frame says where it is.
  for _ in $(seq 1 100); do box="$(focused_box)"; [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || fail "no focused pop-up after $tabs Tab presses in section $section"
  read -r x0 y0 x1 y1 <<<"$box"
  cx=$((x0 + 40)); cy=$(((y0 + y1) / 2))
  before="$(windows_now)"
  xdotool mousemove "$cx" "$cy" click 1
  at="$(wait_list "$before")"
  [ -n "$at" ] || { cp "$work/screen.png" /tmp/tarbik-settings-wheel-fail.png 2>/dev/null || true
    fail "a click on the pop-up at $cx,$cy did not open its list (screen: /tmp/tarbik-settings-wheel-fail.png)"; }
  read -r lx ly lw lh <<<"$at"
  # Its items are some 23 pixels tall; it shows ten at most, from the first here.
  step="$(python3 -c "print(int($lh / min(10, max(1, round($lh / 23.3)))))")"
  xdotool mousemove "$((lx + 40))" "$((ly + step * item + step / 2))" click 1
  for _ in $(seq 1 100); do [ -z "$(list_since "$before")" ] && break; sleep 0.1; done
  [ -z "$(list_since "$before")" ] || fail "the list stayed open after the click on item $item"
  xdotool mousemove "$cx" "$cy"
  echo "$cx $cy" >"$work/at"
}

# The wheel over the pop-up at `$1`,`$2`: `$3` notches down; the window's pixels must change (the
# page scrolled) while no setting does and the local model server keeps `$5` as it was.
wheel_changes_nothing() {
  local x="$1" y="$2" notches="$3" label="$4" keep="$5" before after mark shot
  before="$(settled_values)"; mark="$(log_lines)"
  shot="$(import -window "$win" png:- 2>/dev/null | md5sum)"
  xdotool mousemove "$x" "$y"
  for _ in $(seq 1 "$notches"); do xdotool click 5; sleep 0.15; done
  [ "$(import -window "$win" png:- 2>/dev/null | md5sum)" != "$shot" ] || fail "$label: the wheel did not scroll the page"
  # A switch starts, and a setting is written, within a second: two seconds of nothing is nothing.
  for _ in $(seq 1 8); do
    [ -z "$(model_moves "$mark" "$keep")" ] || fail "$label: the wheel moved the local models: $(model_moves "$mark" "$keep" | tr '\n' ' ')"
    sleep 0.25
  done
  after="$(settings_values)"
  [ "$after" = "$before" ] || fail "$label: the wheel changed settings: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
  echo "$label: $notches notches, page scrolled, settings and local models untouched"
}

# The value stored under `$2` in the JSON file `$1`, or nothing.
stored() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get(sys.argv[2], ""))' "$1" "$2" 2>/dev/null || true; }
# Waits until `$1` `$2` reads `$3`; fails naming `$4` otherwise.
wait_stored() {
  for _ in $(seq 1 40); do [ "$(stored "$1" "$2")" = "$3" ] && return 0; sleep 0.25; done
  fail "$4: the pick did not store $2 = $3 (now: $(stored "$1" "$2"))"
}
llm="$XDG_DATA_HOME/Gorvantile/llm.json"
defaults="$XDG_CONFIG_HOME/Tarbik/defaults.json"

# "Cervello": the cloud model (third item, "gemini-3.6-flash"), three notches as the tester turned.
pick_with_clicks 6 2 1
read -r x y <"$work/at"
wait_stored "$llm" geminiModel gemini-3.6-flash "cloud model"
wheel_changes_nothing "$x" "$y" 3 "cloud model" llama3.2:1b

# The local models (second item, "qwen2.5:0.5b", installed): six notches once the pick is over.
mark="$(log_lines)"
pick_with_clicks 9 1 1
read -r x y <"$work/at"
wait_stored "$defaults" Ollama.model qwen2.5:0.5b "local models"
# The pop-up only chooses: the pet names the model with its size mark; the old model is not
# unloaded, and nothing is downloaded (below).
for _ in $(seq 1 80); do grep -q 'Bubble: shows "modello locale: 🐭 qwen2.5:0.5b"' "$work/app.log" && break; sleep 0.25; done
grep -q 'Bubble: shows "modello locale: 🐭 qwen2.5:0.5b"' "$work/app.log" ||
  fail "the pick was not named: $(grep 'Bubble: shows' "$work/app.log" | tail -n 3 | tr '\n' ' ')"
! grep -q 'Bubble: shows "controllo Ollama' "$work/app.log" || fail "the pick started a switch of model"
! tail -n +"$((mark + 1))" "$work/ollama.log" | grep -q '^model: .* keep_alive=0$' || fail "the pick unloaded a model"
wheel_changes_nothing "$x" "$y" 6 "local models" qwen2.5:0.5b
! grep -q "request POST /api/pull" "$work/ollama.log" || fail "a model was downloaded"

echo "settings-wheel: every pop-up kept its pick under the wheel"
