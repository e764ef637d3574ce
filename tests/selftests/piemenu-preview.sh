#!/usr/bin/env bash
# The pie-menu preview writes the themes sheet (33 cells) as a 1584×1672 PNG, also with no display
# at all; a path it cannot write is reported and nothing is left behind.
set -euo pipefail
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$1" --piemenu-preview "$work/out.png" | grep -q "^🥧🎨 anteprima pie-menu scritta in $work/out.png ([0-9]* byte)$"
[ "$(identify -format '%wx%h' "$work/out.png")" = "1584x1672" ] || { echo "FAIL: wrong sheet size"; exit 1; }
# The background is mid grey; the Cyber cell's button body (top-left cell, below its icon) is dark.
[ "$(convert "$work/out.png" -format '%[fx:int(255*p{4,1660}.r)]' info:)" -ge 125 ]
[ "$(convert "$work/out.png" -format '%[fx:int(255*p{132,269}.r)]' info:)" -le 40 ]
# No display and no platform named: the sheet is drawn off screen all the same.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --piemenu-preview "$work/bare.png" >"$work/bare.out" 2>"$work/bare.err" ||
  { echo "FAIL: with no display the preview ended with status $?"; cat "$work/bare.err"; exit 1; }
grep -q "^🥧🎨 anteprima pie-menu scritta in $work/bare.png ([0-9]* byte)$" "$work/bare.out"
[ "$(identify -format '%wx%h' "$work/bare.png")" = "1584x1672" ] || { echo "FAIL: wrong sheet size with no display"; exit 1; }
if QT_QPA_PLATFORM=offscreen "$1" --piemenu-preview 2>"$work/err"; then echo "FAIL: no path accepted"; exit 1; fi
grep -q 'richiede un path' "$work/err"
if QT_QPA_PLATFORM=offscreen "$1" --piemenu-preview "$work/no/such/dir/out.png" 2>"$work/err"; then
  echo "FAIL: unwritable path accepted"; exit 1
fi
grep -q '^--piemenu-preview: scrittura fallita: .' "$work/err"
[ ! -e "$work/no/such/dir/out.png" ]
