#!/usr/bin/env bash
# Shared start-up and clean-up of a desktop test. A test script sources it first thing:
#
#   source "$(dirname "$0")/../support/desktop-session.sh"      # or DESKTOP_SCREEN=1280x800x24 before it
#   desktop_defaults '{"space.pinned": true, ...}'              # optional: the pet's defaults.json
#   start_desktop --compositor                                   # openbox, and xcompmgr when asked
#   "$prog" >"$work/app.log" 2>&1 & track $!                      # every process the test starts
#
# It runs the calling script again on a virtual screen of its own, gives it a throw-away home
# ($work/home with the XDG folders inside) and runtime folder (no other test's running pet is seen
# there), defines fail(), and on exit ends every tracked process,
# lets the program finish saving (ten seconds at most) and removes the folder without ever failing
# the test for it.

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec bash "$(dirname "$0")/../support/xvfb-free.sh" \
    "-screen 0 ${DESKTOP_SCREEN:-1024x768x24} -nolisten tcp" bash "$0" "$@"
fi

prog="$1"
work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarbik" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && tail -n 30 "$work/app.log"; exit 1; }

pids=()
track() { pids+=("$@"); }
desktop_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for _ in $(seq 1 40); do
    alive=0; for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" = 0 ] && break; sleep 0.25
  done
  rm -rf "$work" 2>/dev/null || true
}
trap desktop_cleanup EXIT

# The pet's settings for this run (a JSON object); without a call the pet starts as a new user's.
desktop_defaults() { printf '%s\n' "$1" >"$XDG_CONFIG_HOME/Tarbik/defaults.json"; }

# A free loopback port for a fake server.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Waits for the fake server logging to `$1` to say it listens; fails naming it (`$2`) otherwise.
wait_listening() {
  for _ in $(seq 1 50); do grep -qs listening "$1" && return 0; sleep 0.1; done
  fail "${2:-the fake server} did not start"
}

# A window manager (for the window list), with --compositor also translucency, and a plain
# background so screenshots can tell the pet apart.
start_desktop() {
  openbox >/dev/null 2>&1 & track $!
  if [ "${1:-}" = "--compositor" ]; then xcompmgr >/dev/null 2>&1 & track $!; fi
  sleep 1
  xsetroot -solid "#3b6ea5" 2>/dev/null || true
}

# The bounding box "x0 y0 x1 y1" (y down) of the largest blob of colour `$1` (fuzz `$2`) on screen, or
# nothing.
blob() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -fuzz "$2" -fill white -opaque "$1" -fill black +opaque white \
    -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if ($4 > best) { best = $4; box = g[3] " " g[4] " " g[3] + g[1] " " g[4] + g[2] } }
         END { if (best > 30) print box }'
}

