#!/usr/bin/env bash
# Desktop icons through the accessibility bus: a private D-Bus session with its own AT-SPI bus, a
# window manager, and a small program that draws a desktop with icons the way a file manager does.
# First no program draws the desktop and nothing is read; then its icons are read back, in y-up
# points, and a world stands on them; then the same with the desktops of real file managers
# (pcmanfm, Caja), each showing three folders put on the desktop beside its own icons.
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/desktop-icons.sh"
tests="$(dirname "$prog")/tests/tarbik_tests"
desktop_prog="$(dirname "$prog")/tests/tarbik_desktop_icons"
find_prog="$(dirname "$prog")/tests/tarbik_a11y_find"
for p in "$tests" "$desktop_prog" "$find_prog"; do [ -x "$p" ] || fail "manca $p"; done
for p in pcmanfm caja; do command -v "$p" >/dev/null || fail "manca $p (scripts/setup lo installa)"; done
start_desktop

start_accessibility

# Runs one test and makes sure it ran rather than skipped.
run_test() {
  local name=$1 list=$2 count=${3:-}
  TARBIK_DESKTOP_ICONS="$list" TARBIK_DESKTOP_ICON_COUNT="$count" QT_QPA_PLATFORM=offscreen \
    "$tests" --gtest_filter="X11DesktopIconsTest.$name" \
    >"$work/$name.txt" 2>&1 && grep -q "\[       OK \] X11DesktopIconsTest.$name" "$work/$name.txt" \
    || { cat "$work/$name.txt"; return 1; }
}

run_test WithoutADesktopWindowNoIconsAreRead none || fail "senza scrivania non deve leggere icone"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$desktop_prog" Documenti Foto Musica >"$work/icons.txt" 2>"$work/desktop.log" &
stand_in=$!; track $stand_in
for _ in $(seq 1 120); do grep -qs '^pronto$' "$work/icons.txt" && break; sleep 0.25; done
grep -qs '^pronto$' "$work/icons.txt" || { cat "$work/desktop.log"; fail "la scrivania non è comparsa"; }

run_test TheFileManagersIconsAreReadAndBecomeFloors "$work/icons.txt" \
  || { cat "$work/icons.txt"; fail "le icone della scrivania non sono state lette"; }
# Gone before the real ones come: its icons bear the same names.
kill "$stand_in" 2>/dev/null || true
for _ in $(seq 1 40); do kill -0 "$stand_in" 2>/dev/null || break; sleep 0.25; done
echo "ok: la scrivania di prova"

# A real file manager's desktop: three folders on it, where the file manager drew them (read from
# the accessibility bus by name, the way a screen reader finds them), and its own icons beside them.
mkdir -p "$HOME/Desktop/Documenti" "$HOME/Desktop/Foto" "$HOME/Desktop/Musica"
real_desktop() {
  local what=$1 count=$2; shift 2
  "$@" >"$work/$what.log" 2>&1 & local fm=$!; track $fm
  settled_icons "$find_prog" "$fm" Documenti Foto Musica >"$work/$what.txt"
  [ -s "$work/$what.txt" ] || { cat "$work/$what.log"; fail "$what: le icone non sono comparse sul bus"; }
  run_test TheFileManagersIconsAreReadAndBecomeFloors "$work/$what.txt" "$count" \
    || { cat "$work/$what.txt"; fail "$what: le icone della scrivania non sono state lette"; }
  kill "$fm" 2>/dev/null || true
  for _ in $(seq 1 40); do kill -0 "$fm" 2>/dev/null || break; sleep 0.25; done
  echo "ok: $what"
}
# pcmanfm is a GTK 2 program: the session's GTK_MODULES put it on the accessibility bus. Its own
# icon is the bin; Caja's the computer, the home folder and the bin.
GTK_MODULES=gail:atk-bridge real_desktop pcmanfm 4 pcmanfm --desktop
real_desktop caja 6 caja --force-desktop -n
echo "PASS: nessuna icona senza scrivania; le icone lette e diventate pavimenti (prova, pcmanfm, Caja)"
