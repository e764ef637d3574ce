#!/usr/bin/env bash
# The dock-test switch checks its rules and exits 0 only when every check passed.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
out=$("$1" --dock-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- DockPlatform: TUTTO OK ---'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | grep -c '^  OK')" -eq 156
