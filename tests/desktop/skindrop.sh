#!/usr/bin/env bash
# A skin package dragged from another program and dropped on the pet is imported: a real XDND drag
# of a skin folder lands on the pet, the dropped-files menu offers "Importa come skin", choosing it
# installs the package into the user's skins folder and the report alert says so.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
dir="$(dirname "$prog")"
dragsource="$dir/tests/tarbik_dragsource"
export QT_LOGGING_RULES="tarbik.*.debug=true"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false}'
package="$work/pacchi/gatto_ospite"
mkdir -p "$package/actions/walk" "$package/actions/idle"
convert -size 8x8 xc:orange "$package/actions/walk/walk_00.png"
convert -size 8x8 xc:orange "$package/actions/idle/idle_00.png"
start_desktop --compositor

blob() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz "$2" -fill white -opaque "$1" -fill black +opaque white \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
box=""
for _ in $(seq 1 20); do box="$(blob "rgb(247,168,77)" 8%)"; [ -n "$box" ] && break; sleep 0.5; done
[ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }')

"$dragsource" 620 300 "$package" >"$work/drag.log" 2>&1 & track $!
src=""
for _ in $(seq 1 50); do src="$(xdotool search --onlyvisible --name 'Tarbik drag source' 2>/dev/null | head -n 1)" || true; [ -n "$src" ] && break; sleep 0.1; done
[ -n "$src" ] || fail "the drag source did not open"
sleep 0.5
read -r sx sy < <(xdotool getwindowgeometry --shell "$src" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END { print x + 80, y + 40 }')
xdotool mousemove "$sx" "$sy" mousedown 1
sleep 0.2
for i in $(seq 1 6); do xdotool mousemove $((sx + i * 2)) $((sy + i * 2)); sleep 0.05; done
for i in $(seq 1 20); do xdotool mousemove $((sx + (px - sx) * i / 20)) $((sy + (py - sy) * i / 20)); sleep 0.05; done
for _ in $(seq 1 20); do
  grep -q "drag entered, files: true" "$work/app.log" && break
  xdotool mousemove_relative -- 1 0; sleep 0.1; xdotool mousemove_relative -- -1 0; sleep 0.1
done
grep -q "drag entered, files: true" "$work/app.log" || { xdotool mouseup 1; fail "the drag never entered the pet"; }
xdotool mouseup 1
for _ in $(seq 1 30); do grep -q "menu dei file" "$work/app.log" && break; sleep 0.1; done
grep -q "menu dei file" "$work/app.log" || fail "the drop did not open the dropped-files menu"

# The import is the menu's last action: eat, tell, summarise, work, import.
sleep 0.5
xdotool key Down Down Down Down Down Return
installed="$XDG_DATA_HOME/Tarbik/skins/gatto_ospite"
for _ in $(seq 1 40); do [ -f "$installed/actions/walk/walk_00.png" ] && break; sleep 0.25; done
[ -f "$installed/actions/walk/walk_00.png" ] || fail "the dropped skin was not installed"
grep -q "importata la skin gatto_ospite" "$work/app.log" || fail "no import line in the log"
# The report alert is a modal dialog of the program (a window of dialog type titled "Tarbik"; the
# pet's bubble may show beside it under the same title); Return closes it and the pet goes on.
dialogs() {
  local n=0 w
  for w in $(xdotool search --onlyvisible --pid "$app" --name '^Tarbik$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && n=$((n + 1))
  done
  echo "$n"
}
for _ in $(seq 1 20); do [ "$(dialogs)" -ge 1 ] && break; sleep 0.25; done
[ "$(dialogs)" -ge 1 ] || fail "no report alert"
# The alert may show before the window manager gives it the focus: press Return on it until it goes.
for _ in $(seq 1 5); do
  for w in $(xdotool search --onlyvisible --pid "$app" --name '^Tarbik$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && xdotool windowactivate --sync "$w" >/dev/null 2>&1
  done
  xdotool key Return
  for _ in $(seq 1 8); do [ "$(dialogs)" -eq 0 ] && break; sleep 0.25; done
  [ "$(dialogs)" -eq 0 ] && break
done
if [ "$(dialogs)" -ne 0 ]; then
  for w in $(xdotool search --onlyvisible --pid "$app" --name '' 2>/dev/null); do echo "win $w: $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr '\n' ' ')"; done
  fail "the report alert did not close"
fi
kill -0 "$app" 2>/dev/null || fail "the program ended after the import"
[ -d "$package/actions" ] || fail "the dropped folder was changed"
echo "ok"
