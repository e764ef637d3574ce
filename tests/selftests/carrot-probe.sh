#!/usr/bin/env bash
# The carrot probe prints the same report on every run, with the figures of its model.
set -euo pipefail
a=$("$1" --carrot-probe)
b=$("$1" --carrot-probe)
printf '%s\n' "$a"
[ "$a" = "$b" ] || { echo "FAIL: two runs differ"; exit 1; }
grep -qF 'overflow=+10px oltre gameBounds.maxX → RAGGIUNTA' <<<"$a"
grep -qF 'overflow=+11px oltre gameBounds.maxX → MAI raggiunta (irraggiungibile)' <<<"$a"
grep -qF 'esaurimenti a t=["2.33", "18.33", "34.33", "50.33", "66.33", "82.33"]' <<<"$a"
grep -qF 'CONFERMATO: il pet riprende a inseguirla' <<<"$a"
grep -qF 'DOPO vy=820.0, vx=341.5, tApex=0.586s' <<<"$a"
! grep -q 'REGRESSIONE' <<<"$a"
[ "$(tail -n 1 <<<"$a")" = "=== fine probe ===" ]
