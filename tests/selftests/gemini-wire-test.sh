#!/usr/bin/env bash
# The cloud requests' encoding, offline: every profile, model and tool-turn check passes.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --gemini-wire-test)
echo "$out"
fail() { echo "gemini-wire-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(grep -c '^  OK   ' <<<"$out")" -eq 22 ] || fail "attesi 22 controlli OK"
grep -q '^  INFO prompt A: ' <<<"$out" || fail "manca la misura del prefisso"
[ "$(tail -n1 <<<"$out")" = "--- Esito: TUTTO OK ---" ] || fail "verdetto sbagliato"
