#!/usr/bin/env bash
# The space-test switch checks its rules and exits 0 only when every check passed.
set -euo pipefail
out=$("$1" --space-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -q 'TUTTO OK'
! printf '%s\n' "$out" | grep -q '^  FAIL '
