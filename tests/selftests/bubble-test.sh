#!/usr/bin/env bash
# The bubble placement self-test must pass and print its verdict.
set -euo pipefail
out=$("$1" --bubble-test)
echo "$out"
grep -q -- "--- Esito: TUTTO OK ---" <<<"$out"
