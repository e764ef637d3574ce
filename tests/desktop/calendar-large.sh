#!/usr/bin/env bash
# A calendar as large as real ones get, through the real program on a virtual desktop: a
# single-file export of 100,000 events holding one of today's, beside a file past the size the pet
# reads. The question typed in the chat finds today's event, names the file it could not read, and
# the window keeps answering the window manager meanwhile.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
calendar="$XDG_DATA_HOME/Tarbik/calendar"
mkdir -p "$calendar/lavoro" "$calendar/archivio"
python3 - "$calendar/lavoro/export.ics" <<'PY'
import datetime, sys
today = datetime.date.today()
out = open(sys.argv[1], "w", newline="")
out.write("BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\n")
first = datetime.datetime(2012, 1, 1, 8)
event = ("BEGIN:VEVENT\r\nDTSTART:{s:%Y%m%dT%H%M%SZ}\r\nDTEND:{e:%Y%m%dT%H%M%SZ}\r\nDTSTAMP:20240101T000000Z\r\n"
         "UID:{u}@google.com\r\nDESCRIPTION:Riunione di lavoro con il gruppo\r\nLOCATION:Via Roma 1\\, Milano\r\n"
         "STATUS:CONFIRMED\r\nSUMMARY:{t}\r\nEND:VEVENT\r\n")
for i in range(100000):
    s = first + datetime.timedelta(minutes=97 * i)
    if abs((s.date() - today).days) > 1:  # the only event near today is the one below
        out.write(event.format(s=s, e=s + datetime.timedelta(hours=1), u="e%d" % i, t="Evento %d" % i))
    if i == 50000:
        # Floating time: today's noon wherever the test runs.
        out.write("BEGIN:VEVENT\r\nDTSTART:{d:%Y%m%d}T120000\r\nDTEND:{d:%Y%m%d}T130000\r\nUID:oggi\r\n"
                  "SUMMARY:Dentista\r\nEND:VEVENT\r\n".format(d=today))
out.write("END:VCALENDAR\r\n")
PY
truncate -s 65M "$calendar/archivio/tutto.ics"  # sparse: past the cap, never opened

start_desktop
"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"
stall_file="$work/stall"
( gui_stall "$app" 8 >"$stall_file" ) & track $!

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "cosa ho oggi"
xdotool key Return

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
answer=""
for _ in $(seq 1 80); do
  answer="$(python3 - "$memory" <<'PY' 2>/dev/null
import json, sys
chat = json.load(open(sys.argv[1])).get("chat", [])
if chat and not chat[-1]["isUser"] and any(m["isUser"] and m["text"] == "cosa ho oggi" for m in chat):
    print(chat[-1]["text"])
PY
)" || true
  [ -n "$answer" ] && break
  sleep 0.25
done
echo "agenda: $answer"
[ -n "$answer" ] || fail "no answer to the agenda question"
grep -q '^oggi hai 1 evento:' <<<"$answer" || fail "today's event in the large export was not found: $answer"
grep -q '12:00 — Dentista' <<<"$answer" || fail "the agenda does not list the event: $answer"
grep -qF '⚠️ però un file del calendario è troppo grande per me: potrebbe mancare qualcosa' <<<"$answer" ||
  fail "the answer does not say a file was too big to read: $answer"

for _ in $(seq 1 60); do [ -s "$stall_file" ] && break; sleep 0.25; done
stall="$(cat "$stall_file")"
echo "longest wait of the window: ${stall:-?} ms; peak memory: $(awk '/VmHWM/ { print $2, $3 }' /proc/$app/status)"
# Liveness only (timings are measured, not asserted): the window kept answering.
[ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the window stopped answering the window manager (${stall:-no} ms)"
echo "calendar-large desktop test: OK"
