#!/usr/bin/env bash
# The desktop notifications against a fake notification service on a private session bus.
set -uo pipefail
tests="$(dirname "$1")/tests/tarbik_tests"
export QT_QPA_PLATFORM=offscreen TARBIK_PRIVATE_BUS=1
exec dbus-run-session -- "$tests" --gtest_filter='DesktopNotifier.*'
