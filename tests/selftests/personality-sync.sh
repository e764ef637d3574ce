#!/usr/bin/env bash
# The personality-sync switch checks the answer parser and the first-sync rule, and exits 0 only
# when every check passed.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
out=$("$1" --personality-sync-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -qx 'PERSONALITY-SYNC-TEST: tutto ok'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | grep -c '^  OK')" -eq 32
test "$(printf '%s\n' "$out" | grep -c '^--- ')" -eq 6
