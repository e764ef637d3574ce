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

# Two of the cores this test may use, each kept busy by a loop of its own, as on a user's loaded
# machine (on a one-core machine the one core). A program started as `"${on_busy_cores[@]}" "$prog"`
# shares them with the loops; it is started in place of taskset, so `$!` is its own id.
load_cores() {
  local all c
  all="$(python3 -c 'import os; print(" ".join(map(str, sorted(os.sched_getaffinity(0))[-2:])))')"
  for c in $all; do taskset -c "$c" sh -c 'while :; do :; done' & track $!; done
  on_busy_cores=(taskset -c "${all// /,}")
}

# A free loopback port for a fake server.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Waits for the fake server logging to `$1` to say it listens; fails naming it (`$2`) otherwise. A
# loaded machine can take many seconds to start a Python server: only one that never comes fails.
wait_listening() {
  local end=$((SECONDS + 60))
  until grep -qs listening "$1"; do
    [ "$SECONDS" -lt "$end" ] || fail "${2:-the fake server} did not start: $(tail -n 3 "$1" 2>/dev/null)"
    sleep 0.1
  done
}

# True when some client owns the X selection `$1`: a window manager owns WM_S0 once it manages the
# screen, a compositor _NET_WM_CM_S0 once it composites.
selection_owned() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) else 1)
PY
}

