#!/usr/bin/env bash
# Program discovery checks its rules and a fake home on disk; it must leave no temporary folder.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
out=$("$1" --find-binary-test 2>/dev/null)
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | grep -c '^  OK   ')" = 20 ]
! printf '%s\n' "$out" | grep -q '^  FAIL '
printf '%s\n' "$out" | tail -n 1 | grep -qx 'findBinary self-test: OK'
[ "$HOME" = "$home" ]
! ls -d /tmp/tarbik-findbinary-* 2>/dev/null | grep -q .
