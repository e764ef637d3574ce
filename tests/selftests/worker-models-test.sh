#!/usr/bin/env bash
# The worker model catalogue's parsing and resolution rules.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
out=$("$1" --worker-models-test 2>/dev/null)
printf '%s\n' "$out"
[ "$(printf '%s\n' "$out" | grep -c '^  OK   ')" = 14 ]
! printf '%s\n' "$out" | grep -q '^  FAIL '
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- Worker models: TUTTO OK ---'
