#!/usr/bin/env bash
# Real-world facts, sun and weather, the place-and-weather prompt block, the consent intents and the
# brain-pack checks, all on fixtures. The run makes its own private home: the home it is given stays
# empty, so no saved place, setting, phrasing or grown line of the user is read or written.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME="" XDG_CACHE_HOME="" XDG_STATE_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --realworld-test)
echo "$out"
fail() { echo "realworld-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(head -n1 <<<"$out")" = "--- RealWorldContext self-test ---" ] || fail "titolo sbagliato"
[ "$(grep -c '^  OK   ' <<<"$out")" -ge 290 ] || fail "meno controlli OK del previsto"
for title in '--- Intent di consenso: regex esatti, nessun match per inferenza ---' \
             '--- 📝 "Da evitare" via chat: elenca e rimuovi ---' \
             '--- 🚦 Nessun intent ruba le frasi di elenco/rimozione ---' \
             '--- 🎲 Giochetto spontaneo: pool dadi/moneta ---' \
             "--- ✂️ AvoidRuleParser: la contrazione \"d'ora in poi\" ---" \
             '--- 💬 World.spontaneousCannedFallback: mai silenzio sul cloud giù ---'; do
    grep -qxF -- "$title" <<<"$out" || fail "manca la sezione $title"
done
grep -q '^--- ✍️ Cattura direttive di STILE (.*) ---$' <<<"$out" || fail "manca la sezione dello stile"
grep -q 'non ancora disponibili' <<<"$out" && fail "una sezione è ancora segnata come non disponibile"
! grep -q '41\.9028' <<<"$out" || fail "coordinate piene in un blocco"
[ "$(tail -n1 <<<"$out")" = "--- Esito: TUTTO OK ---" ] || fail "verdetto sbagliato"
[ -z "$(ls -A "$HOME")" ] || fail "la prova ha scritto nella casa dell'utente: $(ls -A "$HOME" | tr '\n' ' ')"
