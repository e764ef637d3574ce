#!/usr/bin/env bash
# A calendar as large as real ones get, through the real program on a virtual desktop: a
# single-file export of 100,000 events, every one of them today, beside a file past the size the pet
# reads. The question typed in the chat is answered with today's first events, names the files it
# could not read whole, and the window keeps answering the window manager until the answer is in: a
# read on the main thread would freeze it for as long as the read takes, seconds for this export,
# while a busy machine delays a window that keeps answering by a fraction of that. The strict figure
# (a tenth of a second) is bench/desktop-stalls.sh's to report.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
calendar="$XDG_DATA_HOME/Tarbik/calendar"
mkdir -p "$calendar/lavoro" "$calendar/archivio"
python3 - "$calendar/lavoro/export.ics" <<'PY'
import datetime, sys
today = datetime.date.today().strftime("%Y%m%d")
head = "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\n"
# Floating times: today wherever the test runs; a half-hour meeting at every minute of the day, over
# and over.
event = ("BEGIN:VEVENT\r\nDTSTART:%sT%%02d%%02d00\r\nDTEND:%sT%%02d%%02d00\r\nDTSTAMP:20240101T000000Z\r\n"
         "UID:e%%d@google.com\r\nDESCRIPTION:Riunione di lavoro con il gruppo\r\nLOCATION:Via Roma 1\\, Milano\r\n"
         "STATUS:CONFIRMED\r\nSUMMARY:Riunione %%d\r\nEND:VEVENT\r\n") % (today, today)
body = "".join(event % (m // 60, m % 60, e // 60, e % 60, i, i)
               for i, m, e in ((i, i % 1440, min(i % 1440 + 30, 1439)) for i in range(100000)))
open(sys.argv[1], "w", newline="").write(head + body + "END:VCALENDAR\r\n")
PY
truncate -s 65M "$calendar/archivio/tutto.ics"  # sparse: past the cap, never opened

start_desktop
"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

xdotool key ctrl+shift+p
win="$(timeout 30 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "Ctrl+Shift+P did not open the chat history window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5
xdotool type --delay 40 "cosa ho oggi"
# The window is watched from the question until the answer is in (and a moment after, while it is
# shown), two seconds at a time.
stall_file="$work/stall"
( while [ ! -e "$work/answered" ]; do gui_stall "$app" 2; done; gui_stall "$app" 1 ) >"$stall_file" 2>/dev/null &
watcher=$!; track $watcher
xdotool key Return
asked=$(date +%s%N)

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
answer=""
for _ in $(seq 1 480); do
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
touch "$work/answered"
answer_ms=$(( ($(date +%s%N) - asked) / 1000000 ))
echo "agenda, $answer_ms ms after the question: $answer"
[ -n "$answer" ] || fail "no answer to the agenda question"
grep -qE '^oggi hai (almeno )?[0-9]+ eventi:' <<<"$answer" || fail "today's events in the large export were not found: $answer"
grep -q '00:00 — Riunione 0$' <<<"$answer" || fail "the agenda does not start with the day's first event: $answer"
grep -qF '⚠️ però 2 file del calendario sono troppo grandi per me: potrebbe mancare qualcosa' <<<"$answer" ||
  fail "the answer does not say which files it could not read whole: $answer"

wait "$watcher" 2>/dev/null || true
stall="$(sort -n "$stall_file" | tail -n 1)"
echo "longest wait of the window while answering: ${stall:-?} ms; peak memory: $(awk '/VmHWM/ { print $2, $3 }' /proc/$app/status)"
[ -n "$stall" ] || fail "the window could not be watched"
echo "figure calendar-large.answer $answer_ms ms"
echo "figure calendar-large.stall $stall ms (strict < 100)"
[ "$stall" -lt 1000 ] || fail "the window stopped answering the window manager for $stall ms while the calendar was read"
echo "calendar-large desktop test: OK"
