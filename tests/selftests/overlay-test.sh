#!/usr/bin/env bash
# The overlay coordinate self-test passes and ends with its verdict line.
set -euo pipefail
out="$("$1" --overlay-test)"
echo "$out"
grep -q -- '--- OverlayCoordinateSpace self-test ---' <<<"$out"
tail -n1 <<<"$out" | grep -qx -- '--- Esito: TUTTO OK ---'
[ "$(grep -c '^  OK   ' <<<"$out")" -eq 10 ]
