#!/usr/bin/env bash
# A desktop whose icons the pet cannot read: pcmanfm draws the desktop with a file on it but without
# its accessibility bridge (NO_AT_BRIDGE=1), on a session whose accessibility bus is up and switched
# on. Soon after the start the pet asks for the desktop's accessibility, in this desktop's words.
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/desktop-icons.sh"
command -v pcmanfm >/dev/null || fail "manca pcmanfm (scripts/setup lo installa)"

fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && grep -a "Bubble:" "$work/app.log" | tail -n 20; exit 1; }

desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop
start_accessibility

# The id of a window the window manager lists as the desktop, or nothing.
desktop_window() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP && { echo "$w"; return; }
  done
}

mkdir -p "$HOME/Desktop"
echo "appunti" >"$HOME/Desktop/appunti.txt"
NO_AT_BRIDGE=1 pcmanfm --desktop >"$work/pcmanfm.log" 2>&1 & fm=$!; track $fm
end=$((SECONDS + 60))
until [ -n "$(desktop_window)" ]; do
  kill -0 "$fm" 2>/dev/null || { cat "$work/pcmanfm.log"; fail "pcmanfm è terminato"; }
  [ "$SECONDS" -lt "$end" ] || { cat "$work/pcmanfm.log"; fail "pcmanfm non ha disegnato la scrivania"; }
  sleep 0.2
done

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
wait_line "$work/app.log" 'Bubble: shows "per le icone del Desktop accendi l.accessibilità del desktop (in GNOME: Impostazioni → Accessibilità)"' 60 \
  || fail "il pet non chiede l'accessibilità per le icone che non legge"
echo "PASS: con le icone di pcmanfm illeggibili il pet chiede l'accessibilità del desktop"
