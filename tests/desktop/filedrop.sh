#!/usr/bin/env bash
# A file dragged from another program and dropped on the pet is eaten: a real XDND drag from the
# drag-source window (driven with xdotool) lands on the overlay's drop target, the dropped-files
# menu's first action feeds it, a fake local model server describes it, a press on the yes/no
# overlay's yes button answers yes before it is let go, and the file leaves its folder for the Trash
# with an entry in the food history.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
dir="$(dirname "$prog")"
fake="$dir/tests/tarbik_fake_servers"
dragsource="$dir/tests/tarbik_dragsource"

export QT_LOGGING_RULES="tarbik.*.debug=true"
mkdir -p "$XDG_DATA_HOME/Gorvantile" "$work/docs"
port="$(free_port)"
# Pinned at the bottom left, the chase off: the pet stays where the file is dropped.
cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<JSON
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "ollama.baseURL": "http://127.0.0.1:$port"}
JSON
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
food="$work/docs/ricetta.txt"
printf 'Ricetta della torta di mele: farina, uova, mele, zucchero.\n' >"$food"

fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 40 "$work/app.log"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-filedrop-fail.png && echo "last screenshot: /tmp/tarbik-filedrop-fail.png"
  exit 1
}

"$fake" ollama "$port" "Una ricetta di torta di mele, dolce e profumata." >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop --compositor

centre() { awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

box=""
for _ in $(seq 1 20); do box="$(blob "rgb(247,168,77)" 8%)"; [ -n "$box" ] && break; sleep 0.5; done
[ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | centre)
echo "pet at $px,$py"

# The overlay takes drops: it says so to drag sources, and its input region covers the pet.
overlay="$(xdotool search --onlyvisible --name '^Tarbik$' 2>/dev/null | head -n 1)" || true
[ -n "$overlay" ] || fail "no overlay window"
xprop -id "$overlay" XdndAware | grep -q "= " || fail "the overlay does not announce itself as a drop target"
xdotool mousemove "$px" "$py"; sleep 0.3
under="$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')" || true
echo "overlay $overlay, under the pointer $under"
[ "$under" = "$overlay" ] || [ "$(xdotool getwindowname "$under" 2>/dev/null)" = "Tarbik" ] ||
  fail "the pointer over the pet is not over the overlay (input region)"

drop_on_pet "$dragsource" "$food" "$px" "$py"
echo "dropped: menu open"

# The first action of the menu: eat it.
sleep 0.5
xdotool key Down Return

# The model describes it, the pet asks: answer yes with a click on the yes button, once the
# yes/no overlay has come to rest beside the pet.
at="$(wait_yesno "$app" 120)"
[ -n "$at" ] || fail "the yes/no overlay did not appear"
read -r wx wy <<<"$at"
echo "yes/no overlay at $wx,$wy"
# The yes button spans 6–90 × 4–34 inside the window. It answers on the press: with the button still
# held down the question is over and the overlay gone.
xdotool mousemove $((wx + 48)) $((wy + 19)) sleep 0.3 mousedown 1
for _ in $(seq 1 50); do [ -z "$(yesno_at "$app")" ] && break; sleep 0.2; done
[ -z "$(yesno_at "$app")" ] || { xdotool mouseup 1; fail "a press held on the yes button did not answer"; }
xdotool mouseup 1

trash="$XDG_DATA_HOME/Trash/files/ricetta.txt"
for _ in $(seq 1 60); do [ -f "$trash" ] && [ ! -e "$food" ] && break; sleep 0.5; done
[ ! -e "$food" ] || fail "the eaten file is still in its folder"
[ -f "$trash" ] || fail "the eaten file is not in the Trash"
for _ in $(seq 1 20); do grep -q "ricetta.txt" "$XDG_DATA_HOME/Gorvantile/memory.json" 2>/dev/null && break; sleep 0.5; done
grep -q "ricetta.txt" "$XDG_DATA_HOME/Gorvantile/memory.json" || fail "no food-history entry for the eaten file"
echo "eaten: in the Trash and in the food history"

kill -TERM "$app"
wait "$app" || true
echo "ok"
