#!/usr/bin/env bash
# A desktop with a real panel (tint2) that takes a 30 px strip off the work area, first at the bottom
# of the screen and then at its top. The program's menu sends the pet onto the focused window, whose
# top edge is high on the screen: the pet lands on that edge and stands there, rather than aiming under
# it by the panel's height and falling through the window to the floor.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/app-menu.sh"

# The pet's own jumps, peeks and games off: every jump here is the menu's. Its walk slowed to a tenth:
# at its usual pace a pet that has landed walks off the 220 px window in little more than a second,
# down its side or off its end, before a loaded machine has taken the two screenshots that see it there.
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "WindowJumps.enabled": false,
 "PlayfulMoves.enabled": false, "Relaxing.enabled": false, "Idleness.enabled": false, "peek.enabled": false,
 "skin.moveScale": 0.1}'
fail() {
  echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"
  cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | tail -n 15
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/tarbik-window-jump-panel-fail.png &&
    echo "last screenshot: /tmp/tarbik-window-jump-panel-fail.png"
  exit 1
}

start_desktop
said() { grep -caF "Bubble: shows \"$1\"" "$work/app.log" || true; }
jumps() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null | grep -c '\[window-jump\] app: ' || true; }

# Pixels other than the desktop's plain background in the 10 px strip right above the window's top
# edge, across its width: the feet of a pet standing on the edge.
feet_on_edge() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${fw}x10+${fx}+$((fy - 10))" +repage -fuzz 4% -fill black -opaque "#3b6ea5" \
    -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:
}

# The window the pet jumps onto; xmessage does not say which process owns its window, as every
# toolkit application does: say it for it.
xmessage -geometry 220x700+10+200 "una finestra in alto" >/dev/null 2>&1 & win=$!; track $win
wid="$(timeout 20 xdotool search --sync --classname xmessage | head -n 1)" || true
[ -n "$wid" ] || fail "the window did not open"
xprop -id "$wid" -f _NET_WM_PID 32c -set _NET_WM_PID "$win"

mkfifo "$work/commands"
# The window stands at the left, away from the middle of the screen where each pet drops in when it
# starts, and reaches past the bottom of the screen: the pet jumps to it from the floor, up and
# sideways, with no bottom edge of the window in its way wherever it stands.
wx=10 wy=200
for side in bottom top; do
  cat >"$work/tint2rc" <<RC
panel_items = T
panel_position = $side center horizontal
panel_size = 100% 30
panel_layer = top
strut_policy = follow_size
autohide = 0
RC
  tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 & panel=$!; track $panel
  # The pet reads the work area when it starts: wait until the panel's strip is off it.
  want="$([ "$side" = bottom ] && echo "0, 0, 1024, 738" || echo "0, 30, 1024, 738")"
  for _ in $(seq 1 100); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= $want" && break; sleep 0.1; done
  xprop -root _NET_WORKAREA | grep -q "= $want" || fail "the panel at the $side did not reserve its strip ($(xprop -root _NET_WORKAREA))"

  exec 3<>"$work/commands"
  TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
  for _ in $(seq 1 100); do grep -q "DebugWindowCommands: listening" "$work/app.log" && break; sleep 0.2; done
  grep -q "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not start (panel at the $side)"

  xdotool windowmove "$wid" "$wx" "$wy"
  for _ in $(seq 1 50); do
    read -r fx fy fw fh <<<"$(frame_of "$wid")"
    [ $((fx - wx)) -lt 20 ] && [ $((wx - fx)) -lt 20 ] && [ $((fy - wy)) -lt 40 ] && [ $((wy - fy)) -lt 40 ] && break
    sleep 0.1
  done
  activate_window "$wid" || fail "the window did not take the focus"
  read -r fx fy fw fh <<<"$(frame_of "$wid")"
  echo "panel at the $side; window at $fx,$fy ${fw}x$fh"

  # The jump, asked again while the pet is still busy landing from its first drop.
  before="$(jumps)"; end=$((SECONDS + 120))
  while [ "$(jumps)" -le "$before" ] && [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    busy="$(said "aspetta che mi libero…")"
    choose_window_jump
    for _ in $(seq 1 100); do
      [ "$(jumps)" -gt "$before" ] && break
      [ "$(said "aspetta che mi libero…")" -gt "$busy" ] && { sleep 2; break; }
      sleep 0.1
    done
  done
  [ "$(jumps)" -gt "$before" ] || fail "the pet did not jump (panel at the $side)"

  # Standing on the edge: seen there twice, a second apart (a pet falling through is gone at once).
  seen=0; end=$((SECONDS + 30))
  while [ "$seen" -lt 2 ] && [ "$SECONDS" -lt "$end" ]; do
    if [ "$(feet_on_edge)" -gt 20 ]; then seen=$((seen + 1)); sleep 1; else seen=0; sleep 0.3; fi
  done
  [ "$seen" -ge 2 ] || fail "the pet did not land on the window's top edge (panel at the $side)"
  echo "panel at the $side: the pet stands on the window"

  kill -TERM "$app"; wait "$app" || true
  exec 3>&-
  kill "$panel"; wait "$panel" 2>/dev/null || true
done
echo "PASS: with a panel at the bottom and at the top the menu's jump landed on the focused window"
