#!/usr/bin/env bash
# The brain battery: the on-device model's prompts and budget, the coding-agent arguments and
# results, the ration, the small models' hygiene and the zero brain's guard pass; the availability
# section says the on-device model is not in this build.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --apple-brain-test)
echo "$out"
fail() { echo "apple-brain-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(grep -c '^  OK   ' <<<"$out")" -ge 110 ] || fail "meno controlli OK del previsto"
[ "$(grep -c '^--- (' <<<"$out")" -eq 15 ] || fail "non ci sono tutte le 15 sezioni"
[ "$(grep -c 'non incluso in questa build' <<<"$out")" -eq 1 ] || fail "la sonda non dice che il modello sul dispositivo manca"
[ "$(tail -n1 <<<"$out")" = "--apple-brain-test: TUTTO OK" ] || fail "verdetto sbagliato"
# The user's settings are not where the counters or the window trials went.
if [ -f "$HOME/.config/Tarbik/defaults.json" ]; then
  ! grep -q "ClaudeCLI.usage" "$HOME/.config/Tarbik/defaults.json" || fail "i contatori sono finiti nelle impostazioni dell'utente"
  ! grep -q "apple.contextWindowTokens" "$HOME/.config/Tarbik/defaults.json" || fail "la prova della finestra ha toccato le impostazioni dell'utente"
fi
