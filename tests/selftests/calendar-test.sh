#!/usr/bin/env bash
# The agenda block of the model's prompt: ten checks on made-up events at a fixed moment, in a
# private home so nothing of the user's is read.
set -euo pipefail
export HOME="$(mktemp -d)" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
trap 'rm -rf "$HOME"' EXIT
out=$("$1" --calendar-test)
echo "$out"
fail() { echo "calendar-test: $*" >&2; exit 1; }
[ "$(head -n1 <<<"$out")" = "--- Agenda nel prompt (14 giorni) self-test ---" ] || fail "titolo sbagliato"
[ "$(grep -c '^  OK   ' <<<"$out")" -eq 10 ] || fail "non tutti i dieci controlli sono OK"
[ "$(tail -n1 <<<"$out")" = "calendar self-test: OK" ] || fail "verdetto sbagliato"
[ ! -e "$HOME/.local/share/Tarbik/calendar" ] || fail "la prova ha creato un calendario"
