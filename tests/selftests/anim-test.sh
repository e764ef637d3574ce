#!/usr/bin/env bash
# The anim-test switch checks its rules and exits 0 only when every check passed; a private home
# keeps the user's own skins and settings out of the verdict.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
out=$("$1" --anim-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- Esito: TUTTO OK ---'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | grep -c '^  OK')" -eq 41
test "$(printf '%s\n' "$out" | grep -c '^--- ')" -eq 9
