#!/usr/bin/env bash
# The help card on a virtual desktop (openbox + xcompmgr): asking "/help" in the chat opens the card
# of example requests beside the pet; the arrow keys open the first category and pick its first
# example, Return sends it to the pet as if typed (it lands in the chat memory, answered with this
# computer's model) and hides the card.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 300, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}
JSON

start_desktop --compositor

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "/help"
xdotool key Return

card="$(timeout 15 xdotool search --sync --onlyvisible --name "cosa puoi chiedermi" | head -n 1)" ||
  fail "asking for help did not open the help card"
sleep 0.5
# The card is translucent: look at the screen where it stands.
eval "$(xdotool getwindowgeometry --shell "$card")"
import -window root "$work/screen.png"
white="$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz 3% \
  -fill black +opaque white -fill white -opaque white -format "%[fx:round(mean*w*h)]" info:)"
echo "white card pixels: $white"
[ "$white" -gt 60000 ] || fail "the help card is not drawn"

# The card takes the keyboard itself: the keys go straight to it.
xdotool key Right
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Return

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
deadline=$((SECONDS + 60)); sent=""
while [ "$SECONDS" -lt "$deadline" ]; do
  if [ -f "$memory" ] && grep -qF '"che computer sei"' "$memory" && grep -qF '"questo è un ' "$memory"; then sent=1; break; fi
  sleep 0.5
done
[ -n "$sent" ] || fail "the chosen example never reached the chat, or was not answered with the model of this computer"
if xdotool search --onlyvisible --name "cosa puoi chiedermi" >/dev/null 2>&1; then
  fail "the card stayed open after choosing an example"
fi
echo "ok"
