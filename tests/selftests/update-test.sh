#!/usr/bin/env bash
# The update self-test: both groups pass with their exact counts, and it runs in its own
# throw-away home, so the caller's home stays empty.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
out=$("$1" --update-test 2>/dev/null)
printf '%s\n' "$out"
printf '%s\n' "$out" | grep -qx -- '--- Update: TUTTO OK ---'
printf '%s\n' "$out" | tail -n 1 | grep -qx -- '--- Updater: TUTTO OK ---'
! printf '%s\n' "$out" | grep -q '^  FAIL '
test "$(printf '%s\n' "$out" | sed -n '/^--- Update self-test ---$/,/^--- Update: /p' | grep -c '^  OK   ')" -eq 21
test "$(printf '%s\n' "$out" | sed -n '/^--- Updater self-test ---$/,/^--- Updater: /p' | grep -c '^  OK   ')" -eq 41
test -z "$(ls -A "$home")"
