#!/usr/bin/env bash
# The calendar through the real program on a virtual desktop: a line typed in the chat window
# creates an event, which lands as one .ics file in the calendar folder (a vdir) and is confirmed
# by the pet; a second typed question reads it back from the file.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

cat >"$XDG_CONFIG_HOME/Tarbik/defaults.json" <<'JSON'
{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}
JSON

start_desktop

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
calendar="$XDG_DATA_HOME/Tarbik/calendar"
# The pet's last line in the chat memory after the user's `$1`.
reply_after() {
  python3 - "$memory" "$1" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1])).get("chat", [])
except Exception:
    sys.exit(1)
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == sys.argv[2]]
after = [m["text"] for m in chat[idx[-1] + 1:] if not m.get("isUser")] if idx else []
if not after:
    sys.exit(1)
print(after[-1])
PY
}
ask() {
  xdotool type --delay 40 "$1"
  xdotool key Return
  local deadline=$((SECONDS + 60)) got=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    got="$(reply_after "$1" 2>/dev/null)" && [ -n "$got" ] && { echo "$got"; return 0; }
    sleep 0.25
  done
  return 1
}

created="$(ask "crea evento domani alle 15 riunione con marco")" || fail "no answer to the event creation"
echo "creazione: $created"
grep -q '^✅ ho aggiunto "Riunione con marco" — ' <<<"$created" || fail "unexpected confirmation: $created"
grep -q 'alle 15:00$' <<<"$created" || fail "the confirmation does not say 15:00"
files=("$calendar"/*.ics)
[ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] || fail "expected one .ics file in $calendar"
grep -q '^SUMMARY:Riunione con marco' "${files[0]}" || fail "the file does not hold the event"
grep -q '^BEGIN:VCALENDAR' "${files[0]}" || fail "the file is no iCalendar"

answer="$(ask "cosa ho domani")" || fail "no answer to the agenda question"
echo "agenda: $answer"
grep -q '^domani hai 1 evento:' <<<"$answer" || fail "the agenda does not count the event: $answer"
grep -q '15:00 — Riunione con marco' <<<"$answer" || fail "the agenda does not list the event: $answer"
echo "calendar desktop test: OK"
