#!/usr/bin/env bash
# The worn skin's folder holds pipes where frames should be (a sync tool can leave them there): one
# first in the folder that sizes the canvas, one among the walking frames. The pet starts all the
# same and wears the skin's real frames, says once at start which skins it found and which it wears,
# and ends when asked to.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "skin.active": "gatto_tubi"}'
skin="$XDG_DATA_HOME/Tarbik/skins/gatto_tubi"
mkdir -p "$skin/actions/idle" "$skin/actions/walk"
echo '{"beta": false}' >"$skin/manifest.json"
mkfifo "$skin/actions/idle/0.png" "$skin/actions/walk/walk_02.png"
for f in idle/1.png walk/walk_00.png walk/walk_01.png; do convert -size 16x16 xc:magenta "$skin/actions/$f"; done
start_desktop --compositor

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
box=""
for _ in $(seq 1 60); do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  box="$(blob "rgb(255,0,255)" 8%)"; [ -n "$box" ] && break; sleep 0.5
done
[ -n "$box" ] || fail "the pet does not wear the skin's frames"

lines="$(grep -c '^🎨 \[SpriteSkin\] skin disponibili: ' "$work/app.log" || true)"
[ "$lines" = 1 ] || fail "the skins found were told $lines times, not once"
grep -q '^🎨 \[SpriteSkin\] skin disponibili: .*gatto_tubi.* — attiva: gatto_tubi$' "$work/app.log" ||
  fail "the line of skins found does not name the worn one"

kill -TERM "$app"
for _ in $(seq 1 80); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when asked"
echo "ok"
