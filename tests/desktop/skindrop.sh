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


"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"
box=""
for _ in $(seq 1 20); do box="$(blob "rgb(247,168,77)" 8%)"; [ -n "$box" ] && break; sleep 0.5; done
[ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }')

drop_on_pet "$dragsource" "$package" "$px" "$py"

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
