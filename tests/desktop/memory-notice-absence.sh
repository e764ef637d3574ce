#!/usr/bin/env bash
# Back after ten days, with a memory file that does not decode: the pet greets (two lines), sets the
# file aside untouched, and says so after the greeting and in the chat, where the line stays.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false}'
data="$XDG_DATA_HOME/Gorvantile"
mkdir -p "$data"
printf '{"chat": [' >"$data/memory.json"
away="$(date -u -d '10 days ago' +%Y-%m-%dT%H:%M:%SZ)"
printf '{"lastRunAt": "%s", "bornAt": "2025-01-01T00:00:00Z"}' "$away" >"$data/state.json"

start_desktop
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 80); do grep -q "🚀 Tarbik" "$work/app.log" && break; sleep 0.25; done
grep -q "🚀 Tarbik" "$work/app.log" || fail "the pet did not start"

line="🩹 ho messo da parte memory.json (rovinato) e uso i valori iniziali"
said=""
for _ in $(seq 1 80); do
  said="$(python3 - "$data/memory.json" "$line" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1]))["chat"]
except Exception:
    sys.exit(0)
print("yes" if any(m["text"] == sys.argv[2] and not m["isUser"] for m in chat) else "")
PY
)"
  [ -n "$said" ] && break
  sleep 0.25
done
[ -n "$said" ] || fail "the line about the set-aside memory is not in the chat"
aside=("$data"/memory.json.corrupt-*)
[ -f "${aside[0]}" ] || fail "the undecodable memory was not set aside"
[ "$(cat "${aside[0]}")" = '{"chat": [' ] || fail "the file set aside changed"
kill "$app"
echo "ok"
