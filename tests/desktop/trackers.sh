#!/usr/bin/env bash
# The desktop trackers against a real X server: with openbox managing real windows and a dock
# with a strut, then on a bare display with no window manager at all.
set -euo pipefail
tests="$(dirname "$1")/tests/tarbik_tests"
[ -x "$tests" ] || { echo "trackers: $tests not found"; exit 1; }

with_wm='
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Wait until the window manager has announced itself on the root window.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
rc=0
TARBIK_X11_DESKTOP_TEST=wm QT_QPA_PLATFORM=offscreen "$0" --gtest_filter="X11DesktopTest.*" || rc=$?
kill $wm 2>/dev/null || true
wait $wm 2>/dev/null || true
exit $rc
'

xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$with_wm" "$tests"
xvfb-run -a -s "-screen 0 1280x800x24" env TARBIK_X11_DESKTOP_TEST=nowm QT_QPA_PLATFORM=offscreen \
    "$tests" --gtest_filter='X11DesktopTest.*'
