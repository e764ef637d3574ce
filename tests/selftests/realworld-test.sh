#!/usr/bin/env bash
# Real-world facts, sun and weather, the place-and-weather prompt block, the consent intents and the
# brain-pack checks, all on fixtures. The run makes its own private home: the home it is given stays
# empty, so no saved place, setting, phrasing or grown line of the user is read or written.
set -euo pipefail
# Its throw-away home goes in a temporary folder of its own, which must be left empty.
export HOME="$(mktemp -d)" TMPDIR="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME="" XDG_CACHE_HOME="" XDG_STATE_HOME=""
trap 'rm -rf "$HOME" "$TMPDIR"' EXIT
out=$("$1" --realworld-test)
echo "$out"
fail() { echo "realworld-test: $*" >&2; exit 1; }
grep -q '^  FAIL ' <<<"$out" && fail "un controllo è FAIL"
[ "$(head -n1 <<<"$out")" = "--- RealWorldContext self-test ---" ] || fail "titolo sbagliato"
# 26 sections of the mode, eight of the first brain pack, the toy pools, six of the second pack and
# the verdict: 42 titles; every check of them is one OK line.
[ "$(grep -c '^  OK   ' <<<"$out")" -eq 383 ] || fail "attesi 383 controlli OK, sono $(grep -c '^  OK   ' <<<"$out")"
[ "$(grep -c '^--- ' <<<"$out")" -eq 42 ] || fail "attesi 42 titoli, sono $(grep -c '^--- ' <<<"$out")"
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
[ -z "$(ls -A "$TMPDIR")" ] || fail "la prova ha lasciato nella cartella temporanea: $(cd "$TMPDIR" && find . | head -n 20 | tr '\n' ' ')"
