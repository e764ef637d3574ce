#!/usr/bin/env bash
# Hostile record files at start: a statistics file of 50 MB is set aside unread (byte for byte, under
# a name of its own) instead of stalling the start for seconds and taking a gigabyte; a folder where
# the memory file should be is named in the log and never replaced, not even by the saves at exit;
# the reset snapshot folder made on the first run is private from the start.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true}'
start_desktop

data="$XDG_DATA_HOME/Gorvantile"
mkdir -p "$data/memory.json"
echo "mia" >"$data/memory.json/nota.txt"
truncate -s 50M "$data/state.json"   # sparse: costs no disk, still 50 MB to whoever reads it

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 80); do grep -q "🚀 Tarbik" "$work/app.log" && break; sleep 0.25; done
grep -q "🚀 Tarbik" "$work/app.log" || fail "the pet did not start"
stall="$(gui_stall "$app" 3)"
[ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the pet's window does not answer (longest wait: ${stall:-none} ms)"

grep -q "$data/state.json troppo grande" "$work/app.log" || fail "the log does not name the oversized statistics file"
grep -q "$data/memory.json non leggibile" "$work/app.log" || fail "the log does not name the unreadable memory file"
[ "$(stat -c %a "$data/defaults")" = 700 ] || fail "defaults/ was made $(stat -c %a "$data/defaults"), not 700"

aside=("$data"/state.json.toolarge-*)
[ -f "${aside[0]}" ] || fail "the oversized statistics file was not set aside"
[ "$(stat -c %s "${aside[0]}")" = 52428800 ] || fail "the file set aside is not the whole file"
cmp -s "${aside[0]}" <(head -c 52428800 /dev/zero) || fail "the file set aside changed"

kill "$app"
for _ in $(seq 1 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
[ -d "$data/memory.json" ] && [ "$(cat "$data/memory.json/nota.txt")" = mia ] || fail "the folder in place of memory.json was touched"
[ -f "$data/state.json" ] && [ "$(stat -c %s "$data/state.json")" -lt 100000 ] || fail "no fresh statistics file was saved"
echo "oversized state.json set aside (longest GUI wait ${stall} ms), folder in place of memory.json kept, defaults/ private"
echo "ok"
