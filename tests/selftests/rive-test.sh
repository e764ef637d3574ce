#!/usr/bin/env bash
# The rule-script battery: every small-talk question answered, every real question left to the other
# brains, no intent mis-fire. The mode itself always exits 0, so its output is what we judge.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --rive-test)
echo "$out"
fail() { echo "rive-test: $*" >&2; exit 1; }

grep -qx "COPERTURA (chiacchiera): 46/46 → 100%" <<<"$out" || fail "copertura sotto 46/46"
grep -q '^  FAIL ' <<<"$out" && fail "una domanda è FAIL"
grep -q '^!! ' <<<"$out" && fail "il controllo degli intent ha righe !!"
grep -qx "OK  cervello-zero non scambiato per cloud (isReady && isLocal)" <<<"$out" || fail "cervello-zero non pronto"
grep -qx "================ fine battery ================" <<<"$out" || fail "battery interrotta"
grep -qx "================ fine intent check ================" <<<"$out" || fail "controllo degli intent interrotto"
grep -q "^OK prossima settimana da venerdì 9/10 → lunedì 12/10 00:00:00 … domenica 18/10 23:59:59$" <<<"$out" ||
  fail "settimana prossima sbagliata"
[ "$(grep -c '^OK “' <<<"$out")" -ge 70 ] || fail "il controllo degli intent ha meno casi del previsto"

# The answer printed after a message, given the message's line as it appears.
answer() { grep -A1 -F -- "$1" <<<"$out" | sed -n 2p; }
nil="   → …(nil → cloud/canned)"
for q in "“cosa ti piace?”" "“quanto fa 2+2?”" "“che tempo fa domani a Roma?”" "“come si fa a uscire?”" \
         "“come si chiama il tuo regno?”" "“per te ho comprato una cosa”"; do
  [ "$(answer "$q")" = "$nil" ] || fail "$q doveva restare senza risposta"
done
for q in "“per te è meglio il mare o la montagna?”" "(questo SI deve essere assenso) “sì dai”" \
         "“che sei diventato un po' scemo”" "“lo sai che sei vestito da spiderman?”"; do
  [ "$(answer "$q")" != "$nil" ] || fail "$q doveva avere risposta"
done
grep -A1 -F "(in topic fragole_duel) “io adoro le carote”" <<<"$out" | grep -q "\[→topic: fragole_duel\]" \
  || fail "il duello delle fragole non resta nel suo topic"
grep -A1 -F "“mi annoio”" <<<"$out" | grep -q "\[→topic: proposta\]" || fail "la noia non apre la proposta"
