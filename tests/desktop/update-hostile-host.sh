#!/usr/bin/env bash
# "⬆️ Controlla ora" in Settings → Avanzate against a hostile update host, on a pet that runs from
# an install folder of its own. The first manifest never ends: the pet cuts it off after a few
# hundred kB and its window keeps answering. The second announces a release of a terabyte: it is
# refused and no download is asked for. That the second check runs at all shows the first ended.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/update-session.sh"
install_copy

update_host '
asked = {"n": 0}
def answer(c, path):
    if path != "/latest.json":
        c.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"); return
    asked["n"] += 1
    if asked["n"] == 1:
        c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"pad\":\"")
        while True:
            c.sendall(b"x" * 65536)
    m = {"version": "9.0.0", "build": 9000, "url": "http://127.0.0.1:%d/big.tar.gz" % port,
         "sha256": "a" * 64, "size": 10 ** 12, "signature": "AA=="}
    body = json.dumps(m).encode()
    c.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(body) + body)
'
start_desktop
start_installed "$work/app.log"
open_check_now

check_now
for _ in $(seq 1 40); do grep -q "manifest troppo lungo" "$work/app.log" && break; sleep 0.25; done
grep -q "manifest troppo lungo" "$work/app.log" || fail "the endless manifest was not cut off"
stall="$(gui_stall "$app" 2)"
echo "after the endless manifest: longest wait for the window $stall ms"
[ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the pet's window stopped answering ($stall ms)"

check_now
for _ in $(seq 1 40); do grep -q "manifest rifiutato — size oltre il limite" "$work/app.log" && break; sleep 0.25; done
grep -q "manifest rifiutato — size oltre il limite" "$work/app.log" || fail "the terabyte release was not refused"
sleep 1
! grep -q "big.tar.gz" "$work/host.log" || fail "a download was asked for"
! grep -q "disponibile 9.0.0" "$work/app.log" || fail "the terabyte release was offered"
kill -0 "$app" || fail "the pet is gone"
echo "ok"
