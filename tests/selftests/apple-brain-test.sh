#!/usr/bin/env bash
# The brain battery: the coding-agent arguments and results, the ration, the small models' hygiene
# and the zero brain's guard pass; the on-device sections say they are not in this build.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
before="$(find "$HOME" -type f | sort)"
out=$("$1" --apple-brain-test)
echo "$out"
fail() { echo "apple-brain-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(grep -c '^  OK   ' <<<"$out")" -ge 60 ] || fail "meno controlli OK del previsto"
[ "$(grep -c 'non incluso in questa build' <<<"$out")" -eq 9 ] || fail "le sezioni del modello sul dispositivo non sono segnalate"
[ "$(tail -n1 <<<"$out")" = "--apple-brain-test: TUTTO OK" ] || fail "verdetto sbagliato"
# The user's settings are not where the counters went.
[ ! -f "$HOME/.config/Tarbik/defaults.json" ] || ! grep -q "ClaudeCLI.usage" "$HOME/.config/Tarbik/defaults.json" ||
  fail "i contatori sono finiti nelle impostazioni dell'utente"
