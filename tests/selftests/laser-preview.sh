#!/usr/bin/env bash
# The laser preview writes the contact sheet as a 2240×1904 PNG; without a path it says how to
# call it, and a path it cannot write is reported; both end with status 1.
set -euo pipefail
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$1" --laser-preview "$work/out.png" | grep -q 'anteprima bersagli laser scritta in'
[ "$(identify -format '%wx%h' "$work/out.png")" = "2240x1904" ] || { echo "FAIL: wrong sheet size"; exit 1; }
if QT_QPA_PLATFORM=offscreen "$1" --laser-preview 2>"$work/err"; then echo "FAIL: no path accepted"; exit 1; fi
grep -q 'richiede un path' "$work/err"
if QT_QPA_PLATFORM=offscreen "$1" --laser-preview "$work/no/such/dir/out.png" 2>"$work/err"; then
  echo "FAIL: unwritable path accepted"; exit 1
fi
grep -q 'scrittura fallita' "$work/err"
[ ! -e "$work/no/such/dir/out.png" ]
