#!/usr/bin/env bash
# The return loop's rules on fixtures: tiers at their borders, buckets, pools, the diary note, the
# dream decision and the fragment's shortening. A private home shows nothing of the user's is touched.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --absence-test)
echo "$out"
fail() { echo "absence-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(grep -c '^  OK   ' <<<"$out")" -eq 56 ] || fail "non tutti i 56 controlli sono OK"
[ "$(grep -c '^--- ' <<<"$out")" -eq 11 ] || fail "sezioni mancanti"
[ "$(tail -n1 <<<"$out")" = "--- Esito: TUTTO OK ---" ] || fail "verdetto sbagliato"
[ -z "$(find "$HOME" -type f)" ] || fail "la prova ha scritto dei file"
