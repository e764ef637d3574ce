#!/usr/bin/env bash
# The life-story window for real: asking for it in the chat starts the pages program, whose window
# shows the page the pet rendered and reloads it with Ctrl+R; closing that window ends the pages
# program, and the pet runs on.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 300, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
chat="$(wait_window "Chat con" 10)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$chat" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "mostrami il tuo wrapped"
xdotool key Return

win="$(wait_window "Tarbik Wrapped" 60)"
[ -n "$win" ] || fail "asking for the wrapped did not open its window"
pages="$(pgrep -P "$app" -f tarbik-pages | head -n 1 || true)"
[ -n "$pages" ] || fail "the window is not the pages program's"
grep -q "libQt6WebEngine" "/proc/$app/maps" && fail "the pet itself loaded the web engine"

# The page paints its cream background once loaded.
cream=0
for _ in $(seq 1 40); do
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root "$work/screen.png"
  cream="$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fx 'r>0.93 && g>0.86 && b>0.76 && r>b+0.05' \
    -format "%[fx:round(mean*w*h)]" info:)"
  [ "$cream" -gt 50000 ] && break
done
echo "cream pixels: $cream"
[ "$cream" -gt 50000 ] || fail "the life-story page is not drawn"

# Its title names the Linux key, and Ctrl+R with the page focused asks the pet for a fresh page;
# Ctrl+Shift+R is no reload.
# Looked up again: the first window found by that name may have given way to the page's own.
win="$(xdotool search --onlyvisible --name "Tarbik Wrapped" | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
title="$(xdotool getwindowname "$win")"
[ "$title" = "🎁 Tarbik Wrapped — Ctrl+R per ricaricare" ] || fail "title: $title"

# One vertical scroll bar, the page's own, at the window's right edge: with the window in front, in
# the right-most 60 columns (the title bar and the bars' arrows left out), the columns mostly of the
# bars' neutral grey, unlike the warm page.
activate_window "$win" || fail "the life-story window never came to the front"
import -window root "$work/screen.png"
convert "$work/screen.png" -crop "60x$((HEIGHT - 80))+$((X + WIDTH - 60))+$((Y + 40))" +repage "$work/edge.png"
bars="$(convert "$work/edge.png" -fx 'abs(r-b) < 0.03 && r > 0.55 && r < 0.99' -scale '60x1!' -depth 8 txt:- |
  awk -F'[(,)]' 'NR > 1 && $4 + 0 > 0.8 * 255 { n++ } END { print n + 0 }')"
echo "scroll bar columns: $bars"
[ "$bars" -ge 6 ] || fail "the life-story window shows no scroll bar"
[ "$bars" -le 20 ] || fail "the life-story window shows more than one scroll bar ($bars columns)"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key ctrl+shift+r
sleep 0.5
xdotool key ctrl+r
for _ in $(seq 1 20); do grep -q "reload asked" "$work/app.log" && break; sleep 0.25; done
[ "$(grep -c "reload asked" "$work/app.log")" = 1 ] || fail "Ctrl+R did not reload the life story exactly once"

# Closing its last window ends the pages program; the pet stays.
win="$(xdotool search --onlyvisible --name "Tarbik Wrapped" | head -n 1)"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.3
xdotool key alt+F4
for _ in $(seq 1 60); do kill -0 "$pages" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pages" 2>/dev/null && fail "the pages program outlived its last window"
kill -0 "$app" 2>/dev/null || fail "the pet ended with the pages"
echo "ok"
