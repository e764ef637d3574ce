#!/usr/bin/env bash
# The minute's calendar check on a crowded synced calendar, through the real program on a virtual
# desktop: a vdir of 100,000 one-event files, every event today, a call starting at each minute. The
# check gives its "📞 hai …" line, and the window keeps answering the window manager from the start
# until a while after: a check that read or sorted the day's events on the main thread would freeze
# it for a second and more, while a busy machine delays a window that keeps answering by a fraction
# of that. The check is brought on by the test pipe rather than waited a minute for. One check: the
# folder is read whole when the pet starts, on the calendar's own thread, and the check waits for
# that read; on one core beside a busy loop that takes minutes, and a check that comes
# back to a pet busy with something of its own is asked again, with another reading. The line names
# a call five to seven minutes from when it is shown, however long the reading took. The strict
# figure (a tenth of a second) is bench/desktop-stalls.sh's to report.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

# The pet's clock reads early afternoon wherever and whenever the test runs (past the morning brief,
# and calls still to come today): a whole-hour zone picked for it, the same for the files' "today".
utc_hour=$(date -u +%H)
shift_hours=$(( (14 - 10#$utc_hour + 24) % 24 ))
[ "$shift_hours" -gt 12 ] && shift_hours=$(( shift_hours - 24 ))
export TZ="TEST$(( -shift_hours ))"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
calendar="$XDG_DATA_HOME/Tarbik/calendar/lavoro"
mkdir -p "$calendar"
python3 - "$calendar" <<'PY'
import datetime, os, sys
folder = sys.argv[1]
today = datetime.datetime.now().strftime("%Y%m%d")
# Floating times, as many synced calendars keep them: today in the pet's own zone. A half-hour call
# at every minute of the day, over and over.
event = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//vdirsyncer//EN\r\nBEGIN:VEVENT\r\nUID:e%d@test\r\n"
         "DTSTAMP:20240101T000000Z\r\nDTSTART:" + today + "T%02d%02d00\r\nDTEND:" + today + "T%02d%02d00\r\n"
         "SUMMARY:Chiamata %d\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL
for i in range(100000):
    m = i % 1440
    e = min(m + 30, 1439)
    fd = os.open("%s/e%06d.ics" % (folder, i), flags, 0o600)
    os.write(fd, (event % (i, m // 60, m % 60, e // 60, e % 60, i)).encode())
    os.close(fd)
PY

commands="$work/commands"
mkfifo "$commands"
start_desktop
TARBIK_DEBUG_WINDOWS="$commands" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
exec 3<>"$commands"
for _ in $(seq 1 100); do grep -q "DebugWindowCommands: listening" "$work/app.log" && break; sleep 0.2; done
grep -q "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not open the test pipe"

# The pet's own window does not take the window manager's pings: the chat window does, and it is
# served by the same thread.
xdotool key ctrl+shift+p
win="$(wait_window "Chat con" 30)"
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat history window"

events="$XDG_DATA_HOME/Gorvantile/zero-logs"
alerts() { cat "$events"/*.log 2>/dev/null | grep -c "calendar-alert" || true; }

stall_file="$work/stall"
( while [ ! -e "$work/checked" ]; do gui_stall "$app" 2; done ) >"$stall_file" 2>/dev/null &
watcher=$!; track $watcher

# The processor time of the calendar's thread (the one named "tarbik-calendar"), in clock ticks:
# while it changes the calendar is still being read, however long a busy machine makes that (a
# thread left idle ends, and a new one counts from nothing).
reading_ticks() {
  local t total=0
  for t in /proc/"$app"/task/*; do
    [ "$(cat "$t/comm" 2>/dev/null)" = tarbik-calendar ] || continue
    # The fields after the thread's name (which may hold spaces): the user and system times are
    # the 12th and 13th.
    set -- $(sed 's/.*) //' "$t/stat" 2>/dev/null) || continue
    total=$(( total + ${12:-0} + ${13:-0} ))
  done
  echo "$total"
}

for check in 1; do
  before=$(alerts)
  started=$(date +%s%N)
  # A check finds the pet busy now and then (a line of its own on screen): it is asked again,
  # and one asked while a reading is still going is passed over. The wait ends with the alert, or
  # once the calendar's thread has done nothing for a minute (the check is not coming), or short of
  # the test's own time-out (set apart for this test: a slow machine's readings take that long
  # only if they never end).
  ticks=$(reading_ticks); idle_since=$SECONDS
  while [ "$(alerts)" -le "$before" ] && [ $(( SECONDS - idle_since )) -lt 60 ] && [ "$SECONDS" -lt 870 ]; do
    echo calendar-check >&3
    for _ in $(seq 1 40); do [ "$(alerts)" -gt "$before" ] && break; sleep 0.25; done
    now_ticks=$(reading_ticks)
    [ "$now_ticks" != "$ticks" ] && idle_since=$SECONDS
    ticks=$now_ticks
  done
  [ "$(alerts)" -gt "$before" ] || { touch "$work/checked"; fail "calendar check $check gave no alert (the calendar's thread idle for $(( SECONDS - idle_since )) s, $SECONDS s into the test)"; }
  echo "check $check: alerted $(( ($(date +%s%N) - started) / 1000000 )) ms after it was asked"
done
# The line is on screen, and the minute's other looks at the calendar come meanwhile.
sleep 4
touch "$work/checked"
wait "$watcher" 2>/dev/null || true

lines="$(cat "$events"/*.log | grep "calendar-alert")"
echo "$lines" | sed 's/^/  /'
# Five to seven minutes ahead of the moment it was said: call number n starts at minute n % 1440 of
# the day, and the log line bears the local time it was written (three seconds' slack for the
# answer to reach the window; a line worked out when the check was asked, before a reading of tens
# of seconds, names a call already closer).
grep -qE "imminent: 'Chiamata [0-9]+' in [567]min" <<<"$lines" || fail "the alert does not name a call a few minutes ahead"
ahead=$(sed -nE "s/^\[([0-9]+):([0-9]+):([0-9]+)\.[0-9]+\] \[calendar-alert\] imminent: 'Chiamata ([0-9]+)'.*/\1 \2 \3 \4/p" <<<"$lines" |
        head -n 1 | awk '{ print ($4 % 1440) * 60 - ($1 * 3600 + $2 * 60 + $3) }')
echo "the call named starts $ahead s after the line was said"
[ -n "$ahead" ] && [ "$ahead" -ge 297 ] && [ "$ahead" -le 421 ] ||
  fail "the alert names a call ${ahead:-?} s after it was said, not five to seven minutes"

stall="$(sort -n "$stall_file" | tail -n 1)"
[ -n "$stall" ] || fail "the window could not be watched"
echo "longest wait of the window across the check: $stall ms; peak memory: $(awk '/VmHWM/ { print $2, $3 }' /proc/$app/status)"
echo "figure calendar-alert-stall.stall $stall ms (strict < 100)"
[ "$stall" -lt 1000 ] || fail "the window stopped answering the window manager for $stall ms during a calendar check"
echo "calendar-alert-stall desktop test: OK"
