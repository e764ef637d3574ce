#!/usr/bin/env bash
# A skin at the pixel budget: its idle frame alone is 8000 × 7999 pixels (244 MB decoded, magenta),
# its walking frame 8000 × 1 (cyan). --import-skin-debug installs it, and refuses its twin with a walking frame one row
# taller for its size, saying so. Worn, the pet starts, keeps answering the window manager while the
# frames decode, then shows the large one (a pinned pet idles); the longest wait of its window during the start is printed.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "skin.active": "colosso"}'
for name in colosso oltre; do mkdir -p "$HOME/$name/actions/idle" "$HOME/$name/actions/walk"; done
convert -size 8000x7999 xc:magenta PNG32:"$HOME/colosso/actions/idle/idle_00.png"
cp "$HOME/colosso/actions/idle/idle_00.png" "$HOME/oltre/actions/idle/idle_00.png"
convert -size 8000x1 xc:cyan PNG32:"$HOME/colosso/actions/walk/walk_00.png"
convert -size 8000x2 xc:cyan PNG32:"$HOME/oltre/actions/walk/walk_00.png"
echo '{"beta": false}' >"$HOME/colosso/manifest.json"

said="$("$prog" --import-skin-debug "$HOME/colosso" 2>"$work/debug.err")" || fail "the skin at the budget was refused: $said"
[[ "$said" == "✅ import riuscito: ImportReport(installedSkinName: Optional(\"colosso\"), cameoInstalled: false,"* ]] ||
  fail "the skin at the budget: $said"
status=0; said="$("$prog" --import-skin-debug "$HOME/oltre" 2>>"$work/debug.err")" || status=$?
[ "$status" = 1 ] || fail "the skin past the budget ended with $status"
[ "$said" = "❌ import fallito: questa skin è troppo grande per me: i suoi frame fanno 65 milioni di pixel, oltre il limite di 64 milioni — import annullato. Provala con meno frame o più piccoli." ] ||
  fail "the skin past the budget: $said"
[ ! -e "$XDG_DATA_HOME/Tarbik/skins/oltre" ] || fail "the skin past the budget was installed"

start_desktop --compositor
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
# Pixels of the idle frame's colour on the screen.
magenta() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz 8% -transparent "rgb(255,0,255)" -alpha extract -negate -format "%[fx:round(mean*w*h)]" info:
}
stall=0; seen=0
for _ in $(seq 1 60); do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  ms="$(gui_stall "$app" 1 2>/dev/null || true)"
  [ -n "$ms" ] && [ "$ms" -gt "$stall" ] && stall="$ms"
  seen="$(magenta)"; [ "$seen" -gt 500 ] && break
done
[ "$seen" -gt 500 ] || fail "the pet does not wear the skin's idle frame ($seen pixels of its colour)"
echo "figure skin-at-budget.start-stall $stall ms"

kill -TERM "$app"
for _ in $(seq 1 80); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app" 2>/dev/null && fail "the program did not end when asked"
echo "ok"
