#!/usr/bin/env bash
# Real-world facts, sun and weather, the place-and-weather prompt block and the consent intents,
# all on fixtures; a private home shows that no saved place or setting is read or written.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --realworld-test)
echo "$out"
fail() { echo "realworld-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(head -n1 <<<"$out")" = "--- RealWorldContext self-test ---" ] || fail "titolo sbagliato"
[ "$(grep -c '^  OK   ' <<<"$out")" -ge 190 ] || fail "meno controlli OK del previsto"
grep -q '^--- Intent di consenso: regex esatti, nessun match per inferenza ---$' <<<"$out" || fail "manca la sezione dei consensi"
! grep -q '41\.9028' <<<"$out" || fail "coordinate piene in un blocco"
[ "$(tail -n1 <<<"$out")" = "--- Esito: TUTTO OK ---" ] || fail "verdetto sbagliato"
[ ! -f "$HOME/.config/Tarbik/defaults.json" ] || ! grep -q "RealWorld.location" "$HOME/.config/Tarbik/defaults.json" || fail "la prova ha toccato il luogo salvato"
