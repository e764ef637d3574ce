#!/usr/bin/env bash
# The rule-script console reads piped input: replies, the topic note, :reset and the closing line.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$(printf 'ti piacciono le fragole?\n:reset\nquanto fa 2+2?\n\n   \nquante carote hai\n' | "$1" --rive-repl)
echo "$out"
fail() { echo "rive-repl: $*" >&2; exit 1; }
grep -q "^tu> 🥕 🍓" <<<"$out" || fail "nessuna risposta sulle fragole"
grep -qx "   \[topic attivo: fragole_duel\]" <<<"$out" || fail "topic attivo non mostrato"
grep -q "^tu>    (topic azzerato)" <<<"$out" || fail ":reset non riconosciuto"
grep -q "^tu> …(nessuna risposta zero → nell'app cadrebbe sul cloud/canned)" <<<"$out" || fail "manca la non-risposta"
grep -q "12" <<<"$out" && ! grep -q "{carrots" <<<"$out" || fail "marker delle carote non sostituito"
tail -n1 <<<"$out" | grep -qx "ciao 🥕" || fail "manca il congedo a fine input"
