#!/usr/bin/env bash
# The pet quits while a release is coming in ("Aggiorna" pressed, the host sends a part and then
# waits): the partial archive, the user's alone while it grows, is gone from the temporary folder
# once the pet has ended. A download killed midway leaves its archive, which the next start removes;
# files of the same naming the pet did not make (one another program has open, one held locked)
# and a file of another name stay.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/update-session.sh"
install_copy
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

update_host '
def answer(c, path):
    if path == "/latest.json":
        m = {"version": "9.0.0", "build": 9000, "url": "http://127.0.0.1:%d/tarbik-9.0.0.tar.gz" % port,
             "sha256": "a" * 64, "size": 5000000, "signature": "AA=="}
        body = json.dumps(m).encode()
        c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(body) + body)
    elif path == "/tarbik-9.0.0.tar.gz":
        c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nContent-Length: 5000000\r\nConnection: close\r\n\r\n")
        c.sendall(b"\0" * 300000)
        say("sent a part")
        time.sleep(120)
    else:
        c.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
'
start_desktop
start_installed "$work/app.log"
open_check_now
check_now
for _ in $(seq 1 40); do grep -q "disponibile 9.0.0" "$work/app.log" && break; sleep 0.25; done
grep -q "disponibile 9.0.0" "$work/app.log" || fail "the release was not offered"

# Again: the release is pending, so the confirmation comes; Return is "Aggiorna".
focus "$settings"; xdotool key space
dialog="$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarbik$' | head -n 1)" || fail "no confirmation"
focus "$dialog"; xdotool key Return
for _ in $(seq 1 80); do grep -q "sent a part" "$work/host.log" && break; sleep 0.25; done
grep -q "sent a part" "$work/host.log" || fail "the download did not start"
partial=""
for _ in $(seq 1 80); do
  partial="$(find "$TMPDIR" -maxdepth 1 -name 'tarbik-update-*.tar.gz' -size +100k | head -n 1)"
  [ -n "$partial" ] && break
  sleep 0.25
done
[ -n "$partial" ] || fail "no partial archive appeared in $TMPDIR: $(ls -la "$TMPDIR")"
echo "partial archive while downloading: $(stat -c %s "$partial") bytes, mode $(stat -c %a "$partial")"
[ "$(stat -c %a "$partial")" = 600 ] || fail "the archive being downloaded is readable by others"

kill -TERM "$app"
for _ in $(seq 1 80); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$app" 2>/dev/null || fail "the pet did not quit"
[ ! -e "$partial" ] || fail "the partial archive was left behind: $(ls -la "$TMPDIR")"

# Killed in the middle of a download, the pet leaves its partial archive behind.
start_installed "$work/app2.log"
open_check_now
check_now
for _ in $(seq 1 40); do grep -q "disponibile 9.0.0" "$work/app2.log" && break; sleep 0.25; done
grep -q "disponibile 9.0.0" "$work/app2.log" || fail "the release was not offered again"
focus "$settings"; xdotool key space
dialog="$(timeout 15 xdotool search --sync --onlyvisible --name '^Tarbik$' | head -n 1)" || fail "no confirmation"
focus "$dialog"; xdotool key Return
killed=""
for _ in $(seq 1 80); do
  killed="$(find "$TMPDIR" -maxdepth 1 -name 'tarbik-update-*.tar.gz' -size +100k | head -n 1)"
  [ -n "$killed" ] && break
  sleep 0.25
done
[ -n "$killed" ] || fail "the second download left no partial archive in $TMPDIR"
kill -KILL "$app"
for _ in $(seq 1 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
[ -e "$killed" ] || fail "the killed download's archive vanished by itself"

# Files of the same naming the pet did not make: one another program has open without a lock, one
# held locked, and a file of another name.
stranger="$TMPDIR/tarbik-update-0A1B2C3D-0000-4000-8000-000000000001.tar.gz"
held="$TMPDIR/tarbik-update-0A1B2C3D-0000-4000-8000-000000000002.tar.gz"
other="$TMPDIR/tarbik-update-note.tar.gz"
for f in "$stranger" "$held" "$other"; do head -c 1000 /dev/zero >"$f"; done
python3 - "$stranger" "$held" "$work/holding" <<'PY' & track $!
import fcntl, sys, time
opened = open(sys.argv[1], "rb")
locked = open(sys.argv[2], "rb")
fcntl.flock(locked, fcntl.LOCK_EX)
open(sys.argv[3], "w").close()
time.sleep(120)
PY
for _ in $(seq 1 200); do [ -e "$work/holding" ] && break; sleep 0.1; done
[ -e "$work/holding" ] || fail "the holding program did not start"
start_installed "$work/app3.log"
for _ in $(seq 1 40); do [ ! -e "$killed" ] && break; sleep 0.25; done
[ ! -e "$killed" ] || fail "the archive a killed download left was not removed"
[ -e "$stranger" ] || fail "a file another program has open was removed"
[ -e "$held" ] || fail "a file another program holds locked was removed"
[ -e "$other" ] || fail "a file of another name was removed"
kill -TERM "$app"
echo "ok"
