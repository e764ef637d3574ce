#!/usr/bin/env bash
# The bubble placement self-test must pass every check and end with its verdict.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
out=$("$1" --bubble-test)
echo "$out"
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- Esito: TUTTO OK ---'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | grep -c '^  OK')" -eq 7
test "$(printf '%s\n' "$out" | grep -c '^--- ')" -eq 2
