#!/usr/bin/env bash
# The worn skin was copied by hand into the skins folder and its frames would not fit in memory (one
# of them 9000 × 9000 pixels by its header). The pet starts in its own look, never wears the skin's
# frames, says why, and the skin is worn no more.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "skin.active": "enorme"}'
skin="$XDG_DATA_HOME/Tarbik/skins/enorme"
mkdir -p "$skin/actions/idle" "$skin/actions/walk"
echo '{"beta": false}' >"$skin/manifest.json"
for f in idle/0.png walk/walk_00.png; do convert -size 16x16 xc:magenta "$skin/actions/$f"; done
printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x23\x28\0\0\x23\x28\x08\x06\0\0\0\0\0\0\0' >"$skin/actions/walk/walk_01.png"
start_desktop --compositor

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
said="«Enorme» è troppo grande per me: i suoi frame superano i 64 milioni di pixel, così torno al mio aspetto di sempre 🧩"
for _ in $(seq 1 100); do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  grep -aqF "Bubble: shows \"$said\"" "$work/app.log" && break; sleep 0.2
done
grep -aqF "Bubble: shows \"$said\"" "$work/app.log" || fail "the pet did not say why it left the skin"
# Not one pixel of the skin's colour on the screen.
import -window root "$work/shot.png"
magenta="$(convert "$work/shot.png" -fuzz 8% -transparent "rgb(255,0,255)" -alpha extract -negate -format "%[fx:round(mean*w*h)]" info:)"
[ "$magenta" = 0 ] || fail "the pet wears the skin's frames ($magenta pixels of their colour)"
for _ in $(seq 1 50); do grep -q '"skin.active"' "$XDG_CONFIG_HOME/Tarbik/defaults.json" || break; sleep 0.2; done
grep -q '"skin.active"' "$XDG_CONFIG_HOME/Tarbik/defaults.json" && fail "the skin is still the one worn"

kill -TERM "$app"
for _ in $(seq 1 80); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when asked"
echo "ok"
