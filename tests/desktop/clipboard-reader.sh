#!/usr/bin/env bash
# The pet's own reader of other programs' copies against a real X server: owners that answer in each
# text format, whole or in parts, owners that answer badly or never, a password manager's copy, and a
# quit that ends a reading under way.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
tests="$(dirname "$prog")/tests/tarbik_tests"
[ -x "$tests" ] || fail "$tests not found"
# A window manager holds a connection throughout: a virtual screen left without clients starts
# afresh, and refuses connections while it does.
start_desktop
TARBIK_X11_CLIPBOARD_TEST=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='ForeignClipboard.*'
TARBIK_X11_CLIPBOARD_TEST=1 TARBIK_X11_CLIPBOARD_STOP=1 QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter='ForeignClipboardStop.*'
