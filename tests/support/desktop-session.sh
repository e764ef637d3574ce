#!/usr/bin/env bash
# Shared start-up and clean-up of a desktop test. A test script sources it first thing:
#
#   source "$(dirname "$0")/../support/desktop-session.sh"      # or DESKTOP_SCREEN=1280x800x24 before it
#   desktop_defaults '{"space.pinned": true, ...}'              # optional: the pet's defaults.json
#   start_desktop --compositor                                   # openbox, and xcompmgr when asked
#   "$prog" >"$work/app.log" 2>&1 & track $!                      # every process the test starts
#
# It runs the calling script again on a virtual screen of its own, gives it a throw-away home
# ($work/home with the XDG folders inside), defines fail(), and on exit ends every tracked process,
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
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarbik" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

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

# A window manager (for the window list), with --compositor also translucency, and a plain
# background so screenshots can tell the pet apart.
start_desktop() {
  openbox >/dev/null 2>&1 & track $!
  if [ "${1:-}" = "--compositor" ]; then xcompmgr >/dev/null 2>&1 & track $!; fi
  sleep 1
  xsetroot -solid "#3b6ea5" 2>/dev/null || true
}
