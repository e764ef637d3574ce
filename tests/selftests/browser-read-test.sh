#!/usr/bin/env bash
# --browser-read-test with nothing readable in front (no accessibility bus): the read still ends at
# once, the checks that need no window pass, and the verdict line and status say so.
set -uo pipefail
tarbik="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$HOME"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY
timeout 60 "$tarbik" --browser-read-test >"$work/out" 2>&1
rc=$?
cat "$work/out"
fail() { echo "FAIL: $*"; exit 1; }
[ "$rc" = 0 ] || fail "exit status $rc"
grep -q "(a) nessuna app leggibile in primo piano ora" "$work/out" || fail "manca la riga (a)"
[ "$(grep -c '^  PASS' "$work/out")" = 3 ] || fail "attesi 3 PASS"
[ "$(grep -c '^  FAIL' "$work/out")" = 0 ] || fail "nessun FAIL atteso"
grep -q -- "--- Esito: TUTTO OK ---" "$work/out" || fail "manca il verdetto"
echo "PASS"