# Drags `$2` from the test's drag source program (`$1`) onto the point `$3`,`$4` of the pet and lets
# go once the pet felt it; fails unless the dropped-files menu opens. The program's log is app.log.
drop_on_pet() {
  local dragsource="$1" file="$2" px="$3" py="$4" src="" sx sy i
  "$dragsource" 620 300 "$file" >"$work/drag.log" 2>&1 & track $!
  for _ in $(seq 1 50); do src="$(xdotool search --onlyvisible --name 'Tarbik drag source' 2>/dev/null | head -n 1)" || true; [ -n "$src" ] && break; sleep 0.1; done
  [ -n "$src" ] || fail "the drag source did not open"
  sleep 0.5
  read -r sx sy < <(xdotool getwindowgeometry --shell "$src" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END { print x + 80, y + 40 }')
  # Press in the source, move out in small steps so the drag starts and every move reaches the
  # target, hover over the pet until it opens its mouth, then let go.
  xdotool mousemove "$sx" "$sy" mousedown 1
  sleep 0.2
  for i in $(seq 1 6); do xdotool mousemove $((sx + i * 2)) $((sy + i * 2)); sleep 0.05; done
  for i in $(seq 1 20); do xdotool mousemove $((sx + (px - sx) * i / 20)) $((sy + (py - sy) * i / 20)); sleep 0.05; done
  for _ in $(seq 1 20); do
    grep -q "drag entered, files: true" "$work/app.log" && break
    xdotool mousemove_relative -- 1 0; sleep 0.1; xdotool mousemove_relative -- -1 0; sleep 0.1
  done
  grep -q "drag entered, files: true" "$work/app.log" || { xdotool mouseup 1; fail "the drag never entered the pet"; }
  xdotool mouseup 1
  for _ in $(seq 1 30); do grep -q "menu dei file" "$work/app.log" && break; sleep 0.1; done
  grep -q "menu dei file" "$work/app.log" || fail "the drop did not open the dropped-files menu"
}

# The id of the first visible window whose name matches `$1`, or nothing.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }

# Waits up to `$2` seconds for a visible window whose name matches `$1` and prints its id; nothing
# when none came. Unlike `xdotool search --sync`, a window that vanishes while the list is read (an
# X error that ends the tool) only makes that one look come back empty.
wait_window() {
  local w="" end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    w="$(window_named "$1")"; [ -n "$w" ] && break
    sleep 0.2
  done
  echo "$w"
}

# Opens the chat window by its hot key and prints its id (nothing when it never opened): a program
# still starting may miss the first press, so up to three, waiting `$1` seconds (10) after each.
open_chat_window() {
  local w=""
  for _ in 1 2 3; do
    [ -n "${app:-}" ] && ! kill -0 "$app" 2>/dev/null && break
    xdotool key ctrl+shift+p
    w="$(wait_window "Chat con" "${1:-10}")"
    [ -n "$w" ] && break
  done
  echo "$w"
}

# "x y w h" of window `$1` on screen with the frame the window manager drew around it (xwininfo's
# absolute corner: xdotool's counts the frame twice).
frame_of() {
  local ext
  ext="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')"
  xwininfo -id "$1" 2>/dev/null | awk -v ext="${ext:-0 0 0 0}" 'BEGIN { split(ext, e, " ") }
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /^ *Width/ { w = $NF } /^ *Height/ { h = $NF }
    END { print x - e[1], y - e[3], w + e[1] + e[2], h + e[3] + e[4] }'
}

# Activates window `$1` and waits (ten seconds at most) until it is the active one; false otherwise.
activate_window() {
  for _ in $(seq 1 50); do
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

# Opens the settings window and prints its id (nothing when it never opened): the status panel by
# its hot key, then the settings by theirs while the panel has the keyboard; a busy machine may need
# a second try.
open_settings() {
  local w=""
  for _ in 1 2 3; do
    xdotool key ctrl+alt+p
    sleep 1
    xdotool key ctrl+comma
    for _ in $(seq 1 20); do w="$(window_named "Impostazioni · tarbik")"; [ -n "$w" ] && break; sleep 0.25; done
    [ -n "$w" ] && break
    xdotool key Escape
  done
  echo "$w"
}

# The geometry "x y w h" of the first visible window of the program `$1` that is `$2` pixels wide
# (and `$3` high, when given), or nothing.
window_sized() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null |
      awk -F= -v W="$2" -v H="${3:-}" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2}
        END { if (w == W && (H == "" || h == H)) print x, y, w, h }'
  done | head -n 1
}

# The screen position "x y" of the yes/no overlay (the 186 × 38 window) of the program `$1`, or
# nothing.
yesno_at() { window_sized "$1" 186 38 | awk '{ print $1, $2 }'; }

# Waits (`$2` looks, half a second apart) for the yes/no overlay of the program `$1` to come to rest
# and prints its position; nothing when it never appeared.
wait_yesno() {
  local at="" last=""
  for _ in $(seq 1 "$2"); do
    at="$(yesno_at "$1")" || true
    [ -n "$at" ] && [ "$at" = "$last" ] && break
    last="$at"; sleep 0.5
  done
  echo "$at"
}

# The longest the GUI thread of process `$1` took, in `$2` seconds of pings 20 ms apart, to answer
# the window manager's ping, in milliseconds (a frozen window shows as one long wait).
gui_stall() {
  "$(dirname "$prog")/tests/tarbik_wm_ping" "$1" "$2" | awk '/^max_stall_ms/ { print $2 }'
}

# What stands under the user's line `$1` in memory.json ("source: text" per answer); false while
# the line is not there.
under() { python3 - "$XDG_DATA_HOME/Gorvantile/memory.json" "$1" <<'PY'
import json, sys
try:
    chat = json.load(open(sys.argv[1]))["chat"]
except Exception:
    sys.exit(1)
lines = [m for m in chat if m["isUser"] and m["text"] == sys.argv[2]]
if len(lines) != 1:
    sys.exit(1)
for m in chat:
    if not m["isUser"] and m.get("replyTo") == lines[0].get("id"):
        print("%s: %s" % (m.get("source"), m["text"].splitlines()[0] if m["text"] else ""))
PY
}
# Waits up to `$2` seconds for an answer under the line `$1`.
wait_under() {
  local end=$((SECONDS + $2))
  until [ -n "$(under "$1" 2>/dev/null || true)" ]; do
    kill -0 "$app" 2>/dev/null || fail "the pet died"
    [ "$SECONDS" -lt "$end" ] || fail "nothing answers \"$1\" in memory.json: $(cat "$XDG_DATA_HOME/Gorvantile/memory.json" 2>/dev/null | head -c 2000)"
    sleep 0.3
  done
}
