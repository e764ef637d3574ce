#!/usr/bin/env bash
# The motion-test switch checks signature motion and manifest probes and exits 0 only when every check passed.
set -euo pipefail
out=$("$1" --motion-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -q 'TUTTO OK'
! printf '%s\n' "$out" | grep -q '^  FAIL '
