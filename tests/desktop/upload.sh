#!/usr/bin/env bash
# The pet's own upload path against a real X server: frames drawn into shared memory reach a real
# translucent window, whole and then only where they changed, as the window's pixels show.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
tests="$(dirname "$prog")/tests/tarbik_tests"
[ -x "$tests" ] || fail "$tests not found"
start_desktop --compositor
TARBIK_X11_UPLOAD_TEST=1 "$tests" --gtest_filter='X11ShmUploader.*'