# Waits (a minute at most) until the X selection `$1` is owned, or with `$2` = free until it is not;
# false otherwise.
wait_selection() {
  local end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    if selection_owned "$1"; then [ "${2:-}" != free ] && return 0
    else [ "${2:-}" = free ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# A window manager (for the window list), with --compositor also translucency, and a plain
# background so screenshots can tell the pet apart. Returns once they run: the pet looks for the
# window manager's frames and picks composited or shaped drawing when it shows its overlay.
start_desktop() {
  openbox >/dev/null 2>&1 & track $!
  wait_selection WM_S0 || fail "openbox did not take the screen"
  if [ "${1:-}" = "--compositor" ]; then
    xcompmgr >/dev/null 2>&1 & track $!
    wait_selection _NET_WM_CM_S0 || fail "xcompmgr did not start compositing"
  fi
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

# Waits (`$3` seconds) until the file `$1` holds a line matching `$2`; false otherwise.
wait_line() {
  local end=$((SECONDS + $3))
  until grep -qs -- "$2" "$1"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Drags `$2` from the test's drag source program (`$1`) onto the point `$3`,`$4` of the pet and lets
# go once the pet felt it; fails unless the dropped-files menu opens. The program's log is app.log.
# Each step waits for the one before it to be seen: the source painted and resting, the press felt,
# the drag begun, the pet entered (a busy machine takes seconds over each).
drop_on_pet() {
  local dragsource="$1" file="$2" px="$3" py="$4" src="" at="" last="" sx sy i end
  local entered drops
  entered="$(grep -c "drag entered, files: true" "$work/app.log" || true)"
  drops="$(grep -c "menu dei file" "$work/app.log" || true)"
  "$dragsource" 620 300 "$file" >"$work/drag.log" 2>&1 & track $!
  wait_line "$work/drag.log" "^shown" 60 || fail "the drag source did not open: $(tail -n 3 "$work/drag.log")"
  end=$((SECONDS + 30))
  while :; do
    src="$(window_named 'Tarbik drag source')"
    at="$([ -n "$src" ] && xwininfo -id "$src" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')" || at=""
    [ -n "$at" ] && [ "$at" = "$last" ] && break
    [ "$SECONDS" -lt "$end" ] || fail "the drag source never came to rest on the screen"
    last="$at"; sleep 0.2
  done
  read -r sx sy <<<"$at"
  sx=$((sx + 80)); sy=$((sy + 40))
  xdotool mousemove "$sx" "$sy" mousedown 1
  wait_line "$work/drag.log" "^pressed" 30 || { xdotool mouseup 1; fail "the drag source never felt the press"; }
  # Out of the source in small steps, until the drag begins.
  for i in $(seq 1 6); do xdotool mousemove $((sx + i * 2)) $((sy + i * 2)); sleep 0.05; done
  end=$((SECONDS + 30))
  until grep -q "^drag started" "$work/drag.log"; do
    [ "$SECONDS" -lt "$end" ] || { xdotool mouseup 1; fail "the drag never began in the drag source"; }
    xdotool mousemove_relative -- 1 0; sleep 0.1; xdotool mousemove_relative -- -1 0; sleep 0.1
  done
  # Over to the pet in steps so that every move reaches it, then hover until it opens its mouth.
  for i in $(seq 1 20); do xdotool mousemove $((sx + 12 + (px - sx - 12) * i / 20)) $((sy + 12 + (py - sy - 12) * i / 20)); sleep 0.05; done
  end=$((SECONDS + 30))
  until [ "$(grep -c "drag entered, files: true" "$work/app.log" || true)" -gt "$entered" ]; do
    [ "$SECONDS" -lt "$end" ] || { xdotool mouseup 1; fail "the drag never entered the pet"; }
    xdotool mousemove_relative -- 1 0; sleep 0.1; xdotool mousemove_relative -- -1 0; sleep 0.1
  done
  xdotool mouseup 1
  wait_count "menu dei file" "$drops" 30 || fail "the drop did not open the dropped-files menu: $(tail -n 2 "$work/drag.log")"
  # Asked for is not yet shown: the keys a test sends next are the menu's once it is on the screen
  # (looked for among the windows of the pet, `$app`).
  [ -n "${app:-}" ] || return 0
  end=$((SECONDS + 30))
  until [ -n "$(menu_at_pointer)" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the dropped-files menu never showed on the screen"
    sleep 0.1
  done
}

# The id of a visible window of the program `$app` that opens at the pointer (a menu popped up there:
# a corner at the pointer, or shifted sideways to stay on the screen), or nothing.
menu_at_pointer() {
  local X Y w
  eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=')"
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null |
      awk -F= -v id="$w" -v px="$X" -v py="$Y" '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2}
        END { d1 = py - y; d2 = py - (y + h)
              if (px >= x - 2 && px <= x + w + 2 && (d1 * d1 <= 9 || d2 * d2 <= 9)) print id }'
  done | head -n 1
}

# The ids of the visible windows `xdotool search --onlyvisible "$@"` finds, one a line, sorted. A
# window that vanishes while xdotool reads the list (a menu closing, a bubble ending) ends it with an
# X error and part of the list: then the list is read again, so a listing taken to tell later
# windows from earlier ones misses none.
visible_windows() {
  local ids err="$work/xdotool-search.$BASHPID"
  for _ in $(seq 1 20); do
    ids="$(xdotool search --onlyvisible "$@" 2>"$err")"
    grep -q "X Error" "$err" || break
    ids=""
  done
  rm -f "$err"
  [ -n "$ids" ] && sort <<<"$ids"
  return 0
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
# its hot key, then, once the panel is on the screen and holds the keyboard, the settings by theirs.
# The program's log is `$app_log` (app.log unless set). A program still starting may miss the hot
# key: then it is pressed again.
open_settings() {
  local w="" log="${app_log:-$work/app.log}" shown panel end
  for _ in 1 2 3; do
    shown="$(grep -c "StatusPanel: shown in" "$log" 2>/dev/null || true)"
    xdotool key ctrl+alt+p
    end=$((SECONDS + 15)); panel=""
    while [ -z "$panel" ] && [ "$SECONDS" -lt "$end" ]; do
      [ "$(grep -c "StatusPanel: shown in" "$log" 2>/dev/null || true)" -gt "$shown" ] &&
        panel="$(grep "StatusPanel: shown in" "$log" | tail -n 1 | sed -n 's/.*shown in \(0x[0-9a-f]*\).*/\1/p')"
      [ -n "$panel" ] || sleep 0.1
    done
    [ -n "$panel" ] || continue
    # Shown is not yet mapped: the panel takes the keyboard once it is on the screen.
    end=$((SECONDS + 15))
    until xwininfo -id "$panel" 2>/dev/null | grep -q "IsViewable"; do
      [ "$SECONDS" -lt "$end" ] || break
      sleep 0.1
    done
    xdotool key ctrl+comma
    end=$((SECONDS + 20))
    while [ "$SECONDS" -lt "$end" ]; do
      w="$(window_named "Impostazioni · tarbik")"; [ -n "$w" ] && break
      sleep 0.2
    done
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

# The colour "r g b" of the screen pixel `$1`,`$2` now.
screen_colour() {
  import -window root -crop "1x1+$1+$2" +repage "$work/pixel.png" 2>/dev/null &&
    convert "$work/pixel.png" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# True when the colour "r g b" `$1` is within 24 of `$2` `$3` `$4` in each channel.
colour_near() {
  local r g b; read -r r g b <<<"$1"
  [ -n "$b" ] && [ $((r - $2)) -lt 24 ] && [ $(($2 - r)) -lt 24 ] && [ $((g - $3)) -lt 24 ] &&
    [ $(($3 - g)) -lt 24 ] && [ $((b - $4)) -lt 24 ] && [ $(($4 - b)) -lt 24 ]
}
# Waits (`$6` seconds, ten unless given) until the screen shows about the colour `$3` `$4` `$5` at
# `$1`,`$2`; false otherwise.
wait_colour() {
  local end=$((SECONDS + ${6:-10}))
  until colour_near "$(screen_colour "$1" "$2")" "$3" "$4" "$5"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Waits (a minute at most) until the screen at `$1`,`$2` shows something other than the desktop's
# plain background, as its top-left corner shows it (a compositor paints it grey): a pet or a
# window that has come up there. False otherwise.
wait_drawn() {
  local end=$((SECONDS + 60)) c bg
  while :; do
    c="$(screen_colour "$1" "$2")" || c=""
    bg="$(screen_colour 1 1)" || bg=""
    [ -n "$c" ] && [ -n "$bg" ] && ! colour_near "$c" $bg && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# The pie menu of program `$1` as "x y" (its 380 × 380 window's corner on screen) when it is shown
# and its fade-in is over, or nothing.
ring_at() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xdotool getwindowgeometry --shell "$w" 2>/dev/null |
      awk -F= -v op="$(xprop -id "$w" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.*= *//p')" \
        '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2}
         END { if (w == 380 && h == 380 && (op == "" || op == 4294967295)) print x, y }'
  done | head -n 1
}
# Waits (`$2` seconds, twenty unless given) for the pie menu of program `$1` to stand faded in at
# the same place in two looks in a row, and prints its corner "x y"; nothing when it never did.
wait_ring() {
  local end=$((SECONDS + ${2:-20})) at last=""
  while [ "$SECONDS" -lt "$end" ]; do
    at="$(ring_at "$1")"
    [ -n "$at" ] && [ "$at" = "$last" ] && { echo "$at"; return 0; }
    last="$at"; sleep 0.2
  done
}
# Waits (`$3` seconds) until app.log holds more lines matching `$1` than the `$2` it held before;
# false otherwise.
wait_count() {
  local end=$((SECONDS + $3))
  until [ "$(grep -c -- "$1" "$work/app.log" 2>/dev/null || true)" -gt "$2" ]; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# Double-clicks the pet of program `$1` at `$2`,`$3` until it opens its pie menu and sets `ring` to
# the corner "x y" of the ring resting on the screen; `$4` names the case in a failure. A busy pet
# may take a double click late: the next comes only after a long look, and again when the late ring
# was closed by it.
open_ring() {
  local opened
  ring=""
  for _ in 1 2 3 4; do
    opened="$(grep -c "showPetActionMenu" "$work/app.log" || true)"
    xdotool mousemove "$2" "$3" click --repeat 2 --delay 80 1
    wait_count "showPetActionMenu" "$opened" 10 || continue
    ring="$(wait_ring "$1")"
    [ -n "$ring" ] && return 0
  done
  fail "the double click did not open the ring ($4)"
}
# The screen point "x y" of button `$3` (counted from 0) of `$4` on the ring whose window has its
# corner at `$1`,`$2`: 138 px from the centre, the first straight above it and the others clockwise.
ring_button() {
  awk -v x="$1" -v y="$2" -v i="$3" -v n="$4" 'BEGIN { a = (90 - 360 * i / n) * 3.14159265 / 180
    printf "%d %d\n", x + 190 + 138 * cos(a), y + 190 - 138 * sin(a) }'
}
# Clicks button `$2` (from 0) of `$3` on the open pie menu of program `$1` once the ring rests on the
# screen and the button shows its fill `$4` `$5` `$6` below its icon; `$7` names it in a failure.
press_ring_button() {
  local at bx by
  at="$(wait_ring "$1")"
  [ -n "$at" ] || fail "the ring never stood still on the screen to press \"$7\""
  read -r bx by < <(ring_button ${at} "$2" "$3")
  wait_colour "$bx" $((by + 18)) "$4" "$5" "$6" ||
    fail "\"$7\" is not where the ring at $at puts it: $(screen_colour "$bx" $((by + 18))) at $bx,$((by + 18))"
  xdotool mousemove "$bx" "$by" click 1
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
