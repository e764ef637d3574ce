#!/usr/bin/env bash
# The skin importer's self-test runs in its own throw-away home; it must end with its verdict,
# exit 0, pass every check, and leave the caller's home untouched.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
out=$("$1" --skins-test 2>/dev/null)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- Esito: TUTTO OK ---'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | grep -c '^  OK   ')" -eq 68
test "$(printf '%s\n' "$out" | grep -c '^--- ')" -eq 21
# Nothing of the run is left in the caller's home.
test -z "$(ls -A "$home")"
