#!/usr/bin/env bash
# With the chat window open and focused, the ring's "mangia un file" opens its file dialog above
# the chat window (which floats above ordinary windows): the window manager stacks it higher, gives it
# the focus, nothing of the pet covers its buttons, and a click on its Cancel button closes it.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}'
start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app

# The chat window, by its hot key, on the right of the screen across the middle.
chat="$(open_chat_window 10)"
[ -n "$chat" ] || fail "the chat window did not open"
activate_window "$chat" || fail "the chat window did not take the focus"

# The position of a window id in the window manager's list, bottom to top.
stack_index() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v id="$(printf '0x%x' "$1")" '{ for (i = 5; i <= NF; i++) if ($i == id) print i - 5 }'
}

# The ring around the pinned pet (x = 200 on the ground of the 1024 × 768 screen), then the second
# button, "mangia un file", at 66° on the ring of radius 138 around its centre.
dialog=""
for try in 1 2 3; do
  xdotool mousemove 200 752 click --repeat 2 --delay 80 1
  menu=""
  for _ in $(seq 1 40); do
    menu="$(xwininfo -root -tree | awk '!found && / 380x380\+/ { split($0, a, "380x380"); split(a[2], b, /[+ ]+/); print b[2], b[3]; found = 1 }')"
    [ -n "$menu" ] && break
    sleep 0.25
  done
  [ -n "$menu" ] || continue
  read -r mx0 my0 <<<"$menu"
  fx=$(awk -v x="$mx0" 'BEGIN { printf "%d", x + 190 + 138 * cos(66 * 3.14159265 / 180) }')
  fy=$(awk -v y="$my0" 'BEGIN { printf "%d", y + 190 - 138 * sin(66 * 3.14159265 / 180) }')
  sleep 0.5
  xdotool mousemove "$fx" "$fy"; sleep 0.3; xdotool click 1
  dialog="$(wait_window "Dai un file al tarbik" 15)"
  [ -n "$dialog" ] && break
  xdotool key Escape
done
[ -n "$dialog" ] || fail "no file dialog from the ring"

# Give the window manager a moment to settle the stacking and the focus.
for _ in $(seq 1 40); do
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ] && break
  sleep 0.25
done
read -r cx cy cw ch <<<"$(frame_of "$chat")"
read -r dx dy dw dh <<<"$(frame_of "$dialog")"
echo "chat at $cx,$cy ${cw}x$ch; dialog at $dx,$dy ${dw}x$dh"
ci="$(stack_index "$chat")"; di="$(stack_index "$dialog")"
echo "stacking: chat $ci, dialog $di"
[ -n "$ci" ] && [ -n "$di" ] || fail "the chat window or the dialog is missing from the window list"
[ "$di" -gt "$ci" ] || fail "the file dialog is stacked under the chat window"
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$dialog" ] || fail "the file dialog does not have the focus"
# The two overlap where the buttons are (the test would prove nothing otherwise).
bx=$((dx + dw - 60)); by=$((dy + dh - 24))
if [ "$bx" -ge "$cx" ] && [ "$bx" -lt $((cx + cw)) ] && [ "$by" -ge "$cy" ] && [ "$by" -lt $((cy + ch)) ]; then
  echo "the chat window lies under the dialog's buttons"
else
  echo "note: the chat window does not reach the dialog's buttons here"
fi
# No window listed above the dialog covers its button row.
above="$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v n="$di" '{ for (i = 5 + n + 1; i <= NF; i++) print $i }')"
for w in $above; do
  read -r ox oy ow oh <<<"$(frame_of "$((w))")"
  if [ "$bx" -ge "$ox" ] && [ "$bx" -lt $((ox + ow)) ] && [ "$by" -ge "$oy" ] && [ "$by" -lt $((oy + oh)) ]; then
    fail "window $w lies over the dialog's buttons"
  fi
done

# Cancel: the lower of the two buttons at the dialog's right edge.
xdotool mousemove "$bx" "$by"; sleep 0.3; xdotool click 1
for _ in $(seq 1 40); do [ -z "$(window_named "Dai un file al tarbik")" ] && break; sleep 0.25; done
[ -z "$(window_named "Dai un file al tarbik")" ] || fail "a click on Cancel did not close the dialog"
[ -n "$(window_named "Chat con")" ] || fail "the chat window went away with the dialog"
kill -0 "$app" 2>/dev/null || fail "the program ended"
echo "PASS: the file dialog opens above the chat window with the focus, and Cancel closes it"
