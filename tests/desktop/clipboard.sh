#!/usr/bin/env bash
# What another program copies reaches the pet's clipboard history; a clipboard owner that never
# answers costs the pet nothing: it opens its chat at once all the same.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true}'
start_desktop
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

history="$XDG_DATA_HOME/Gorvantile/clipboard-history.json"
printf 'una frase copiata da un altro programma' | xclip -selection clipboard -i
found=""
for _ in $(seq 1 40); do
  if [ -f "$history" ] && grep -qF "una frase copiata da un altro programma" "$history"; then found=1; break; fi
  sleep 0.25
done
[ -n "$found" ] || fail "the copied text never reached the clipboard history"
echo "copy from another program: in the history"

# An owner that takes the clipboard and then never answers a request for it: the pet still
# reacts at once, and keeps nothing from it.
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
timeout 10 xdotool search --sync --onlyvisible --name "Chat con" >/dev/null || fail "the chat did not open"
took=$(( ($(date +%s%N) - start) / 1000000 ))
echo "chat opened ${took} ms after the hot key, with a clipboard owner that never answers"
[ "$took" -lt 2500 ] || fail "the pet waited on the clipboard owner (${took} ms)"
echo "ok"
