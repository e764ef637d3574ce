#!/usr/bin/env bash
# "📝 Modifica personality.json" of the settings window on a virtual desktop that has no application
# for the file's type: xdg-open (a fake first on PATH, failing as the real one does there) opens
# nothing, and the pet says it could not and where the file is, never the hint to edit and reload.
# Once an application opens it, the hint follows.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && grep -a "Bubble:\|FileOpener:" "$work/app.log" | tail -n 30; exit 1; }

mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<FAKE
#!/bin/sh
echo "\$1" >>"$work/xdg-open.calls"
[ -f "$work/editor-ok" ] && exit 0
echo "xdg-open: no method available for opening '\$1'" >&2
exit 3
FAKE
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

file="$XDG_DATA_HOME/Gorvantile/personality.json"
hint="modifica, salva, poi 'Ricarica personalità' dal menu"
shown() { grep -a "Bubble: shows " "$work/app.log" | sed 's/.*Bubble: shows "//; s/"$//' | grep -cxF "$1" || true; }
wait_shown() {  # text, seconds
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do [ "$(shown "$1")" -gt 0 ] && return 0; sleep 0.2; done
  return 1
}

win="$(open_settings)"
[ -n "$win" ] || fail "the settings window did not open"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
# "Identità" is the first section; the button is its third stop (after the sidebar and "Battezza…").
for _ in 1 2 3; do xdotool key Tab; sleep 0.1; done
xdotool key space
wait_shown "non riesco ad aprire il file: $file" 20 || fail "the failed open was not reported"
grep -qxF "$file" "$work/xdg-open.calls" || fail "xdg-open was not asked to open $file"
[ -f "$file" ] || fail "the file to edit was not written"
[ "$(shown "$hint")" = 0 ] || fail "the pet told the user to edit a file that nothing opened"

touch "$work/editor-ok"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.3
xdotool key space
wait_shown "$hint" 20 || fail "an open that worked did not give the hint"
echo "edit-personality: a failed open says where the file is; a working one gives the hint"
