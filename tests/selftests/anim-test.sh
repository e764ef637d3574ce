#!/usr/bin/env bash
# The anim-test switch checks the animation debug rules and exits 0 only when every check passed.
set -euo pipefail
out=$(QT_QPA_PLATFORM=offscreen "$1" --anim-test)
printf '%s\n' "$out"
printf '%s\n' "$out" | tail -n 1 | grep -q 'TUTTO OK'
! printf '%s\n' "$out" | grep -q '^  FAIL '
