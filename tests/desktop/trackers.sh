#!/usr/bin/env bash
# The desktop trackers against a real X server: with openbox managing real windows and a dock
# with a strut, then on a bare display with no window manager at all.
set -euo pipefail
DESKTOP_SCREEN=1280x800x24
source "$(dirname "$0")/../support/desktop-session.sh"
tests="$(dirname "$prog")/tests/tarbik_tests"
[ -x "$tests" ] || fail "$tests not found"

openbox --sm-disable >/dev/null 2>&1 & wm=$!; track $wm
# Wait until the window manager has announced itself on the root window.
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
TARBIK_X11_DESKTOP_TEST=wm QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter="X11DesktopTest.*"
kill "$wm" 2>/dev/null || true
wait "$wm" 2>/dev/null || true

# A screen of its own that no window manager has ever touched.
bash "$(dirname "$0")/../support/xvfb-free.sh" "-screen 0 1280x800x24 -nolisten tcp" \
  env TARBIK_X11_DESKTOP_TEST=nowm QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='X11DesktopTest.*'
