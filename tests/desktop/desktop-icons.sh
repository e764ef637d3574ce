#!/usr/bin/env bash
# Desktop icons through the accessibility bus: a private D-Bus session with its own AT-SPI bus, a
# window manager, and a small program that draws a desktop with icons the way a file manager does.
# First no program draws the desktop and nothing is read; then its icons are read back, in y-up
# points, and a world stands on them.
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
tests="$(dirname "$prog")/tests/tarbik_tests"
desktop_prog="$(dirname "$prog")/tests/tarbik_desktop_icons"
[ -x "$tests" ] || fail "manca $tests"
[ -x "$desktop_prog" ] || fail "manca $desktop_prog"
start_desktop

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 & track $!
for _ in $(seq 1 40); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.25
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || fail "non riesco ad accendere l'accessibilità"

# Runs one test and makes sure it ran rather than skipped.
run_test() {
  local name=$1 list=$2
  TARBIK_DESKTOP_ICONS="$list" QT_QPA_PLATFORM=offscreen "$tests" --gtest_filter="X11DesktopIconsTest.$name" \
    >"$work/$name.txt" 2>&1 && grep -q "\[       OK \] X11DesktopIconsTest.$name" "$work/$name.txt" \
    || { cat "$work/$name.txt"; return 1; }
}

run_test WithoutADesktopWindowNoIconsAreRead none || fail "senza scrivania non deve leggere icone"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$desktop_prog" Documenti Foto Musica >"$work/icons.txt" 2>"$work/desktop.log" &
track $!
for _ in $(seq 1 120); do grep -qs '^pronto$' "$work/icons.txt" && break; sleep 0.25; done
grep -qs '^pronto$' "$work/icons.txt" || { cat "$work/desktop.log"; fail "la scrivania non è comparsa"; }

run_test TheFileManagersIconsAreReadAndBecomeFloors "$work/icons.txt" \
  || { cat "$work/icons.txt"; fail "le icone della scrivania non sono state lette"; }
echo "PASS: nessuna icona senza scrivania; le icone lette e diventate pavimenti"
