#!/usr/bin/env bash
# What another program copies reaches the pet's clipboard history; a clipboard owner that never
# answers costs the pet nothing: its window keeps answering the window manager while the owner is
# asked (a question on the main thread would hold it for the whole clipboard time-out, seconds),
# and it opens its chat all the same. How soon the chat opens is bench/desktop-stalls.sh's to
# report.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}'
start_desktop
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
# Up once it greets; a copy made before its clipboard watcher looked is what was there at start,
# not a copy to remember.
for _ in $(seq 1 120); do
  grep -qF 'Bubble: shows "ciao! sono Tarbik"' "$work/app.log" 2>/dev/null && break
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  sleep 0.25
done
kill -0 "$app" 2>/dev/null || fail "the program ended early"

history="$XDG_DATA_HOME/Gorvantile/clipboard-history.json"
found=""
for i in $(seq 1 60); do
  # Copied again now and then: on a loaded machine the watcher may still have been starting.
  [ $(( (i - 1) % 12 )) -eq 0 ] && printf 'una frase copiata da un altro programma' | xclip -selection clipboard -i
  if [ -f "$history" ] && grep -qF "una frase copiata da un altro programma" "$history"; then found=1; break; fi
  sleep 0.25
done
[ -n "$found" ] || fail "the copied text never reached the clipboard history"
echo "copy from another program: in the history"

# An owner that takes the clipboard and then never answers a request for it: the pet still
# reacts at once, and keeps nothing from it. The window is watched from before the owner takes the
# clipboard until well after any time-out of a question to it.
gui_stall "$app" 9 >"$work/stall" 2>/dev/null & pinger=$!; track $pinger
sleep 0.5  # the probe finds the window first
python3 - <<'PY' & owner=$!; track $owner
import ctypes, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 4 + [ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
w = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
x.XSetSelectionOwner(d, x.XInternAtom(d, b"CLIPBOARD", 0), w, 0)
x.XFlush(d)
time.sleep(120)  # never reads a request: every asker waits
PY
sleep 3.5   # the pet's reading of the new owner is under way or over
start=$(date +%s%N)
xdotool key ctrl+shift+p
timeout 30 xdotool search --sync --onlyvisible --name "Chat con" >/dev/null || fail "the chat did not open"
took=$(( ($(date +%s%N) - start) / 1000000 ))
echo "chat opened ${took} ms after the hot key, with a clipboard owner that never answers"
wait "$pinger" || true
stall="$(cat "$work/stall")"
echo "longest wait of the window while the owner was asked: ${stall:-?} ms"
echo "figure clipboard.chat-open $took ms (strict < 2500)"
echo "figure clipboard.stall ${stall:-?} ms (strict < 100)"
[ -n "$stall" ] || fail "the window could not be watched"
[ "$stall" -lt 1000 ] || fail "the pet waited on the clipboard owner (its window did not answer for $stall ms)"
echo "ok"
